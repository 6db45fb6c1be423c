// Where windows are: their rects in cells, the client areas inside them, the conversions between
// client and screen points, MoveWindow, and which window lies under a point.
#include "screen/screen.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

constexpr int DefaultScreenWidth = 80;
constexpr int DefaultScreenHeight = 24;

CellRect ClientWithin(const Window& window, CellRect rect) {
    if (!window.isChild()) {
        if (HasFrame(window))
            return CellRect{rect.x, rect.y + 1, rect.width, std::max(0, rect.height - 2)};
        return rect;
    }
    if ((window.style & WS_BORDER) && BorderOnSidesOnly(rect.height))
        rect = CellRect{rect.x + 1, rect.y, std::max(0, rect.width - 2), rect.height};
    else if (window.style & WS_BORDER)
        rect = CellRect{rect.x + 1, rect.y + 1, std::max(0, rect.width - 2),
                        std::max(0, rect.height - 2)};
    if (window.style & WS_VSCROLL)
        rect.width = std::max(0, rect.width - 1);
    return rect;
}

// The deepest child of `hwnd` at the point, or hwnd itself; children made later lie above those
// made before them, as they are painted after them.
HWND DeepestAt(HWND hwnd, int x, int y, LRESULT* hitCode) {
    Window* window = Find(hwnd);
    if (!window)
        return HWND();
    if (ClientRectOnScreen(hwnd).contains(x, y)) {
        std::vector<HWND> children = window->children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Window* child = Find(*it);
            if (!child || !(child->style & WS_VISIBLE))
                continue;
            if (!WindowRectOnScreen(*it).intersect(ClientClipOnScreen(hwnd)).contains(x, y))
                continue;
            HWND found = DeepestAt(*it, x, y, hitCode);
            if (found)
                return found;
        }
    }
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(y)));
    if (hit == HTTRANSPARENT)
        return HWND();
    *hitCode = hit;
    return hwnd;
}

} // namespace

Window* Find(HWND hwnd) {
    return hwnd ? Windows().find(hwnd) : nullptr;
}

bool HasFrame(const Window& window) {
    if (window.isChild())
        return false;
    return (window.style & (WS_BORDER | WS_DLGFRAME)) || !(window.style & WS_POPUP);
}

bool HasCaption(const Window& window) {
    if (window.isChild())
        return false;
    return (window.style & WS_CAPTION) == WS_CAPTION || !(window.style & WS_POPUP);
}

bool IsMinimized(const Window& window) {
    return !window.isChild() && (window.style & WS_MINIMIZE);
}

int ScreenWidth() {
    screen::Screen* active = screen::ActiveScreen();
    return active ? std::max(0, active->width()) : DefaultScreenWidth;
}

int ScreenHeight() {
    screen::Screen* active = screen::ActiveScreen();
    return active ? std::max(0, active->height()) : DefaultScreenHeight;
}

CellRect WindowRectOnScreen(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window)
        return CellRect{};
    if (hwnd == Wm().desktop)
        return CellRect{0, 0, ScreenWidth(), ScreenHeight()};
    CellRect rect{window->x, window->y, std::max<int>(0, window->width),
                  std::max<int>(0, window->height)};
    if (window->isChild()) {
        CellRect parent = ClientRectOnScreen(window->parent);
        rect.x += parent.x;
        rect.y += parent.y;
    } else if (rect.width > ScreenWidth()) {
        // A window wider than the screen ends at its last column, its right edge and its boxes
        // drawn there: what lies beyond is cut rather than the frame. It keeps its own width for
        // a larger screen.
        rect.width = ScreenWidth();
    }
    return rect;
}

CellRect ClientRectOnScreen(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window)
        return CellRect{};
    if (hwnd == Wm().desktop)
        return WindowRectOnScreen(hwnd);
    return ClientWithin(*window, WindowRectOnScreen(hwnd));
}

CellRect ClientClipOnScreen(HWND hwnd) {
    CellRect clip = ClientRectOnScreen(hwnd);
    Window* window = Find(hwnd);
    while (window && window->isChild()) {
        clip = clip.intersect(ClientRectOnScreen(window->parent));
        window = Find(window->parent);
    }
    return clip.intersect(CellRect{0, 0, ScreenWidth(), ScreenHeight()});
}

CellRect IconRect(HWND hwnd) {
    // Icons stand side by side on the bottom row, each as wide as the slot.
    constexpr int IconWidth = 16;
    const auto& icons = Wm().icons;
    auto found = std::find(icons.begin(), icons.end(), hwnd);
    if (found == icons.end())
        return CellRect{};
    int slot = int(found - icons.begin());
    return CellRect{1 + slot * (IconWidth + 1), ScreenHeight() - 1, IconWidth, 1};
}

HWND DesktopIfMade() {
    return Find(Wm().desktop) ? Wm().desktop : HWND();
}

HWND WindowAt(int x, int y, LRESULT* hitCode) {
    *hitCode = HTNOWHERE;
    const std::vector<HWND> order = Wm().zOrder;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* window = Find(*it);
        if (!window || !(window->style & WS_VISIBLE))
            continue;
        if (IsMinimized(*window)) {
            if (IconRect(*it).contains(x, y)) {
                *hitCode = HTCAPTION;
                return *it;
            }
            continue;
        }
        if (!WindowRectOnScreen(*it).contains(x, y))
            continue;
        if (HWND found = DeepestAt(*it, x, y, hitCode))
            return found;
    }
    return HWND();
}

void KeepOnScreen(Window& window) {
    int screenWidth = ScreenWidth();
    int screenHeight = ScreenHeight();
    if (window.x == CW_USEDEFAULT)
        window.x = int16_t(window.width >= screenWidth ? 0 : (screenWidth - window.width) / 2);
    if (window.y == CW_USEDEFAULT)
        window.y = int16_t(window.height >= screenHeight ? 0 : (screenHeight - window.height) / 2);
    if (window.width <= screenWidth)
        window.x = int16_t(std::clamp<int>(window.x, 0, screenWidth - window.width));
    else
        window.x = 0;
    if (window.height <= screenHeight)
        window.y = int16_t(std::clamp<int>(window.y, 0, screenHeight - window.height));
    else
        window.y = 0;
}

} // namespace user

// The window's rect in screen cells; all zero for an invalid window.
void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect)
        return;
    user::CellRect cells = user::WindowRectOnScreen(hwnd);
    *rect = RECT{int16_t(cells.x), int16_t(cells.y), int16_t(cells.x + cells.width),
                 int16_t(cells.y + cells.height)};
}

// The client area in its own cells: (0, 0) to its width and height.
void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect)
        return;
    user::CellRect cells = user::ClientRectOnScreen(hwnd);
    *rect = RECT{0, 0, int16_t(cells.width), int16_t(cells.height)};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    if (!point || !user::Find(hwnd))
        return;
    user::CellRect client = user::ClientRectOnScreen(hwnd);
    point->x = int16_t(point->x + client.x);
    point->y = int16_t(point->y + client.y);
}

void ScreenToClient(HWND hwnd, POINT* point) {
    if (!point || !user::Find(hwnd))
        return;
    user::CellRect client = user::ClientRectOnScreen(hwnd);
    point->x = int16_t(point->x - client.x);
    point->y = int16_t(point->y - client.y);
}

// Moves and sizes a window (relative to its parent's client area for a child). WM_MOVE follows
// when the client area moved, WM_SIZE when its size changed; the screen shows the change at the
// next compose (at once with `repaint`).
void MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint) {
    user::Window* window = user::Find(hwnd);
    if (!window || hwnd == user::Wm().desktop)
        return;
    user::CellRect clientBefore = user::ClientRectOnScreen(hwnd);
    window->x = x;
    window->y = y;
    window->width = std::max<int16_t>(0, width);
    window->height = std::max<int16_t>(0, height);
    user::CellRect client = user::ClientRectOnScreen(hwnd);
    user::CellRect parent =
        window->isChild() ? user::ClientRectOnScreen(window->parent) : user::CellRect{};
    if (client.x != clientBefore.x || client.y != clientBefore.y)
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(WORD(client.x - parent.x), WORD(client.y - parent.y)));
    if (client.width != clientBefore.width || client.height != clientBefore.height)
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(WORD(client.width), WORD(client.height)));
    user::RequestRedraw();
    if (repaint)
        user::RedrawNow();
}

// The desktop: a window as large as the screen behind every other one. It is made when first
// asked for, and cannot be destroyed.
HWND GetDesktopWindow() {
    user::WindowManagerState& wm = user::Wm();
    if (user::Find(wm.desktop))
        return wm.desktop;
    constexpr const char* DesktopClass = "#32769";
    if (!user::Classes().find(DesktopClass)) {
        WNDCLASS record;
        record.lpfnWndProc = &DefWindowProc;
        record.lpszClassName = DesktopClass;
        user::Classes().add(record);
    }
    user::Window* window = user::Windows().add();
    if (!window)
        return HWND();
    window->windowClass = user::Classes().find(DesktopClass);
    window->windowClass->windows++;
    window->style = WS_VISIBLE | WS_POPUP;
    window->proc = &DefWindowProc;
    wm.desktop = window->handle;
    return wm.desktop;
}

// The window under a screen point as the mouse would find it; 0 over the bare desktop.
HWND WindowFromPoint(POINT point) {
    LRESULT hit = HTNOWHERE;
    return user::WindowAt(point.x, point.y, &hit);
}
