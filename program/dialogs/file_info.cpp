// File Information: the path, name, size, date and time of one file of the source directory and
// its four attribute boxes, which OK writes back exactly as they are ticked.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

namespace {

constexpr WORD ATTR_READONLY = 0x01;
constexpr WORD ATTR_HIDDEN = 0x02;
constexpr WORD ATTR_SYSTEM = 0x04;
constexpr WORD ATTR_ARCHIVE = 0x20;

// The bit of each box, 300 to 303 in order.
constexpr WORD BoxBits[4] = {ATTR_HIDDEN, ATTR_SYSTEM, ATTR_READONLY, ATTR_ARCHIVE};

// The name in control 202, as the disk spells it.
void FileNameOf(HWND dialog, char* oemName) {
    char name[256] = "";
    GetDlgItemText(dialog, IDC_FILENAME, name, 255);
    AnsiToOem(name, oemName);
}

// The packed last-write stamp: date in the high word, time in the low; 0 when it cannot be read.
DWORD FileStamp(HWND dialog) {
    char name[256];
    FileNameOf(dialog, name);
    WORD handle = 0;
    WORD time = 0;
    WORD date = 0;
    if (DosOpenFile(name, 0, &handle) != 0)
        return 0;
    if (DosGetFileDateTime(handle, &time, &date) != 0)
        time = date = 0;
    DosCloseFile(handle);
    return (DWORD(date) << 16) | time;
}

} // namespace

void FillFileInfoPath(HWND dialog) {
    // 1.
    char path[256] = "";
    GetDlgItemText(GetParent(dialog), IDC_SOURCEDIR, path, 255);
    STRIPDIR(path);
    SetDlgItemText(dialog, IDC_INFO_PATH, path);
}

void FillFileInfo(HWND dialog) {
    char name[256];
    char text[64];
    // 2.
    GetDlgItemText(dialog, IDC_FILENAME, name, 255);
    int64_t size = GETFILESIZE(name, &ErrorCode);
    if (ErrorCode != 0) {
        std::strcpy(text, "Unknown");
    } else {
        INTTOBUF(text, size);
        std::strcat(text, " Bytes");
    }
    SetDlgItemText(dialog, IDC_INFO_SIZE, text);
    // 3.
    DWORD stamp = FileStamp(dialog);
    WORD date = HIWORD(stamp);
    SHORTDATETOBUF(text, int16_t((date >> 9) + 1980), int16_t((date >> 5) & 0x0F),
                   int16_t(date & 0x1F));
    SetDlgItemText(dialog, IDC_INFO_DATE, text);
    // 4.
    stamp = FileStamp(dialog);
    WORD time = LOWORD(stamp);
    TIMETOBUF(text, int16_t(time >> 11), int16_t((time >> 5) & 0x3F), int16_t((time & 0x1F) * 2));
    SetDlgItemText(dialog, IDC_INFO_TIME, text);
    // 5. Unreadable attributes leave every box unticked.
    FileNameOf(dialog, name);
    WORD attributes = 0;
    if (DosGetAttributes(name, &attributes) == 0)
        for (int16_t box = 0; box < 4; box++)
            if (attributes & BoxBits[box])
                CheckDlgButton(dialog, IDC_ATTR_FIRST + box, 1);
}

void WriteFileAttributes(HWND dialog) {
    // 1.
    WORD attributes = 0;
    for (int16_t box = 0; box < 4; box++)
        if (IsDlgButtonChecked(dialog, IDC_ATTR_FIRST + box) == 1)
            attributes |= BoxBits[box];
    // 2.
    char name[256];
    FileNameOf(dialog, name);
    // 3. and 4. Every other bit goes; a failure is kept, never shown.
    ErrorCode = DosSetAttributes(name, attributes);
}
