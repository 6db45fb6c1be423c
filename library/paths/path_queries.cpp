// The path helpers that ask the disk: is a drive usable, does a path exist, do two paths name
// one file.
#include <cstring>

#include "kernel.h"
#include "letters.h"
#include "library_state.h"
#include "msdos.h"
#include "oem_names.h"
#include "path_rules.h"
#include "qorvutls.h"

namespace {

constexpr WORD EXISTS_SEARCH_MASK = 0x37; // everything but volume labels
constexpr WORD NO_SUCH_DRIVE = 0xFFFF;

} // namespace

// Asks DOS for the drive's free space; only the answer "no such drive" makes it invalid. The
// critical-error mode of the moment decides what a drive without a medium answers.
uint8_t DRIVEVALID(char drive) {
    if (!IsDriveLetter(drive)) {
        // Any other character would turn into a drive number of 0, the default drive.
        return 0;
    }
    BYTE number = BYTE(UpperLetter(drive) - 'A' + 1);
    DosDiskFree free;
    WORD answer = DosGetDiskFree(number, &free);
    DosStatus = (answer == NO_SUCH_DRIVE) ? DOSERR_INVALID_DRIVE : 0;
    return answer != NO_SUCH_DRIVE;
}

// 1 for a directory or a drive root, 0 for a file or a wildcard pattern that matches, -1 for
// nothing there with the reason in *error.
int16_t EXISTS(const char* path, int16_t* error) {
    // 1.
    *error = 0;
    int16_t result = -1;
    // 2.
    char expanded[80];
    SetErrorMode(SEM_FAILCRITICALERRORS);
    bool full = ExpandPath(expanded, path) != nullptr;
    SetErrorMode(0);
    // A relative path in a current directory that has gone names nothing.
    if (!full) {
        *error = DOSERR_PATH_NOT_FOUND;
        return -1;
    }
    // 3.
    if (!DRIVEVALID(expanded[0])) {
        *error = DOSERR_INVALID_DRIVE;
        return -1;
    }
    // 4.
    if (std::strcmp(expanded + 1, RootSuffix) == 0 ||
        std::strcmp(expanded + 1, DoubleRootSuffix) == 0) {
        *error = 0;
        return 1;
    }
    // 5.
    STRIPDIR(expanded);
    char oemPath[80];
    ToOem(oemPath, expanded);
    DosSetTransferArea(&LibraryFindRecord);
    DosStatus = DosFindFirst(oemPath, EXISTS_SEARCH_MASK);
    // 6.
    if (DosStatus == 0) {
        bool directory = (LibraryFindRecord.attr & DOS_ATTR_DIRECTORY) != 0;
        result = (directory && !ISWILD(expanded)) ? 1 : 0;
        *error = 0;
        return result;
    }
    // 7.
    if (DosStatus == DOSERR_NO_MORE_FILES) {
        size_t length = std::strlen(path);
        bool endsInBackslash = length > 0 && path[length - 1] == '\\';
        *error = endsInBackslash ? DOSERR_PATH_NOT_FOUND : DOSERR_FILE_NOT_FOUND;
    } else {
        *error = DosStatus;
    }
    return result;
}

// Two paths name one file when they lead to the same device and inode. Writing attributes to
// find out would answer "different" wherever attributes cannot be written, and a copy would
// then truncate a file onto itself. Each path is used as passed, without expansion.
uint8_t ISSAMEFILE(const char* first, const char* second) {
    char oemPath[80];
    DosFileIdentity firstIdentity;
    DosFileIdentity secondIdentity;
    ToOem(oemPath, first);
    DosStatus = DosGetFileIdentity(oemPath, &firstIdentity);
    if (DosStatus != 0) {
        return 0;
    }
    ToOem(oemPath, second);
    DosStatus = DosGetFileIdentity(oemPath, &secondIdentity);
    if (DosStatus != 0) {
        return 0;
    }
    return firstIdentity.device == secondIdentity.device &&
           firstIdentity.inode == secondIdentity.inode;
}
