// MainWndProc: the main window's message table, and the two selection tests of the commands.
#include "app_state.h"
#include "gdi.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "user.h"

namespace {

// The lists are drawn in the colours of a button face. The brush was made once at creation;
// the text colours follow the system colours of the moment.
LRESULT ListColours(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return LRESULT(ListBrush.value);
}

// WM_COMMAND, tested in the order 998, 300, 310, 320, 330, 370, 420, 430, 440, 390, 380; every
// other identifier goes through the command frame.
void MainCommand(HWND hwnd, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    switch (id) {
    case CMD_HELP:
        ShowHelpIndex();
        break;
    case IDC_SWAP:
        SwapDirectories(hwnd);
        break;
    case IDC_ARROW_BUTTON:
        CopySourceToDestination(hwnd);
        break;
    case IDC_ROOT:
        GoToRoot(hwnd);
        break;
    case IDC_PARENT:
        GoToParent(hwnd);
        break;
    case CMD_REFRESH:
        RefreshSource(hwnd);
        break;
    case IDC_DRIVES:
        DriveBoxNotify(hwnd, code);
        break;
    case IDC_DIRLIST:
        DirListNotify(hwnd, code);
        break;
    case IDC_FILELIST:
        FileListNotify(hwnd, code);
        break;
    case CMD_SHOWSELECTION:
        ShowSelection(hwnd);
        break;
    case CMD_SETSOURCE:
        SetSource(hwnd, int16_t(LOWORD(lParam)));
        break;
    default:
        RunCommand(hwnd, id);
        break;
    }
}

} // namespace

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetUpSystemMenu(hwnd);
        LoadSettings(hwnd);
        return 0;
    case WM_INITDIALOG:
        InitialiseMainWindow(hwnd);
        return 0;
    case WM_CTLCOLOR:
        if (HIWORD(lParam) == CTLCOLOR_LISTBOX)
            return ListColours(HDC(uint16_t(wParam)));
        break;
    case WM_SYSCOMMAND:
        if (RunSystemCommand(hwnd, wParam))
            return 0;
        break;
    case WM_ENTERIDLE:
        HandleEnterIdle(wParam);
        return 0;
    case WM_COMMAND:
        MainCommand(hwnd, wParam, lParam);
        return 0;
    case WM_CLOSE:
        if (CloseAllowed)
            DestroyWindow(MainWindow);
        return 0;
    case WM_QUERYENDSESSION:
        return CloseAllowed ? 1 : 0;
    case WM_DESTROY:
        SaveSettings();
        return 0;
    }
    return DefaultDialogProc(hwnd, message, wParam, lParam);
}

uint8_t AnyFileSelected(HWND mainWindow) {
    // LB_ERR (-1) counts as none.
    return int32_t(SendDlgItemMessage(mainWindow, IDC_FILELIST, LB_GETSELCOUNT, 0, 0)) > 0;
}

uint8_t DirSelected(HWND mainWindow) {
    return int16_t(SendDlgItemMessage(mainWindow, IDC_DIRLIST, LB_GETCURSEL, 0, 0)) != LB_ERR;
}
