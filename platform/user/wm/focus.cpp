// The keyboard focus, the mouse capture and the key state the program reads.
#include "user/core/keyboard.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

namespace user {

void DropFocusFrom(HWND hwnd) {
    WindowManagerState& wm = Wm();
    if (wm.focus && (wm.focus == hwnd || IsChild(hwnd, wm.focus))) {
        // The focus goes to the parent of a child, as the user would expect of a hidden
        // control; a top-level window leaves no focus behind.
        Window* window = Find(hwnd);
        HWND parent = window && window->isChild() ? window->parent : HWND();
        Window* parentWindow = Find(parent);
        if (parentWindow && parentWindow->destroying)
            parent = HWND();
        SetFocus(parent);
    }
    if (wm.capture && (wm.capture == hwnd || IsChild(hwnd, wm.capture)))
        wm.capture = HWND();
}

} // namespace user

// Gives the keyboard focus to a window (0: to none), activating its top-level window first.
// WM_KILLFOCUS goes to the window that had it (wParam the new one), then WM_SETFOCUS to the new
// one (wParam the old one). Returns the window that had the focus; 0 and no change when the
// window is invalid, or it or an ancestor is disabled or minimised.
HWND SetFocus(HWND hwnd) {
    user::WindowManagerState& wm = user::Wm();
    HWND old = user::Find(wm.focus) ? wm.focus : HWND();
    if (hwnd) {
        for (user::Window* window = user::Find(hwnd); window; window = user::Find(window->parent)) {
            if (window->style & (WS_DISABLED | WS_MINIMIZE))
                return HWND();
            if (!window->isChild())
                break;
        }
        if (!user::Find(hwnd) || hwnd == wm.desktop)
            return HWND();
        HWND top = user::TopLevelOf(hwnd);
        if (wm.active != top) {
            user::Activate(top, WA_ACTIVE);
            // Activation may have put the focus where it was asked for already.
            if (wm.focus == hwnd)
                return old;
            old = user::Find(wm.focus) ? wm.focus : HWND();
        }
    }
    if (old == hwnd)
        return old;
    wm.focus = hwnd;
    user::RequestRedraw();
    if (old)
        SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd.value), 0);
    // The window that lost the focus may have moved it elsewhere.
    if (wm.focus != hwnd || !user::Find(hwnd))
        return old;
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old.value), 0);
    return old;
}

HWND GetFocus() {
    return user::Find(user::Wm().focus) ? user::Wm().focus : HWND();
}

// Every mouse message goes to the window until ReleaseCapture. Returns the window that had it.
HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    if (user::Find(hwnd))
        user::Wm().capture = hwnd;
    return old;
}

void ReleaseCapture() {
    user::Wm().capture = HWND();
}

HWND GetCapture() {
    return user::Find(user::Wm().capture) ? user::Wm().capture : HWND();
}

// The high bit (a negative value) while the key is down, the low bit while its toggle is on.
int16_t GetKeyState(int16_t virtualKey) {
    BYTE state = user::Keyboard().state(UINT(virtualKey) & 0xFF);
    int16_t result = 0;
    if (state & 0x80)
        result = int16_t(0xFF80);
    if (state & 0x01)
        result = int16_t(result | 1);
    return result;
}
