// GETDISKLABEL and SETDISKLABEL: a drive's volume label, read through the find service and
// written through the label entry and the extended file control block. Label characters go to
// DOS as they are, without the OEM crossing that file names get.
#include <cstring>

#include "library_state.h"
#include "msdos.h"
#include "qorvutls.h"

namespace {

constexpr int LABEL_MOST = 11;
constexpr int LABEL_NAME_MOST = 8;
constexpr int LABEL_EXTENSION_MOST = 3;
constexpr int FCB_SIZE = 44;
constexpr BYTE FCB_EXTENDED_MARK = 0xFF;
constexpr int FCB_ATTRIBUTE = 6;
constexpr int FCB_DRIVE = 7;
constexpr int FCB_NAME = 8;
constexpr int FCB_EXTENSION = 16;
constexpr int FCB_NEW_NAME = 24;
constexpr int FCB_NEW_EXTENSION = 32;
constexpr int16_t LABEL_HAS_DOT = 65;
constexpr int16_t LABEL_REFUSED = DOSERR_ACCESS_DENIED;

char UpperLetter(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// A label padded with spaces to 11 characters into the name field at `name` and the extension
// field at `extension` of the block.
void PutPaddedLabel(BYTE* fcb, int name, int extension, const char* label) {
    char padded[LABEL_MOST + 1];
    std::memcpy(padded, LabelPadding, LABEL_MOST);
    std::memcpy(padded, label, std::strlen(label));
    std::memcpy(fcb + name, padded, LABEL_NAME_MOST);
    std::memcpy(fcb + extension, padded + LABEL_NAME_MOST, LABEL_EXTENSION_MOST);
}

// Steps 7 to 10: remove, create or rename the label in the root, which is current.
int16_t ChangeLabel(BYTE* fcb, const char* newLabel, const char* currentLabel) {
    bool haveNew = newLabel[0] != '\0';
    bool haveCurrent = currentLabel[0] != '\0';
    // 7.
    if (!haveNew && haveCurrent) {
        PutPaddedLabel(fcb, FCB_NAME, FCB_EXTENSION, currentLabel);
        return DosFcbDelete(fcb) == 0 ? int16_t(0) : LABEL_REFUSED;
    }
    // 8. DOS takes a label longer than 8 characters as a name with an extension.
    if (haveNew && !haveCurrent) {
        char name[LABEL_MOST + 2];
        std::strcpy(name, newLabel);
        if (std::strlen(newLabel) > size_t(LABEL_NAME_MOST)) {
            name[LABEL_NAME_MOST] = '.';
            std::strcpy(name + LABEL_NAME_MOST + 1, newLabel + LABEL_NAME_MOST);
        }
        WORD handle = 0;
        int16_t error = DosCreateFile(name, DOS_ATTR_VOLUME, &handle);
        if (error != 0) {
            return error;
        }
        DosCloseFile(handle);
        return 0;
    }
    // 9.
    if (haveNew && haveCurrent) {
        PutPaddedLabel(fcb, FCB_NAME, FCB_EXTENSION, currentLabel);
        PutPaddedLabel(fcb, FCB_NEW_NAME, FCB_NEW_EXTENSION, newLabel);
        return DosFcbRename(fcb) == 0 ? int16_t(0) : LABEL_REFUSED;
    }
    // 10.
    return 0;
}

} // namespace

// The label of a drive, at most 11 characters into a buffer of at least 12 bytes; the empty
// text for a drive without a label or one that cannot be read.
char* GETDISKLABEL(char* dest, char drive) {
    // 1.
    LabelSearchTemplate[0] = UpperLetter(drive);
    // 2.
    DosSetTransferArea(&LibraryFindRecord);
    DosStatus = DosFindFirst(LabelSearchTemplate, DOS_ATTR_VOLUME);
    // 3.
    if (DosStatus != 0) {
        dest[0] = '\0';
        return dest;
    }
    // 4. DOS hands an 11-character label over as a name, a dot and the last three.
    char extension[5];
    BASENAMEONLY(dest, LibraryFindRecord.name);
    EXTONLY(extension, LibraryFindRecord.name);
    if (extension[0] != '\0') {
        std::strcat(dest, extension + 1);
    }
    return dest;
}

// Creates, renames or (with the empty text) removes a drive's label. 0, or 65 for a label with
// a dot, 15 for an invalid drive, 5 when DOS refuses to remove or rename the label, the DOS
// error when creating it fails. The default drive and its directory are restored; another
// drive that was labelled is left at its root. Only the first 11 characters of a label count.
int16_t SETDISKLABEL(char drive, const char* label) {
    // 1.
    if (std::strchr(label, '.') != nullptr) {
        return LABEL_HAS_DOT;
    }
    // 2.
    if (!DRIVEVALID(drive)) {
        return DOSERR_INVALID_DRIVE;
    }
    // 3.
    DosSavedDirectory defaultDirectory;
    DosRememberDirectory(0, &defaultDirectory);
    // 4.
    BYTE driveNumber = BYTE(UpperLetter(drive) - 'A' + 1);
    LabelRootTemplate[0] = drive;
    DosSetDefaultDrive(BYTE(driveNumber - 1));
    DosStatus = DosChangeDirectory(LabelRootTemplate);
    // 5.
    BYTE fcb[FCB_SIZE] = {};
    fcb[0] = FCB_EXTENDED_MARK;
    fcb[FCB_ATTRIBUTE] = DOS_ATTR_VOLUME;
    fcb[FCB_DRIVE] = driveNumber;
    // 6.
    char newLabel[LABEL_MOST + 1];
    int length = 0;
    while (length < LABEL_MOST && label[length] != '\0') {
        newLabel[length] = UpperLetter(label[length]);
        length++;
    }
    newLabel[length] = '\0';
    char currentLabel[LABEL_MOST + 1];
    GETDISKLABEL(currentLabel, drive);
    // 7 to 10.
    int16_t result = ChangeLabel(fcb, newLabel, currentLabel);
    // 11.
    DosReturnToDirectory(&defaultDirectory);
    return result;
}
