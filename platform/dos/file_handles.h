// The table of open files behind DOS file handles.
#pragma once

#include <cstddef>

namespace dos {

// Handles 0 to 4 belong to the standard devices; files get the numbers from 5 on.
constexpr int FirstFileHandle = 5;
constexpr int MaxOpenFiles = 32;

void ResetFileHandles();
size_t OpenFileCount();

// The process is ending: from now on every read and write of a file fails (29, 30), so that a
// copy under way stops at once by its own failure path, which removes what it wrote. Open,
// create, close and delete go on, for that path to do its work. Until the next reset.
void StopFileTransfers();

} // namespace dos
