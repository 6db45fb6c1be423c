// What DefWindowProc does for the window manager's messages: painting, the non-client frame and
// its mouse, activation, the system keys and the system commands.
#include "user/menus/menu_table.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

namespace user {

namespace {

constexpr UINT VK_F4 = VK_F1 + 3;
constexpr LPARAM AltDown = LPARAM(1) << 29;

int16_t PointX(LPARAM lParam) {
    return int16_t(LOWORD(lParam));
}
int16_t PointY(LPARAM lParam) {
    return int16_t(HIWORD(lParam));
}

// Close grayed in the system menu refuses the keys and clicks that stand for it as well.
bool CloseRefused(HWND top) {
    HMENU menu = SystemMenuIfMade(top);
    if (!menu)
        return false;
    UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    return state != 0xFFFF && (state & (MF_GRAYED | MF_DISABLED));
}

void CloseByUser(HWND hwnd) {
    HWND top = TopLevelOf(hwnd);
    if (CloseRefused(top))
        MessageBeep(0);
    else
        SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The controls that show text in fields take the window colours; the rest the face's.
LRESULT DefaultControlColor(WPARAM wParam, LPARAM lParam) {
    HDC dc(wParam);
    WORD kind = HIWORD(lParam);
    bool field = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
    SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
    return LRESULT((field ? COLOR_WINDOW : COLOR_BTNFACE) + 1);
}

LRESULT SystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(hwnd);
    if (window->isChild())
        return SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, wParam, lParam);
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
        RunKeyboardMove(hwnd);
        break;
    case SC_MOUSEMENU:
        RunSystemMenu(hwnd, true);
        break;
    case SC_KEYMENU:
        // Without a menu bar only the system menu is there to open; a letter names nothing.
        if (lParam == ' ' || lParam == 0)
            RunSystemMenu(hwnd, false);
        else
            MessageBeep(0);
        break;
    default: // SC_SIZE, SC_MAXIMIZE, SC_TASKLIST: windows here keep their size and are alone
        break;
    }
    return 0;
}

} // namespace

bool DefWindowManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return true;
    }
    case WM_NCPAINT:
        if (Canvas* canvas = CanvasOf(HDC(wParam)))
            DrawNonClient(hwnd, *canvas);
        return true;
    case WM_NCHITTEST:
        *result = HitTestNonClient(hwnd, PointX(lParam), PointY(lParam));
        return true;
    case WM_ACTIVATE:
        if (wParam != WA_INACTIVE && !IsIconic(hwnd))
            SetFocus(hwnd);
        return true;
    case WM_SETTEXT:
        // The core keeps the text; the caption shows it at the next picture.
        RequestRedraw();
        return false;
    case WM_CTLCOLOR:
        *result = DefaultControlColor(wParam, lParam);
        return true;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
        else if (wParam == HTMINBUTTON)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        else if (wParam == HTCAPTION && !IsIconic(hwnd))
            RunMouseMove(hwnd, POINT{PointX(lParam), PointY(lParam)});
        return true;
    case WM_NCLBUTTONDBLCLK:
        // A double click on the system box closes; on an icon it restores.
        if (wParam == HTSYSMENU)
            CloseByUser(hwnd);
        else if (wParam == HTCAPTION && IsIconic(hwnd))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (wParam == HTMINBUTTON)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        return true;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & AltDown))
            CloseByUser(hwnd);
        return true;
    case WM_SYSCHAR:
        // Enter restores an icon; Space opens the system menu; any other letter looks for a
        // menu bar that is not there.
        if (wParam == '\r') {
            if (IsIconic(hwnd))
                SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (wParam != VK_ESCAPE) {
            SendMessage(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
        }
        return true;
    case WM_SYSCOMMAND:
        *result = SystemCommand(hwnd, wParam, lParam);
        return true;
    case WM_MOUSEWHEEL:
        // A child that does not scroll lets its parent have the wheel.
        if (Window* window = Find(hwnd); window && window->isChild())
            *result = SendMessage(window->parent, WM_MOUSEWHEEL, wParam, lParam);
        return true;
    }
    return false;
}

} // namespace user
