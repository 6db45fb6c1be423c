// Run: a command line from RUNBOX started as a program, or opened as a document through its
// association. The line goes to WinExec as it stands: it is split into words there and never
// handed to a shell.
#include "app_state.h"
#include "imports.h"
#include "shell.h"

#include "kernel.h"
#include "user.h"

#include <cstring>

void RunProgram(HWND) {
    char programName[256];

    if (RunModalDialog(ProgramInstance, "RUNBOX", MainWindow, SharedDialogProcInstance) != IDOK ||
        DialogInput[0] == '\0')
        return;
    // 1.
    std::strcpy(programName, DialogInput);
    if (CountWords(DialogInput) > 1) {
        char* space = std::strchr(programName, ' ');
        if (space)
            *space = '\0';
    }
    // 2.
    int16_t show = RunMinimized ? SW_MINIMIZE : SW_SHOWNORMAL;
    // 3.
    if (std::strchr(programName, '.') && !ISEXECUTABLE(programName)) {
        if (!OpenByAssociation(DialogInput, show))
            SetStatusText(MainWindow, 1, "Unable to execute selected file.");
        return;
    }
    // 4.
    HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    if (WinExec(DialogInput, UINT(show)) < 33)
        SetStatusText(MainWindow, 1, "Unable to execute selected file.");
    SetCursor(previous);
}
