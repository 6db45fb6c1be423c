// Delete Dir: the selected directory and everything below it, removed bottom-up.
#include "tree_commands.h"

#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

namespace {

void RemoveDirectory(const char* name) {
    char oemName[80];
    AnsiToOem(name, oemName);
    ErrorCode = DosRemoveDirectory(oemName);
}

uint8_t DeleteTreeVisit(SearchRec* entry, intptr_t data) {
    HWND owner = HWND(uint16_t(data));
    char text[256];
    // 1.
    FULLYIELD();
    // 2.
    if (CancelRequested)
        return 0;
    // 3.
    if (std::strcmp(entry->Name, ".") == 0 || std::strcmp(entry->Name, "..") == 0)
        return 1;
    // 4.
    LowerLetters(entry->Name);
    std::strcpy(text, "Deleting directory ");
    char* entryPath = text + std::strlen(text);
    if (!FullPathOf(entryPath, 80, entry->Name))
        std::strcpy(entryPath, entry->Name);
    LowerLetters(entryPath);
    if (entry->Attr & 0x10) {
        // 5.
        SetStatusText(StatusBox, 0, text);
        RemoveDirectory(entry->Name);
    } else {
        // 6.
        ErrorCode = DELETEFILE(entry->Name);
    }
    // 7.
    if (ErrorCode > 0) {
        ShowErrorBox(owner, entry->Name);
        return 0;
    }
    // 8.
    return 1;
}

} // namespace

void DeleteDirectory(HWND window) {
    char name[14];
    char full[80];
    char text[256];
    // 1.
    SelectedDirName(window, name);
    // 2.
    if (ConfirmDirDelete &&
        ShowMessageBox(window,
                       "This will delete all files and subdirectories.\r\rAre you sure you want "
                       "to do this?",
                       name, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // 3.
    if (!FullPathOf(full, sizeof full, name))
        std::strcpy(full, name);
    LowerLetters(full);
    // 4.
    ShowProgressBox(1);
    // 5.
    std::strcpy(text, "Deleting directory ");
    std::strcat(text, full);
    SetStatusText(StatusBox, 0, text);
    // 6. The walk is given the directory's contents, not its bare name: a name that is no longer
    // a directory would be walked as a pattern through the whole source tree, and every entry of
    // that name in it deleted.
    char contents[20];
    std::strcpy(contents, name);
    TACKON(contents, "*.*");
    EnumCallback visit = reinterpret_cast<EnumCallback>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&DeleteTreeVisit), ProgramInstance));
    ErrorCode = ENUMFILES(contents, 0x37, 1, 0, visit, intptr_t(uint16_t(window)));
    FreeProcInstance(reinterpret_cast<FARPROC>(visit));
    // 7.
    if (ErrorCode == 0)
        RemoveDirectory(name);
    // 8.
    ShowProgressBox(0);
    if (ErrorCode == 0) {
        // 9.
        std::strcpy(text, "Deleted directory \"");
        std::strcat(text, full);
        std::strcat(text, "\"");
        SetStatusText(window, 0, text);
        SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
    } else if (ErrorCode != -1) {
        // 10.
        ShowErrorBox(window, name);
    }
    // 11. -1: stopped by Cancel or by a failure the visitor has shown.
}
