// The z-order of top-level windows and the active window: a window shown or activated comes to
// the top with the windows it owns above it; activation moves with WM_ACTIVATE to the window
// left and the window taken, and DefWindowProc's WM_ACTIVATE gives the new one the focus.
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

bool Owns(HWND owner, HWND hwnd) {
    for (Window* window = Find(hwnd); window && !window->isChild(); window = Find(window->parent)) {
        if (window->parent == owner)
            return true;
        if (window->parent == window->handle)
            break;
    }
    return false;
}

bool CanTakeActivation(HWND hwnd) {
    Window* window = Find(hwnd);
    return window && !window->isChild() && !window->destroying && (window->style & WS_VISIBLE) &&
           !(window->style & WS_DISABLED);
}

} // namespace

const std::vector<HWND>& ZOrder() {
    return Wm().zOrder;
}

HWND TopLevelOf(HWND hwnd) {
    Window* window = Find(hwnd);
    while (window && window->isChild()) {
        hwnd = window->parent;
        window = Find(hwnd);
    }
    return window ? hwnd : HWND();
}

void BringToTop(HWND hwnd) {
    auto& order = Wm().zOrder;
    auto found = std::find(order.begin(), order.end(), hwnd);
    if (found == order.end())
        return;
    // The window and everything it owns (directly or not) go to the top, keeping their order.
    std::vector<HWND> moving;
    std::vector<HWND> staying;
    for (HWND each : order)
        (each == hwnd || Owns(hwnd, each) ? moving : staying).push_back(each);
    staying.insert(staying.end(), moving.begin(), moving.end());
    if (staying != order) {
        order = std::move(staying);
        RequestRedraw();
    }
}

HWND NextActiveCandidate(HWND leaving) {
    Window* window = Find(leaving);
    if (window && !window->isChild() && window->parent && window->parent != leaving &&
        CanTakeActivation(window->parent) && !IsMinimized(*Find(window->parent)))
        return window->parent;
    const auto& order = Wm().zOrder;
    HWND minimized;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it == leaving || Owns(leaving, *it) || !CanTakeActivation(*it))
            continue;
        if (!IsMinimized(*Find(*it)))
            return *it;
        if (!minimized)
            minimized = *it;
    }
    return minimized;
}

void Activate(HWND hwnd, WPARAM how) {
    WindowManagerState& wm = Wm();
    HWND old = wm.active;
    if (hwnd == old) {
        if (hwnd)
            BringToTop(hwnd);
        return;
    }
    wm.active = hwnd;
    if (hwnd)
        BringToTop(hwnd);
    RequestRedraw();
    if (Window* leaving = Find(old)) {
        bool minimized = IsMinimized(*leaving);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd.value, minimized ? 1 : 0));
    }
    if (wm.active != hwnd)
        return; // the window left activated another one itself
    if (Window* taking = Find(hwnd)) {
        bool minimized = IsMinimized(*taking);
        SendMessage(hwnd, WM_ACTIVATE, how, MAKELPARAM(old.value, minimized ? 1 : 0));
    }
    // A focus left behind in a window that is no longer active would take keys meant for the
    // active one.
    if (wm.focus && TopLevelOf(wm.focus) != wm.active)
        SetFocus(HWND());
}

} // namespace user

// Activates a top-level window (the top-level window of a child) and brings it to the top.
// Returns the window that was active before; 0 when the window cannot be activated.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = user::Wm().active;
    HWND top = user::TopLevelOf(hwnd);
    user::Window* window = user::Find(top);
    if (!window || top == user::Wm().desktop || window->destroying)
        return HWND();
    user::Activate(top, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return user::Find(user::Wm().active) ? user::Wm().active : HWND();
}
