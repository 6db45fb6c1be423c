// The two path rules that the library and the program share.
#pragma once

// Divide a path into its directory (at most 67 characters, with the backslash or colon that
// ends it), its name (at most 8) and its extension with the dot (at most 4). Each destination
// may be null when that piece is not wanted; sizes are 68, 9 and 5 bytes.
void SplitPath(const char* path, char* directory, char* name, char* extension);

// A full, upper-case path of at most 79 characters, into an 80-byte destination. Null (and the
// destination empty, DosStatus 3) for a relative path on a drive whose current directory has
// gone.
char* ExpandPath(char* destination, const char* path);
