// The system menu: sizing removed, the program's Help, Settings and About added above Close.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "user.h"

// Adapts the window's system menu and answers the added items. SetUpSystemMenu inserts them under
// ids that RunSystemCommand matches again: two open a modal dialog, one the help index.
void SetUpSystemMenu(HWND mainWindow) {
    // 1.
    HMENU menu = GetSystemMenu(mainWindow, FALSE);
    // 2.
    RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND);
    // 3.
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_APPHELP, "&Help\tF1");
    // Each insertion lands directly above Close, below the earlier ones, so the calls run in
    // screen order: Help, Settings, separator, About, separator, Close.
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_APPSETTINGS, "&Settings...");
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_APPABOUT, "&About...");
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
}

bool RunSystemCommand(HWND, WPARAM id) {
    switch (id) {
    case SC_APPABOUT:
        RunModalDialog(ProgramInstance, "ABOUTBOX", MainWindow, SharedDialogProcInstance);
        // The dialog's result is not looked at: a cancelled one counts as handled too.
        return true;
    case SC_APPSETTINGS:
        RunModalDialog(ProgramInstance, "SETTINGSBOX", MainWindow, SharedDialogProcInstance);
        return true;
    case SC_APPHELP:
        ShowHelpIndex();
        return true;
    default:
        return false;
    }
}
