// Help: every request shows the contents of the help file. Help is outside the command frame,
// so a running command does not refuse it and the status line is left alone.
#include "app_state.h"
#include "shell.h"

#include "user.h"

void ShowHelpIndex() {
    WinHelp(MainWindow, HelpPath, HELP_INDEX, 0);
}

void HandleEnterIdle(WPARAM kind) {
    // Modal dialogs run their own loops, so F1 there is seen only when the dialog goes idle
    // with the key held down. An idle menu asks for nothing.
    if (kind == MSGF_DIALOGBOX && (GetKeyState(int16_t(VK_F1)) & 0x8000))
        ShowHelpIndex();
}
