// CreateWindow, DestroyWindow, IsWindow and GetParent.
#include "user.h"
#include "user/controls/control_classes.h"
#include "user/core/queue.h"
#include "user/core/window_table.h"
#include "user/menus/menu_table.h"
#include "user/wm/window_manager.h"

namespace {

// The top-level window a window belongs to: itself, or the top of its parent chain.
HWND TopLevelOf(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    while (window && window->isChild()) {
        hwnd = window->parent;
        window = user::Windows().find(hwnd);
    }
    return hwnd;
}

void MarkDestroying(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return;
    window->destroying = true;
    for (HWND child : window->children)
        MarkDestroying(child);
}

// WM_DESTROY goes to a window before its children.
void SendDestroy(HWND hwnd) {
    if (!user::Windows().find(hwnd))
        return;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return;
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        SendDestroy(child);
}

// WM_NCDESTROY goes to the children before their window; then each handle is gone.
void Release(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return;
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        Release(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    window = user::Windows().find(hwnd);
    if (!window)
        return;
    if (window->isChild()) {
        if (user::Window* parent = user::Windows().find(window->parent))
            std::erase(parent->children, hwnd);
    }
    user::WindowReleased(hwnd);
    user::ForgetSystemMenu(hwnd);
    window->windowClass->windows--;
    user::Queue().dropWindow(hwnd);
    user::Windows().remove(hwnd);
}

} // namespace

// Makes a window of a registered class and sends it WM_CREATE with a CREATESTRUCT in lParam.
// 0 for an unknown class, a child without a valid parent, a parent being destroyed, or a
// WM_CREATE that answers -1 (the window is then destroyed again). For a child, `menu` is its
// identifier; a top-level window with a parent is owned by the parent's top-level window.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  LPVOID param) {
    // The platform's own control classes are registered when first asked for.
    if (className && !user::Classes().find(className))
        user::controls::EnsureControlClass(className);
    user::WindowClass* windowClass = className ? user::Classes().find(className) : nullptr;
    if (!windowClass)
        return HWND();
    bool child = (style & WS_CHILD) != 0;
    user::Window* parentWindow = parent ? user::Windows().find(parent) : nullptr;
    if ((child && !parentWindow) || (parent && !parentWindow) ||
        (parentWindow && parentWindow->destroying))
        return HWND();

    user::Window* window = user::Windows().add();
    if (!window)
        return HWND();
    HWND hwnd = window->handle;
    window->windowClass = windowClass;
    window->parent = child ? parent : TopLevelOf(parent);
    window->style = style;
    window->id = child ? menu.value : 0;
    window->menu = child ? HMENU() : menu;
    window->instance = instance;
    window->text = windowName ? windowName : "";
    window->proc = windowClass->info.lpfnWndProc;
    window->extra.assign(size_t(windowClass->info.cbWndExtra), 0);
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    windowClass->windows++;
    if (child)
        parentWindow->children.push_back(hwnd);

    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = LONG(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    if (SendMessage(hwnd, WM_CREATE, 0, LPARAM(&create)) == -1) {
        DestroyWindow(hwnd);
        return HWND();
    }
    // WM_CREATE may have destroyed the window itself.
    if (!IsWindow(hwnd))
        return HWND();
    user::WindowCreated(hwnd);
    return IsWindow(hwnd) ? hwnd : HWND();
}

// Destroys the windows the window owns, then sends WM_DESTROY to it and then to its children,
// then WM_NCDESTROY to the children and last to it. Messages still queued for any of them are
// dropped. FALSE for an invalid window or one whose destruction is already under way.
BOOL DestroyWindow(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window || window->destroying || hwnd == user::DesktopIfMade())
        return FALSE;
    MarkDestroying(hwnd);
    for (HWND owned : user::Windows().ownedBy(hwnd))
        DestroyWindow(owned);
    user::WindowDestroying(hwnd);
    SendDestroy(hwnd);
    Release(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return hwnd && user::Windows().find(hwnd) ? TRUE : FALSE;
}

// A child's parent, or a top-level window's owner; 0 for none or an invalid window.
HWND GetParent(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    return window ? window->parent : HWND();
}
