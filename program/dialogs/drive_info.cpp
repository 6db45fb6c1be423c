// Drive Information: one line per drive that reports its size, with its size, free space and
// kind, in a list that can be scrolled but not used.
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

const char MediaTypeNames[13][21] = {
    "360K floppy",
    "720Kb floppy",
    "1.2Mb floppy",
    "1.44Mb floppy",
    "Floppy",
    "Hard disk",
    "RAM disk",
    "SUBST",
    "Removeable drive",
    "Fixed drive",
    "Remote drive",
    "Unknown",
    "Invalid (Not ready)",
};

namespace {

constexpr uint8_t MEDIA_SUBST = 7;
constexpr uint8_t MEDIA_LAST = 12;

// The size (total clusters) or the free space (free clusters) of a drive; -1 when DOS cannot
// read it.
int64_t DriveBytes(char letter, bool freeSpace) {
    DosDiskFree info;
    if (DosGetDiskFree(BYTE(letter - 'A' + 1), &info) == 0xFFFF)
        return -1;
    return ClusterBytes(info.sectorsPerCluster, info.bytesPerSector,
                        freeSpace ? info.availableClusters : info.totalClusters);
}

} // namespace

// In 64 bits: the three figures of any disk of today overflow 32.
int64_t ClusterBytes(WORD sectorsPerCluster, WORD bytesPerSector, uint64_t clusters) {
    return int64_t(uint64_t(sectorsPerCluster) * bytesPerSector * clusters);
}

char* DriveInfoLine(char* line, char letter, int64_t size, int64_t freeBytes, uint8_t media,
                    char other) {
    char number[32];
    line[0] = letter;
    line[1] = '\t';
    INTTOBUF(line + 2, size / 1024);
    std::strcat(line, "\t  ");
    INTTOBUF(number, freeBytes / 1024);
    std::strcat(line, number);
    std::strcat(line, "\t  ");
    std::strcat(line, MediaTypeNames[media > MEDIA_LAST ? MEDIA_LAST : media]);
    if (media == MEDIA_SUBST) {
        size_t length = std::strlen(line);
        std::strcpy(line + length, " - ( )");
        line[length + 4] = other;
    }
    return line;
}

void FillDriveInfo(HWND dialog) {
    // 1.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    // 2.
    HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    // 3.
    for (char letter = 'A'; letter <= 'Z'; letter++) {
        // 3.1
        int64_t size = DriveBytes(letter, false);
        if (size == -1)
            continue;
        // 3.2
        char other = letter;
        uint8_t media = GETMEDIATYPE(letter, &other);
        // 3.3
        int64_t freeBytes = DriveBytes(letter, true);
        // 3.4
        char line[96];
        DriveInfoLine(line, letter, size, freeBytes, media, other);
        SendDlgItemMessage(dialog, IDC_DRIVE_LIST, LB_INSERTSTRING, WPARAM(-1), LPARAM(line));
    }
    // 4.
    SetCursor(previous);
    // 5.
    SetErrorMode(0);
}
