// The kernel calls that are the disk layer's: GetDriveType and SetErrorMode, and the file
// handles _lopen, _lcreat, _lread, _lwrite and _lclose.
//
// The program and its library hand these calls ANSI names; the disk layer takes OEM names, so
// each name crosses here.
#include "kernel.h"
#include "msdos.h"

#include <string>

namespace {

std::string OemName(LPCSTR ansi) {
    std::string oem(ansi);
    AnsiToOem(ansi, oem.data());
    return oem;
}

constexpr UINT ErrorCount = 0xFFFF;

} // namespace

// The drive's type (0 = A): 0 none, DRIVE_REMOVABLE, DRIVE_FIXED or DRIVE_REMOTE.
UINT GetDriveType(int16_t drive) {
    return DosGetDriveType(drive);
}

// Sets the critical-error mode and returns the one before.
UINT SetErrorMode(UINT mode) {
    return DosSetErrorMode(mode);
}

// Opens a file for reading (OF_READ), writing (OF_WRITE) or both (OF_READWRITE); the sharing
// bits above them are accepted and not enforced. HFILE_ERROR on failure.
HFILE _lopen(LPCSTR path, int16_t mode) {
    BYTE access = BYTE(mode & 0x03);
    if (!path || access > OF_READWRITE)
        return HFILE_ERROR;
    WORD handle = 0;
    if (DosOpenFile(OemName(path).c_str(), access, &handle) != 0)
        return HFILE_ERROR;
    return HFILE(handle);
}

// Creates a file, or empties one that exists, with the given attributes; open for writing.
HFILE _lcreat(LPCSTR path, int16_t attribute) {
    if (!path)
        return HFILE_ERROR;
    WORD handle = 0;
    if (DosCreateFile(OemName(path).c_str(), WORD(attribute), &handle) != 0)
        return HFILE_ERROR;
    return HFILE(handle);
}

// The number of bytes read (0 at the end of the file), or 0xFFFF on error.
UINT _lread(HFILE file, void* buffer, UINT count) {
    WORD done = 0;
    if (file < 0 || DosReadFile(WORD(file), buffer, count, &done) != 0)
        return ErrorCount;
    return done;
}

// The number of bytes written, fewer when the disk is full, or 0xFFFF on error. Writing 0 bytes
// cuts the file at the current position, as DOS does.
UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    WORD done = 0;
    if (file < 0 || DosWriteFile(WORD(file), buffer, count, &done) != 0)
        return ErrorCount;
    return done;
}

// 0, or HFILE_ERROR when the handle is not open.
HFILE _lclose(HFILE file) {
    if (file < 0 || DosCloseFile(WORD(file)) != 0)
        return HFILE_ERROR;
    return 0;
}
