// Mask: the display mask changed through MASKBOX; the lists are filled again only after OK.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "user.h"

void ChangeMask(HWND mainWindow) {
    // The dialog has already stored the new mask when it ends with OK.
    if (RunModalDialog(ProgramInstance, "MASKBOX", MainWindow, SharedDialogProcInstance) != IDOK)
        return;
    // The first file through the new mask is selected: the line shows it, as any new selection.
    SendMessage(mainWindow, WM_COMMAND, CMD_REFRESH, 0);
    SendMessage(mainWindow, WM_COMMAND, CMD_SHOWSELECTION, 0);
}
