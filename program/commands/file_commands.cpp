// Copy Files, Move Files and Delete Files, as the command table reaches them.
#include "file_commands.h"
#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

void RunFileCommand(HWND mainWindow, WPARAM id) {
    // The three work on the selected files: without one the command table beeps.
    if (!AnyFileSelected(mainWindow)) {
        MessageBeep(0);
        return;
    }
    if (id == CMD_COPYFILES)
        CopyFiles(mainWindow, 0);
    else if (id == CMD_MOVEFILES)
        CopyFiles(mainWindow, 1);
    else if (id == CMD_DELETEFILES)
        DeleteFiles(mainWindow);
}
