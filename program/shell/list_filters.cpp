// The three list filters: the directory list opens by right click and Space, the file list runs
// or opens by right click and Ctrl+Space, and the Drive Information list only scrolls.
#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "user.h"

namespace {

// A right click plays a left click and a double click at the same place: the item under the
// mouse is selected and opened.
void PlayDoubleClick(HWND list, WPARAM keys, LPARAM position) {
    WPARAM leftKeys = WPARAM(keys - 1); // MK_RBUTTON (2) becomes MK_LBUTTON (1)
    SendMessage(list, WM_LBUTTONDOWN, leftKeys, position);
    SendMessage(list, WM_LBUTTONUP, leftKeys, position);
    SendMessage(list, WM_LBUTTONDBLCLK, leftKeys, position);
    SendMessage(list, WM_LBUTTONUP, leftKeys, position);
}

void NotifyDoubleClick(HWND list, int16_t id) {
    SendMessage(GetParent(list), WM_COMMAND, WPARAM(id), LPARAM(MAKELONG(list, LBN_DBLCLK)));
}

} // namespace

LRESULT DirListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) {
        PlayDoubleClick(hwnd, wParam, lParam);
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        NotifyDoubleClick(hwnd, IDC_DIRLIST);
        return 0;
    }
    return CallWindowProc(OldDirListProc, hwnd, message, wParam, lParam);
}

LRESULT FileListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) {
        PlayDoubleClick(hwnd, wParam, lParam);
        return 0;
    }
    // Space alone keeps the list's own meaning in an extended selection.
    if (message == WM_KEYDOWN && wParam == VK_SPACE && GetKeyState(VK_CONTROL) < 0) {
        NotifyDoubleClick(hwnd, IDC_FILELIST);
        return 0;
    }
    return CallWindowProc(OldFileListProc, hwnd, message, wParam, lParam);
}

LRESULT ViewListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        if (wParam != 0x20)
            return 0;
        break;
    }
    return CallWindowProc(OldViewListProc, hwnd, message, wParam, lParam);
}
