// The exports of QorvUtls, one line each, in order of ordinal: ordinal, name, result type and
// parameters. Every other list of them is made from these lines: the procedure types
// (qorvutls_types.h), the prototypes (qorvutls.h), the export table (exports.cpp), a program's
// import slots and the tests' list. The ordinals are the programs' binding contract and never
// change.
//
// Include it with QORVUTLS_EXPORT(ordinal, name, result, parameters) defined; the exit routine
// comes as QORVUTLS_EXIT_ROUTINE, the same as any export unless defined otherwise (the system
// calls it, programs do not import it). Both are undefined again at the end.
#ifndef QORVUTLS_EXIT_ROUTINE
#define QORVUTLS_EXIT_ROUTINE QORVUTLS_EXPORT
#endif

QORVUTLS_EXPORT(910, FULLYIELD, void, (void))
QORVUTLS_EXPORT(990, GETFREERESOURCES, int16_t, (void))
QORVUTLS_EXPORT(1050, MIN, int16_t, (int16_t a, int16_t b))
QORVUTLS_EXPORT(1060, MAX, int16_t, (int16_t a, int16_t b))
QORVUTLS_EXPORT(1070, INTTOSTR, QorvText, (int64_t value))
QORVUTLS_EXPORT(1080, LEADINGZERO, QorvText, (uint16_t value))
QORVUTLS_EXPORT(1090, JUSTIFYINT, QorvText, (int64_t value, uint16_t width))
QORVUTLS_EXPORT(1200, INTTOBUF, char*, (char* dest, int64_t value))
QORVUTLS_EXPORT(1210, BUFTOINT, int32_t, (const char* text))
QORVUTLS_EXPORT(1250, TIMETOBUF, char*, (char* dest, int16_t hour, int16_t minute, int16_t second))
QORVUTLS_EXPORT(1260, SHORTDATETOBUF, char*, (char* dest, int16_t year, int16_t month, int16_t day))
QORVUTLS_EXPORT(1300, ERRORMESSAGE, char*, (char* dest, uint16_t most, int16_t code))
QORVUTLS_EXPORT(2000, ENUMFILES, int16_t,
                (const char* path, uint16_t attrs, uint8_t recurse, uint8_t before,
                 EnumCallback callback, intptr_t data))
QORVUTLS_EXPORT(2010, DRIVEVALID, uint8_t, (char drive))
QORVUTLS_EXPORT(2020, EXISTS, int16_t, (const char* path, int16_t* error))
QORVUTLS_EXPORT(2025, ISSAMEFILE, uint8_t, (const char* first, const char* second))
QORVUTLS_EXPORT(2030, ISEXECUTABLE, uint8_t, (const char* path))
QORVUTLS_EXPORT(2040, ISWILD, uint8_t, (const char* path))
QORVUTLS_EXPORT(2050, MATCHWILDBUF, uint8_t, (const char* text, const char* pattern))
QORVUTLS_EXPORT(2060, MATCHWILDNAME, uint8_t, (const char* name, const char* pattern))
QORVUTLS_EXPORT(2070, MAKEWILDDEST, char*, (char* dest, const char* name, const char* pattern))
QORVUTLS_EXPORT(2080, TACKON, char*, (char* path, const char* name))
QORVUTLS_EXPORT(2090, STRIPDIR, char*, (char* path))
QORVUTLS_EXPORT(2100, DIRONLY, char*, (char* dest, const char* path))
QORVUTLS_EXPORT(2110, BASENAMEONLY, char*, (char* dest, const char* path))
QORVUTLS_EXPORT(2120, NAMEONLY, char*, (char* dest, const char* path))
QORVUTLS_EXPORT(2130, EXTONLY, char*, (char* dest, const char* path))
QORVUTLS_EXPORT(2140, ATTRIBUTESTR, char*, (char* dest, uint16_t attrs))
QORVUTLS_EXPORT(3010, GETDISKLABEL, char*, (char* dest, char drive))
QORVUTLS_EXPORT(3020, SETDISKLABEL, int16_t, (char drive, const char* label))
QORVUTLS_EXPORT(3030, DELETEFILE, int16_t, (const char* path))
QORVUTLS_EXPORT(3040, COPYFILE, int16_t, (const char* source, const char* destination))
QORVUTLS_EXPORT(3050, MOVEFILE, int16_t, (const char* source, const char* destination))
QORVUTLS_EXPORT(3060, RENAMEFILE, int16_t, (const char* oldPath, const char* newPath))
QORVUTLS_EXPORT(3070, GETMEDIATYPE, uint8_t, (char drive, char* other))
QORVUTLS_EXPORT(3080, GETFILESIZE, int64_t, (const char* path, int16_t* error))
QORVUTLS_EXIT_ROUTINE(3081, WEP, int16_t, (int16_t exitCode))

#undef QORVUTLS_EXPORT
#undef QORVUTLS_EXIT_ROUTINE
