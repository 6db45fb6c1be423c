// Showing, hiding, minimising, restoring and enabling windows, and the window manager's part of a
// window's life (made, being destroyed, gone).
#include "screen/screen.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

void Minimize(HWND hwnd, Window& window, bool activate) {
    WindowManagerState& wm = Wm();
    if (!(window.style & WS_MINIMIZE)) {
        window.style |= WS_MINIMIZE;
        wm.icons.push_back(hwnd);
        DropFocusFrom(hwnd);
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    if (activate) {
        Activate(hwnd, WA_ACTIVE);
    } else if (wm.active == hwnd) {
        // The icon keeps the activation when nothing else can take it, so that Enter restores it.
        HWND next = NextActiveCandidate(hwnd);
        if (next && !IsMinimized(*Find(next)))
            Activate(next, WA_ACTIVE);
    }
}

void Restore(HWND hwnd, Window& window) {
    if (!(window.style & WS_MINIMIZE))
        return;
    window.style &= ~WS_MINIMIZE;
    std::erase(Wm().icons, hwnd);
    CellRect client = ClientRectOnScreen(hwnd);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.width), WORD(client.height)));
}

void Hide(HWND hwnd, Window& window) {
    WindowManagerState& wm = Wm();
    window.style &= ~WS_VISIBLE;
    DropFocusFrom(hwnd);
    if (!window.isChild() && wm.active == hwnd) {
        HWND next = NextActiveCandidate(hwnd);
        if (next)
            Activate(next, WA_ACTIVE);
        else
            wm.active = HWND();
    }
}

} // namespace

bool IsReallyVisible(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window)
        return false;
    for (; window; window = window->isChild() ? Find(window->parent) : nullptr) {
        if (!(window->style & WS_VISIBLE))
            return false;
    }
    return true;
}

bool IsReallyEnabled(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window)
        return false;
    for (; window; window = window->isChild() ? Find(window->parent) : nullptr) {
        if (window->style & WS_DISABLED)
            return false;
    }
    return true;
}

void BeginModal(HWND dialog) {
    if (Find(dialog))
        Wm().modal.push_back(dialog);
}

void EndModal(HWND dialog) {
    auto& modal = Wm().modal;
    auto found = std::find(modal.rbegin(), modal.rend(), dialog);
    if (found != modal.rend())
        modal.erase(std::next(found).base());
}

bool AcceptsInput(HWND hwnd) {
    if (!IsReallyVisible(hwnd) || !IsReallyEnabled(hwnd))
        return false;
    HWND top = TopLevelOf(hwnd);
    Window* topWindow = Find(top);
    if (topWindow && IsMinimized(*topWindow) && top != hwnd)
        return false;
    // The innermost modal dialog that is shown and enabled: only it, what it owns and what lies
    // above it in the z-order take input.
    const auto& modal = Wm().modal;
    for (auto it = modal.rbegin(); it != modal.rend(); ++it) {
        if (!IsReallyVisible(*it) || !IsReallyEnabled(*it))
            continue;
        const auto& order = Wm().zOrder;
        auto dialogAt = std::find(order.begin(), order.end(), *it);
        auto windowAt = std::find(order.begin(), order.end(), top);
        return windowAt >= dialogAt;
    }
    return true;
}

void WindowCreated(HWND hwnd) {
    AttachToQueue();
    Window* window = Find(hwnd);
    if (!window)
        return;
    if (!window->isChild()) {
        KeepOnScreen(*window);
        Wm().zOrder.push_back(hwnd);
        BringToTop(hwnd);
    }
    // A control made visible is simply there; a top-level window is shown and activated.
    if (!window->isChild() && (window->style & WS_VISIBLE)) {
        window->style &= ~WS_VISIBLE;
        ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    RequestRedraw();
}

void WindowDestroying(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window)
        return;
    // Hidden without WM_SHOWWINDOW, as a window on its way out is: the focus and the activation
    // move away before WM_DESTROY.
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    window->style &= ~WS_VISIBLE;
    DropFocusFrom(hwnd);
    WindowManagerState& wm = Wm();
    if (wm.active == hwnd) {
        HWND next = NextActiveCandidate(hwnd);
        if (next)
            Activate(next, WA_ACTIVE);
        else
            wm.active = HWND();
    }
    if (wasVisible)
        RequestRedraw();
}

void WindowReleased(HWND hwnd) {
    WindowManagerState& wm = Wm();
    std::erase(wm.zOrder, hwnd);
    std::erase(wm.icons, hwnd);
    std::erase(wm.modal, hwnd);
    if (wm.focus == hwnd)
        wm.focus = HWND();
    if (wm.active == hwnd)
        wm.active = HWND();
    if (wm.capture == hwnd)
        wm.capture = HWND();
    if (wm.lastPress.hwnd == hwnd)
        wm.lastPress = LastPress{};
    if (wm.keyUp && wm.keyUp->hwnd == hwnd)
        wm.keyUp->hwnd = HWND();
    for (auto& [dc, context] : wm.contexts) {
        if (context.hwnd == hwnd)
            context.hwnd = HWND();
    }
    RequestRedraw();
}

} // namespace user

// Shows, hides, minimises or restores a window; SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and
// SW_SHOWMINIMIZED also activate a top-level window. A maximised window is shown as a normal
// one: this platform's windows keep the size they were made with. WM_SHOWWINDOW goes to the
// window when its visibility changes. Returns whether it was visible before.
BOOL ShowWindow(HWND hwnd, int16_t command) {
    user::Window* window = user::Find(hwnd);
    if (!window || hwnd == user::Wm().desktop)
        return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if ((window = user::Find(hwnd)) != nullptr)
            user::Hide(hwnd, *window);
        user::RequestRedraw();
        return TRUE;
    }
    if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if ((window = user::Find(hwnd)) == nullptr)
            return FALSE;
        window->style |= WS_VISIBLE;
    }
    user::RequestRedraw();
    bool topLevel = !window->isChild();
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (topLevel)
            user::Minimize(hwnd, *window, false);
        break;
    case SW_SHOWMINIMIZED:
        if (topLevel)
            user::Minimize(hwnd, *window, true);
        break;
    case SW_SHOWNOACTIVATE:
        if (topLevel)
            user::Restore(hwnd, *window);
        break;
    case SW_SHOWNA:
        break;
    case SW_SHOW:
        if (topLevel)
            user::Activate(hwnd, WA_ACTIVE);
        break;
    default: // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWMAXIMIZED
        if (topLevel) {
            user::Restore(hwnd, *window);
            user::Activate(hwnd, WA_ACTIVE);
        }
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

// Enables or disables input to a window and its children; WM_ENABLE tells it. A disabled window
// loses the focus and the capture. Returns TRUE when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    user::Window* window = user::Find(hwnd);
    if (!window)
        return FALSE;
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
        user::RequestRedraw();
    } else if (!enable && !wasDisabled) {
        window->style |= WS_DISABLED;
        user::WindowManagerState& wm = user::Wm();
        if (wm.focus == hwnd)
            SetFocus(HWND());
        if (wm.capture == hwnd)
            wm.capture = HWND();
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
        user::RequestRedraw();
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    user::Window* window = user::Find(hwnd);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

// Whether the window and every one of its ancestors is visible.
BOOL IsWindowVisible(HWND hwnd) {
    return user::IsReallyVisible(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    user::Window* window = user::Find(hwnd);
    return window && user::IsMinimized(*window) ? TRUE : FALSE;
}

// Whether `hwnd` is a child (or a child's child) of `parent`; owned windows are not children.
BOOL IsChild(HWND parent, HWND hwnd) {
    user::Window* window = user::Find(hwnd);
    while (window && window->isChild()) {
        if (window->parent == parent)
            return TRUE;
        window = user::Find(window->parent);
    }
    return FALSE;
}

// The caption of a window, or a control's text, through WM_SETTEXT as the classic system does.
void SetWindowText(HWND hwnd, LPCSTR text) {
    if (!user::Find(hwnd))
        return;
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    user::RequestRedraw();
}

// Copies at most size - 1 characters and a null through WM_GETTEXT; returns the characters copied.
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0 || !user::Find(hwnd))
        return 0;
    buffer[0] = '\0';
    return int16_t(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int16_t GetWindowTextLength(HWND hwnd) {
    if (!user::Find(hwnd))
        return 0;
    return int16_t(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
