// The program's current-drive and current-directory services. Texts are ANSI here and OEM at the
// disk's boundary; the outcome of every change goes into ErrorCode.
#include "app_state.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"

#include <cstring>

char* GetCurrentDir(char* buffer) {
    char oem[64];
    BYTE drive = DosGetDefaultDrive();
    buffer[0] = char('A' + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = '\0';
    // A directory that has gone is told as the nearest one on its way, to move on from; no path
    // may be built on it.
    int16_t error = DosGetCurrentDirectory(0, oem);
    if (error == 0 || error == DOSERR_PATH_NOT_FOUND) {
        oem[63] = '\0';
        OemToAnsi(oem, buffer + 3);
    }
    return error == 0 ? buffer : nullptr;
}

void SetCurrentDir(const char* path) {
    ErrorCode = 0;
    size_t length = std::strlen(path);
    // A leading drive letter makes that drive current first; a drive the system will not take
    // is reported as an invalid drive, since the service itself says nothing.
    if (length >= 2 && path[1] == ':') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z')
            letter = char(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') {
            ErrorCode = DOSERR_INVALID_DRIVE;
            return;
        }
        DosSetDefaultDrive(BYTE(letter - 'A'));
        if (DosGetDefaultDrive() != BYTE(letter - 'A')) {
            ErrorCode = DOSERR_INVALID_DRIVE;
            return;
        }
        if (length == 2)
            return;
    }
    if (length == 0)
        return;
    char oem[256];
    if (length >= sizeof oem) {
        ErrorCode = DOSERR_PATH_NOT_FOUND;
        return;
    }
    AnsiToOem(path, oem);
    ErrorCode = DosChangeDirectory(oem);
}
