// The system menu on the screen, with its own loop, and the keyboard move of SC_MOVE.
//
// The menu is a popup window below the system box (above the icon of a minimised window) that
// takes the mouse while it is open. Its loop takes every key and click itself, so none reaches
// the program's loop; other messages are dispatched as usual, and the owner gets WM_ENTERIDLE
// (MSGF_MENU) whenever the queue runs dry. Choosing an enabled item closes the menu and posts
// WM_SYSCOMMAND with the item's command; a grayed item cannot be chosen.
#include "user/core/mnemonic.h"
#include "user/menus/menu_table.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

constexpr const char* MenuClass = "#32768";

struct OpenMenu {
    HWND owner;
    HWND popup;
    HMENU menu;
    int selected = -1;
    bool byMouse = false;
    DWORD openedAt = 0;
};

// Within this time a second press on the system box that opened the menu is a double click: it
// closes the window, as a double click on the box always has.
constexpr DWORD DoubleClickMs = 500;

OpenMenu* Current = nullptr;

std::string Before(const std::string& text, char stop) {
    return text.substr(0, text.find(stop));
}

int LabelWidth(const MenuItem& item) {
    std::string label = ParseMnemonic(Before(item.text, '\t')).text;
    size_t tab = item.text.find('\t');
    int width = int(label.size());
    if (tab != std::string::npos)
        width += 2 + int(item.text.size() - tab - 1);
    return width;
}

screen::CellStyle MenuStyle() {
    screen::CellStyle style;
    style.foreground = NearestColor(GetSysColor(COLOR_MENUTEXT));
    style.background = NearestColor(GetSysColor(COLOR_MENU));
    return style;
}

void PaintMenu(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    Canvas* canvas = CanvasOf(dc);
    Menu* menu = Current ? FindMenu(Current->menu) : nullptr;
    if (canvas && menu) {
        int width = paint.rcPaint.right;
        int height = paint.rcPaint.bottom;
        screen::CellStyle plain = MenuStyle();
        canvas->fill(CellRect{0, 0, width, height}, U' ', plain);
        canvas->frame(CellRect{0, 0, width, height}, FrameStyle::Single, plain);
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem& item = menu->items[i];
            int y = int(i) + 1;
            if (item.separator()) {
                canvas->put(0, y, U'├', plain);
                canvas->hline(1, y, width - 2, plain);
                canvas->put(width - 1, y, U'┤', plain);
                continue;
            }
            screen::CellStyle style = int(i) == Current->selected ? HighlightStyle() : plain;
            if (item.refused())
                style.foreground = NearestColor(GetSysColor(COLOR_GRAYTEXT));
            canvas->fill(CellRect{1, y, width - 2, 1}, U' ', style);
            ShownText shown = ParseMnemonic(Before(item.text, '\t'));
            const std::string& label = shown.text;
            int mnemonicAt = shown.mnemonic;
            canvas->text(2, y, label, style, width - 4);
            if (mnemonicAt >= 0) {
                screen::CellStyle marked = style;
                marked.underline = true;
                canvas->text(2 + mnemonicAt, y, label.substr(size_t(mnemonicAt), 1), marked);
            }
            size_t tab = item.text.find('\t');
            if (tab != std::string::npos) {
                std::string keys = item.text.substr(tab + 1);
                canvas->text(width - 2 - int(keys.size()), y, keys, style);
            }
        }
    }
    EndPaint(hwnd, &paint);
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintMenu(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void EnsureMenuClass() {
    if (Classes().find(MenuClass))
        return;
    WNDCLASS record;
    record.lpfnWndProc = &MenuProc;
    record.lpszClassName = MenuClass;
    Classes().add(record);
}

// The items that follow the window's state: Restore only for an icon, Minimize only for a
// window with a minimise box that is not one, Move for a window that is not an icon.
void UpdateStandardItems(HWND hwnd, HMENU menu) {
    Window* window = Find(hwnd);
    bool iconic = IsMinimized(*window);
    bool minimizable = (window->style & WS_MINIMIZEBOX) && !iconic;
    EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (iconic ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (minimizable ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | (iconic ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
}

void Step(OpenMenu& open, const Menu& menu, int direction) {
    int count = int(menu.items.size());
    for (int tries = 0; tries < count; ++tries) {
        open.selected =
            ((open.selected < 0 ? (direction > 0 ? -1 : 0) : open.selected) + direction + count) %
            count;
        if (!menu.items[size_t(open.selected)].separator())
            return;
    }
}

bool IsKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
           message == WM_SYSKEYUP || message == WM_CHAR || message == WM_SYSCHAR;
}

bool IsMouse(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

// The item under a point of the popup's client area; -1 for none.
int ItemAt(const OpenMenu& open, const Menu& menu, int x, int y) {
    CellRect rect = WindowRectOnScreen(open.popup);
    if (x < 1 || x >= rect.width - 1 || y < 1 || y > int(menu.items.size()))
        return -1;
    return y - 1;
}

enum class Outcome { Going, Closed, Chosen, CloseWindow };

Outcome OnKey(OpenMenu& open, Menu& menu, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return Outcome::Going;
    switch (msg.wParam) {
    case VK_UP:
        Step(open, menu, -1);
        return Outcome::Going;
    case VK_DOWN:
        Step(open, menu, +1);
        return Outcome::Going;
    case VK_HOME:
        open.selected = -1;
        Step(open, menu, +1);
        return Outcome::Going;
    case VK_END:
        open.selected = -1;
        Step(open, menu, -1);
        return Outcome::Going;
    case VK_RETURN:
        if (open.selected >= 0 && !menu.items[size_t(open.selected)].refused())
            return Outcome::Chosen;
        return Outcome::Going;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
        return Outcome::Closed;
    case VK_SPACE:
        if (msg.message == WM_SYSKEYDOWN)
            return Outcome::Closed; // Alt+Space again
        return Outcome::Going;
    }
    UINT key = msg.wParam;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        char wanted = FoldMnemonic(char(key));
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const MenuItem& item = menu.items[i];
            if (item.separator() || MnemonicOf(item.text) != wanted)
                continue;
            open.selected = int(i);
            return item.refused() ? Outcome::Going : Outcome::Chosen;
        }
        MessageBeep(0);
    }
    return Outcome::Going;
}

Outcome OnMouse(OpenMenu& open, Menu& menu, const MSG& msg) {
    // The popup has the capture, so every point is relative to its client area.
    int x = int16_t(LOWORD(msg.lParam));
    int y = int16_t(HIWORD(msg.lParam));
    int item = ItemAt(open, menu, x, y);
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (item >= 0 && !menu.items[size_t(item)].separator())
            open.selected = item;
        return Outcome::Going;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        if (item < 0) {
            CellRect popup = WindowRectOnScreen(open.popup);
            bool onBox = HitTestNonClient(open.owner, popup.x + x, popup.y + y) == HTSYSMENU;
            if (open.byMouse && onBox && msg.message != WM_RBUTTONDOWN &&
                msg.time - open.openedAt <= DoubleClickMs)
                return Outcome::CloseWindow;
            return Outcome::Closed;
        }
        if (!menu.items[size_t(item)].separator())
            open.selected = item;
        return Outcome::Going;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The release of the click that opened the menu falls outside it and closes nothing.
        if (item >= 0 && !menu.items[size_t(item)].separator()) {
            open.selected = item;
            if (!menu.items[size_t(item)].refused())
                return Outcome::Chosen;
        }
        return Outcome::Going;
    }
    return Outcome::Going;
}

// A message for a modal loop of the window manager: WM_ENTERIDLE to the owner when the queue is
// dry, then the next message. False when the loop must end at once (WM_QUIT, which is put back
// for the loop outside, or a screen that has closed).
bool NextMessage(HWND owner, HWND idleWindow, MSG* msg) {
    if (!PeekMessage(msg, HWND(), 0, 0, PM_NOREMOVE))
        SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(idleWindow.value));
    if (!GetMessage(msg, HWND(), 0, 0)) {
        PostQuitMessage(int16_t(msg->wParam));
        return false;
    }
    return true;
}

} // namespace

void RunSystemMenu(HWND hwnd, bool byMouse) {
    Window* window = Find(hwnd);
    if (!window || Current || window->isChild())
        return;
    HMENU handle = GetSystemMenu(hwnd, FALSE);
    if (!handle)
        return;
    UpdateStandardItems(hwnd, handle);
    SendMessage(hwnd, WM_INITMENU, WPARAM(handle.value), 0);
    SendMessage(hwnd, WM_INITMENUPOPUP, WPARAM(handle.value), MAKELPARAM(0, TRUE));
    Menu* menu = FindMenu(handle);
    if (!menu || menu->items.empty() || !Find(hwnd))
        return;

    int width = 0;
    for (const MenuItem& item : menu->items)
        width = std::max(width, LabelWidth(item));
    width += 4;
    int height = int(menu->items.size()) + 2;
    CellRect anchor = IsMinimized(*window) ? IconRect(hwnd) : WindowRectOnScreen(hwnd);
    int x = anchor.x;
    int y = IsMinimized(*window) ? anchor.y - height : anchor.y + 1;
    x = std::clamp(x, 0, std::max(0, ScreenWidth() - width));
    y = std::clamp(y, 0, std::max(0, ScreenHeight() - height));

    EnsureMenuClass();
    OpenMenu open{hwnd, HWND(), handle, -1, byMouse, ScreenTime()};
    Current = &open;
    HWND focusBefore = GetFocus();
    open.popup = CreateWindow(MenuClass, "", WS_POPUP, int16_t(x), int16_t(y), int16_t(width),
                              int16_t(height), hwnd, HMENU(), HINSTANCE(), nullptr);
    if (!open.popup) {
        Current = nullptr;
        return;
    }
    ShowWindow(open.popup, SW_SHOWNA);
    HWND captureBefore = SetCapture(open.popup);
    Step(open, *menu, +1);

    Outcome outcome = Outcome::Going;
    UINT chosen = 0;
    while (outcome == Outcome::Going) {
        RequestRedraw();
        MSG msg;
        if (!NextMessage(hwnd, open.popup, &msg) || !Find(hwnd) || !FindMenu(handle))
            break;
        menu = FindMenu(handle);
        if (IsKey(msg.message))
            outcome = OnKey(open, *menu, msg);
        else if (IsMouse(msg.message))
            outcome = OnMouse(open, *menu, msg);
        else
            DispatchMessage(&msg);
        if (outcome == Outcome::Chosen)
            chosen = menu->items[size_t(open.selected)].id;
    }
    Current = nullptr;
    ReleaseCapture();
    if (captureBefore)
        SetCapture(captureBefore);
    DestroyWindow(open.popup);
    if (focusBefore && Find(focusBefore) && !GetFocus())
        SetFocus(focusBefore);
    RequestRedraw();
    if (outcome == Outcome::Chosen && Find(hwnd))
        PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen), 0);
    if (outcome == Outcome::CloseWindow && Find(hwnd))
        SendMessage(hwnd, WM_NCLBUTTONDBLCLK, WPARAM(HTSYSMENU), 0);
}

// The window follows the mouse while the button that pressed on its caption is held.
void RunMouseMove(HWND hwnd, POINT start) {
    Window* window = Find(hwnd);
    if (!window || window->isChild() || IsMinimized(*window))
        return;
    int16_t startX = window->x;
    int16_t startY = window->y;
    HWND captureBefore = SetCapture(hwnd);
    for (;;) {
        MSG msg;
        if (!NextMessage(hwnd, hwnd, &msg) || !(window = Find(hwnd)))
            break;
        if (IsKey(msg.message)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                MoveWindow(hwnd, startX, startY, window->width, window->height, FALSE);
                break;
            }
            continue;
        }
        if (!IsMouse(msg.message)) {
            DispatchMessage(&msg);
            continue;
        }
        int x = std::clamp(startX + msg.pt.x - start.x, 1 - int(window->width), ScreenWidth() - 1);
        int y = std::clamp(startY + msg.pt.y - start.y, 0, ScreenHeight() - 1);
        if (x != window->x || y != window->y)
            MoveWindow(hwnd, int16_t(x), int16_t(y), window->width, window->height, FALSE);
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
            break;
    }
    ReleaseCapture();
    if (captureBefore && Find(captureBefore))
        SetCapture(captureBefore);
}

// Arrow keys move the window a cell at a time; Enter (or a click) leaves it there, Esc puts it
// back where it was.
void RunKeyboardMove(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window || window->isChild() || IsMinimized(*window))
        return;
    int16_t startX = window->x;
    int16_t startY = window->y;
    for (;;) {
        MSG msg;
        if (!NextMessage(hwnd, hwnd, &msg) || !(window = Find(hwnd)))
            return;
        if (IsMouse(msg.message)) {
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN)
                return;
            continue;
        }
        if (!IsKey(msg.message)) {
            DispatchMessage(&msg);
            continue;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            continue;
        int dx = 0;
        int dy = 0;
        switch (msg.wParam) {
        case VK_LEFT:
            dx = -1;
            break;
        case VK_RIGHT:
            dx = 1;
            break;
        case VK_UP:
            dy = -1;
            break;
        case VK_DOWN:
            dy = 1;
            break;
        case VK_RETURN:
            return;
        case VK_ESCAPE:
            MoveWindow(hwnd, startX, startY, window->width, window->height, FALSE);
            return;
        default:
            continue;
        }
        // The window may go partly off the screen, but a cell of it always stays on.
        int x = std::clamp(window->x + dx, 1 - int(window->width), ScreenWidth() - 1);
        int y = std::clamp(window->y + dy, 0, ScreenHeight() - 1);
        MoveWindow(hwnd, int16_t(x), int16_t(y), window->width, window->height, FALSE);
    }
}

} // namespace user
