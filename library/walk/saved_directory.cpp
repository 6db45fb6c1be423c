// The library's way of leaving the current drive and directory as it found them.
#include "saved_directory.h"

#include <cstring>

#include "msdos.h"

int16_t RememberDirectory(BYTE drive, char* path) {
    BYTE letterNumber = drive == 0 ? DosGetDefaultDrive() : BYTE(drive - 1);
    char directory[64];
    int16_t error = DosGetCurrentDirectory(drive, directory);
    if (error != 0) {
        path[0] = '\0';
        return error;
    }
    // DOS gives the directory without its drive and without its leading backslash.
    path[0] = char('A' + letterNumber);
    path[1] = ':';
    path[2] = '\\';
    directory[sizeof directory - 1] = '\0';
    std::strcpy(path + 3, directory);
    return 0;
}

int16_t RestoreDefaultDirectory(const char* path) {
    if (path[0] == '\0') {
        return 0;
    }
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = char(letter - 'a' + 'A');
    }
    DosSetDefaultDrive(BYTE(letter - 'A'));
    return DosChangeDirectory(path);
}
