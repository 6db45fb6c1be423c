// The library's data segment. Everything here is set up when the library is loaded; no export
// needs any other preparation.
#include "library_state.h"

int16_t DosStatus = 0;

char LabelSearchTemplate[7] = "?:\\*.*";
char LabelRootTemplate[4] = "?:\\";

int16_t LibraryExitCode = 0;

DosFindRecord LibraryFindRecord = {};

const char SearchAllPattern[] = "*.*";
const char CurrentDirName[] = ".";
const char ParentDirName[] = "..";
const char PaddedEmptyExtension[] = ".   ";
const char LabelPadding[] = "           ";
const char GdiModuleName[] = "GDI";
const char UserModuleName[] = "USER";
const char RootSuffix[] = ":\\";
const char DoubleRootSuffix[] = ":\\\\";
const char PathSeparator[] = "\\";
const char PathEndings[] = ":\\";
const char AttributeTemplate[] = "....";
const char* const ProgramExtensions[PROGRAM_EXTENSION_COUNT] = {".COM", ".PIF", ".EXE", ".BAT"};

static_assert(sizeof(LabelPadding) == 12, "eleven spaces pad a volume label");
