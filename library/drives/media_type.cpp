// GETMEDIATYPE: what kind of drive a letter stands for, from its media byte and its drive
// parameter block, and failing those from what the windowing system says of the drive.
#include "kernel.h"
#include "msdos.h"
#include "qorvutls.h"

namespace {

constexpr uint8_t MEDIA_360K = 0;
constexpr uint8_t MEDIA_720K = 1;
constexpr uint8_t MEDIA_1200K = 2;
constexpr uint8_t MEDIA_1440K = 3;
constexpr uint8_t MEDIA_FLOPPY = 4;
constexpr uint8_t MEDIA_HARD_DISK = 5;
constexpr uint8_t MEDIA_RAM_DISK = 6;
constexpr uint8_t MEDIA_SUBST = 7;
constexpr uint8_t MEDIA_REMOVABLE = 8;
constexpr uint8_t MEDIA_FIXED = 9;
constexpr uint8_t MEDIA_REMOTE = 10;
constexpr uint8_t MEDIA_UNKNOWN = 11;
constexpr uint8_t MEDIA_NOT_READY = 12;

constexpr BYTE HARD_DISK_BYTE = 0xF8;
constexpr BYTE FIRST_FLOPPY_BYTE = 0xF9;
constexpr BYTE HIGH_DENSITY_BYTE = 0xF0;
constexpr BYTE NO_BLOCK = 0xFF;
constexpr int DPB_DRIVE = 0;
constexpr int DPB_TABLES = 8;
constexpr int DPB_HIGHEST_CLUSTER = 13;

} // namespace

// A media type code 0 to 12. `other` receives the letter as passed, or for a substitute (7) the
// letter of the drive it stands for.
uint8_t GETMEDIATYPE(char drive, char* other) {
    // 1.
    *other = drive;
    // 2.
    char letter = (drive >= 'a' && drive <= 'z') ? char(drive - 'a' + 'A') : drive;
    if (letter < 'A' || letter > 'Z') {
        return MEDIA_NOT_READY;
    }
    BYTE driveNumber = BYTE(letter - 'A' + 1);
    // 3.
    BYTE media = 0;
    DosGetMediaDescriptor(driveNumber, &media);
    // 4.
    BYTE block[DOS_DPB_SIZE] = {};
    if (DosGetDriveParameterBlock(driveNumber, block) == NO_BLOCK) {
        return MEDIA_NOT_READY;
    }
    // 5.
    if (block[DPB_DRIVE] != driveNumber - 1) {
        *other = char('A' + block[DPB_DRIVE]);
        return MEDIA_SUBST;
    }
    // 6.
    if (block[DPB_TABLES] == 1) {
        return MEDIA_RAM_DISK;
    }
    // 7.
    if (media == HARD_DISK_BYTE) {
        return MEDIA_HARD_DISK;
    }
    WORD highestCluster = WORD(block[DPB_HIGHEST_CLUSTER] | (block[DPB_HIGHEST_CLUSTER + 1] << 8));
    // 8.
    if (media >= FIRST_FLOPPY_BYTE) {
        switch (highestCluster) {
        case 355:
            return MEDIA_360K;
        case 714:
        case 1423:
            return MEDIA_720K;
        case 2372:
            return MEDIA_1200K;
        default:
            return MEDIA_FLOPPY;
        }
    }
    // 9.
    if (media == HIGH_DENSITY_BYTE && highestCluster == 2848) {
        return MEDIA_1440K;
    }
    // 10.
    switch (GetDriveType(int16_t(driveNumber - 1))) {
    case DRIVE_REMOVABLE:
        return MEDIA_REMOVABLE;
    case DRIVE_FIXED:
        return MEDIA_FIXED;
    case DRIVE_REMOTE:
        return MEDIA_REMOTE;
    default:
        return MEDIA_UNKNOWN;
    }
}
