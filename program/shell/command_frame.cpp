// The command frame and the command table: every command of the main window runs inside the
// same guard, so that a command reached while another one pumps messages is refused.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "user.h"

void SetCloseAllowed(uint8_t allowed) {
    CloseAllowed = allowed;
    EnableMenuItem(GetSystemMenu(MainWindow, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (allowed ? MF_ENABLED : MF_GRAYED));
}

namespace {

// A command whose selection test fails does nothing but beep.
void Refuse() {
    MessageBeep(0);
}

// The information dialogs are shown for what they show; how they end changes nothing.
void ShowInformation(const char* templateName) {
    RunModalDialog(ProgramInstance, templateName, MainWindow, SharedDialogProcInstance);
}

void LookUpCommand(HWND mainWindow, WPARAM id) {
    switch (id) {
    case CMD_COPYFILES:
    case CMD_MOVEFILES:
    case CMD_DELETEFILES:
        RunFileCommand(mainWindow, id);
        break;
    case CMD_RENAMEFILES:
    case CMD_MAKEDIR:
    case CMD_RENAMEDIR:
        RunNameCommand(mainWindow, id);
        break;
    case CMD_COPYDIR:
    case CMD_DELETEDIR:
        RunTreeCommand(mainWindow, id);
        break;
    case CMD_FILEINFO:
        if (AnyFileSelected(mainWindow))
            ShowInformation("FILEINFOBOX");
        else
            Refuse();
        break;
    case CMD_EDITFILE:
        if (AnyFileSelected(mainWindow))
            EditFile(mainWindow);
        else
            Refuse();
        break;
    case CMD_MASK:
        ChangeMask(mainWindow);
        break;
    case CMD_RUN:
        RunProgram(mainWindow);
        break;
    case CMD_SYSINFO:
        ShowInformation("SYSINFOBOX");
        break;
    case CMD_DRIVEINFO:
        ShowInformation("DRIVEINFOBOX");
        break;
    default:
        // Enter and Esc in the main window arrive as IDOK and IDCANCEL: they only clear the
        // status line.
        break;
    }
}

} // namespace

void RunCommand(HWND mainWindow, WPARAM id) {
    // 1.
    if (CommandBusy) {
        MessageBeep(0);
        return;
    }
    // 2.
    SetCloseAllowed(0);
    // 3.
    CommandBusy = 1;
    // 4.
    ClearStatusText(MainWindow);
    // 5.
    LookUpCommand(mainWindow, id);
    // 6.
    CommandBusy = 0;
    // 7.
    SetCloseAllowed(1);
}
