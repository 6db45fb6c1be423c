// Remembering a drive's current directory and making it current again, as the walk and the
// label service do around their work.
#pragma once

#include "wintypes.h"

// The current directory of a drive (1 = A, 0 = the default drive) as a full path such as
// "C:\DOS\BIN", into an 80-byte buffer. The path stays in the OEM set in which DOS gave it,
// because it only ever goes back to DOS. Returns 0, or the DOS error (the buffer is then empty).
int16_t RememberDirectory(BYTE drive, char* path);

// Makes a remembered path the current directory of its drive and that drive the default one.
// An empty path (nothing was remembered) changes nothing. Returns the DOS error of the change.
int16_t RestoreDefaultDirectory(const char* path);
