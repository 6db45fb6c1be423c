// The library's own data: the status of the latest DOS service and the two writable drive
// templates. One copy, shared by every program that uses the library.
#pragma once

#include <cstdint>

// 0 for success, else the DOS error number of the most recent find, attribute,
// current-directory or free-space service the library called.
extern int16_t DosStatus;

// "?:\*.*" for reading a volume label and "?:\" for writing one; the first character is
// overwritten with the drive letter at each call.
extern char LabelSearchTemplate[7];
extern char LabelRootTemplate[4];

// The argument of the last WEP call.
extern int16_t LibraryExitCode;
