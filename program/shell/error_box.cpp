// The box of a failing step, which every command shows the same way.
#include "app_state.h"
#include "imports.h"
#include "shell.h"

void ShowErrorBox(HWND owner, const char* caption) {
    char message[256];
    ERRORMESSAGE(message, 255, ErrorCode);
    ShowMessageBox(owner, message, caption, MB_OK | MB_ICONINFORMATION);
}
