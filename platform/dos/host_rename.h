// Renaming on the host without ever replacing what stands under the new name.
#pragma once

#include <string>

namespace dos {

// Renames `from` in the directory `fromDir` to `to` in `toDir` (AT_FDCWD, or open directories
// for names relative to them). 0, or errno: EEXIST when the new name is taken.
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

} // namespace dos
