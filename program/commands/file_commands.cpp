// Copy Files, Move Files and Delete Files, as the command table reaches them.
#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

void RunFileCommand(HWND mainWindow, WPARAM id) {
    (void)id;
    // The operations are not built yet: the selection test and its beep are all there is.
    if (!AnyFileSelected(mainWindow))
        MessageBeep(0);
}
