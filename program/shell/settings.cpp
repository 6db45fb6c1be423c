// The settings in WIN.INI: loaded when the main window is created, written when it is destroyed.
#include <cstring>

#include "app_state.h"
#include "gdi.h"
#include "imports.h"
#include "kernel.h"
#include "shell.h"
#include "user.h"

namespace {

// Carries the settings between the profile section and the program's globals: LoadSettings fills
// the globals, with a default for each missing entry, and SaveSettings writes them back. The
// directories and the mask go out at each exit, the editor and the flags only when SettingsChanged
// is set. A load starts with side 0 as the source, so the save stores the source directory as Main
// Dir, whichever side it was on.
const char Section[] = "Quorvel";

// The flag is stored as number text, the form GetProfileInt reads back in LoadSettings.
void WriteFlag(const char* key, uint8_t flag) {
    char text[16];
    WriteProfileString(Section, key, INTTOBUF(text, flag));
}

} // namespace

void LoadSettings(HWND) {
    // 1.
    SourceSide = 0;
    // 2.
    GetProfileString(Section, "Mask", "*.*", FileMask, 12);
    // 3.
    char currentDirectory[256];
    GetCurrentDir(currentDirectory);
    std::strcpy(Dirs[0], currentDirectory);
    // 4.
    GetWindowsDirectory(Dirs[1], 255);
    // A separate copy serves as the default below, where Dirs[1] is itself the buffer being
    // filled.
    char windowsDirectory[256];
    std::strcpy(windowsDirectory, Dirs[1]);
    // 5.
    UseSavedDirs = GetProfileInt(Section, "Use Saved Dirs", 1) != 0;
    // 6.
    if (UseSavedDirs) {
        GetProfileString(Section, "Main Dir", currentDirectory, Dirs[0], 255);
        GetProfileString(Section, "Alt Dir", windowsDirectory, Dirs[1], 255);
    }
    // 7.
    ExpandDirectory(Dirs[0]);
    ExpandDirectory(Dirs[1]);
    // 8.
    GetProfileString(Section, "Editor", "NOTEPAD.EXE", Editor, 79);
    // 9.
    ConfirmFileReplace = GetProfileInt(Section, "Confirm File Replace", 1) != 0;
    ConfirmFileDelete = GetProfileInt(Section, "Confirm File Delete", 1) != 0;
    ConfirmDirReplace = GetProfileInt(Section, "Confirm Dir Replace", 1) != 0;
    ConfirmDirDelete = GetProfileInt(Section, "Confirm Dir Delete", 1) != 0;
    // 10.
    SettingsChanged = 0;
    CommandBusy = 0;
    CancelRequested = 0;
    // 11.
    ListBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    // 12.
    SetCloseAllowed(1);
}

void SaveSettings() {
    // 1.
    DeleteObject(ListBrush);
    // 2.
    WinHelp(MainWindow, HelpPath, HELP_QUIT, 0);
    // 3. to 5.: at every exit.
    WriteProfileString(Section, "Main Dir", Dirs[SourceSide]);
    // With SourceSide 1, Dirs[1] went to Main Dir and Dirs[0] goes here; the next load puts them
    // on sides 0 and 1.
    WriteProfileString(Section, "Alt Dir", Dirs[1 - SourceSide]);
    WriteProfileString(Section, "Mask", FileMask);
    // 6. Only after the Settings dialog was confirmed.
    if (SettingsChanged) {
        WriteProfileString(Section, "Editor", Editor);
        WriteFlag("Confirm File Replace", ConfirmFileReplace);
        WriteFlag("Confirm File Delete", ConfirmFileDelete);
        WriteFlag("Confirm Dir Replace", ConfirmDirReplace);
        WriteFlag("Confirm Dir Delete", ConfirmDirDelete);
        WriteFlag("Use Saved Dirs", UseSavedDirs);
    }
    // 7.
    PostQuitMessage(0);
}
