// The library's own data: the status of the latest DOS service, the two writable drive
// templates, the find record it points the transfer area at, and its read-only texts. One copy,
// shared by every program that uses the library.
#pragma once

#include <cstdint>

#include "msdos.h"

// 0 for success, else the DOS error number of the most recent find, attribute,
// current-directory or free-space service the library called.
extern int16_t DosStatus;

// "?:\*.*" for reading a volume label and "?:\" for writing one; the first character is
// overwritten with the drive letter at each call.
extern char LabelSearchTemplate[7];
extern char LabelRootTemplate[4];

// The argument of the last WEP call.
extern int16_t LibraryExitCode;

// The library's own find record: every search the library starts points the DOS transfer area
// here first, so a caller's record is never written behind its back.
extern DosFindRecord LibraryFindRecord;

// Read-only texts.
extern const char SearchAllPattern[];     // "*.*"
extern const char CurrentDirName[];       // "."
extern const char ParentDirName[];        // ".."
extern const char PaddedEmptyExtension[]; // ".   ", a missing extension in matching and building
extern const char LabelPadding[];         // eleven spaces
extern const char GdiModuleName[];        // "GDI"
extern const char UserModuleName[];       // "USER"
extern const char RootSuffix[];           // ":\", a drive root after its letter
extern const char DoubleRootSuffix[];     // ":\\", the same written with a doubled backslash
extern const char PathSeparator[];        // "\"
extern const char PathEndings[];          // ":\", the characters after which no separator is due
extern const char AttributeTemplate[];    // "...."
// ".COM", ".PIF", ".EXE", ".BAT", in the order they are tested.
constexpr int PROGRAM_EXTENSION_COUNT = 4;
extern const char* const ProgramExtensions[PROGRAM_EXTENSION_COUNT];
