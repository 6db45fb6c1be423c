// Rename Files, Make Dir and Rename Dir, as the command table reaches them.
#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

void RunNameCommand(HWND mainWindow, WPARAM id) {
    // The operations are not built yet: the selection tests and their beeps are all there is.
    if (id == CMD_RENAMEFILES && !AnyFileSelected(mainWindow))
        MessageBeep(0);
    if (id == CMD_RENAMEDIR && !DirSelected(mainWindow))
        MessageBeep(0);
}
