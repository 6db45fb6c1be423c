// A program of the terminal test's own, built on the platform as the file manager is: a modal
// dialog with an edit field and a button. Each press of the button (a click, Enter, or its
// mnemonic) writes the count and the field's text into the dialog; Esc ends the program with 0.
#include "dialog_echo_ids.h"
#include "user.h"

#include <cstdio>

namespace {

int Presses = 0;

BOOL EchoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    if (wParam == IDC_PRESS && HIWORD(lParam) == BN_CLICKED) {
        char name[64] = "";
        GetDlgItemText(dialog, IDC_NAME, name, sizeof name);
        char status[96];
        std::snprintf(status, sizeof status, "pressed %d: %s", ++Presses, name);
        SetDlgItemText(dialog, IDC_STATUS, status);
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int16_t WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int16_t) {
    return DialogBox(instance, "ECHOBOX", HWND(), EchoDialogProc) == IDCANCEL ? 0 : 1;
}
