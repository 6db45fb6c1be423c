// The table of open files behind DOS file handles.
#pragma once

#include <cstddef>

namespace dos {

// Handles 0 to 4 belong to the standard devices; files get the numbers from 5 on.
constexpr int FirstFileHandle = 5;
constexpr int MaxOpenFiles = 32;

void ResetFileHandles();
size_t OpenFileCount();

} // namespace dos
