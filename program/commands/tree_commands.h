// Copy Dir and Delete Dir: the two commands that walk a whole directory tree with ENUMFILES.
#pragma once

#include <cstddef>

#include "user.h"

// The selected directory of the source, with all it holds, is copied into the destination
// directory under the same name.
void CopyDirectory(HWND window);
// The selected directory of the source is deleted with all it holds, asked about first when
// Confirm Dir Delete is on.
void DeleteDirectory(HWND window);

// What both share: the directory list's current item as a bare name (at most 13 characters),
// and the full path of a name in the current directory into `size` bytes (false when it would
// not fit, or the current directory has gone).
char* SelectedDirName(HWND window, char* name);
bool FullPathOf(char* path, size_t size, const char* name);
