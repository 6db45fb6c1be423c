// Edit File: the configured editor started on the file list's current item.
#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "user.h"

#include <cstring>

void EditFile(HWND mainWindow) {
    char commandLine[80];
    char name[128];

    // 1. Only the current item is edited, however many are selected. The editor may hold 78
    // characters, so editor, space and name can outgrow the line; a cut line would start some
    // other command, so it is refused instead.
    DlgDirSelect(mainWindow, name, IDC_FILELIST);
    size_t editorLength = std::strlen(Editor);
    if (editorLength + 1 + std::strlen(name) > sizeof commandLine - 1) {
        SetStatusText(MainWindow, 1, "Unable to execute desired file.");
        return;
    }
    std::strcpy(commandLine, Editor);
    std::strcat(commandLine, " ");
    std::strcat(commandLine, name);
    // 2.
    HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    // 3.
    if (WinExec(commandLine, UINT(SW_SHOWNORMAL)) < 33)
        SetStatusText(MainWindow, 1, "Unable to execute desired file.");
    // 4.
    SetCursor(previous);
}
