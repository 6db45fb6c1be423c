// The compositor: the screen picture composed afresh from the desktop up whenever something
// changed, and the painting protocol (BeginPaint, EndPaint, device contexts) windows draw with.
#include "gdi/device_context.h"
#include "screen/screen.h"
#include "user/core/queue.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

screen::CellStyle BackgroundStyle(const Window& window) {
    COLORREF color = 0;
    if (window.windowClass && BrushColor(window.windowClass->info.hbrBackground, &color)) {
        screen::CellStyle style = FaceStyle();
        style.background = NearestColor(color);
        style.foreground = style.background == screen::Color::Black ? screen::Color::LightGray
                                                                    : screen::Color::Black;
        return style;
    }
    return FaceStyle();
}

void SizePicture() {
    screen::CellGrid& picture = Wm().picture;
    int width = ScreenWidth();
    int height = ScreenHeight();
    if (picture.width() != width || picture.height() != height)
        picture.resize(width, height, screen::Cell{U' ', DesktopStyle()});
}

void DrawIcon(HWND hwnd) {
    Window* window = Find(hwnd);
    CellRect rect = IconRect(hwnd);
    if (!window || rect.empty())
        return;
    Canvas canvas(Wm().picture, rect.x, rect.y, rect);
    screen::CellStyle style = Wm().active == hwnd ? HighlightStyle() : FaceStyle();
    canvas.fill(CellRect{0, 0, rect.width, 1}, U' ', style);
    canvas.put(0, 0, U'■', style);
    canvas.text(2, 0, window->text, style, rect.width - 2);
}

void PaintTree(HWND hwnd, CellRect parentClip) {
    Window* window = Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE))
        return;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if (!(window = Find(hwnd)))
        return;
    CellRect clientClip = ClientClipOnScreen(hwnd);
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        PaintTree(child, clientClip);
    CellRect rect = WindowRectOnScreen(hwnd);
    HDC dc = OpenContext(hwnd, Canvas(Wm().picture, rect.x, rect.y, rect.intersect(parentClip)));
    SendMessage(hwnd, WM_NCPAINT, WPARAM(dc.value), 0);
    CloseContext(dc);
}

} // namespace

HDC OpenContext(HWND hwnd, const Canvas& canvas) {
    HDC dc = gdi::OpenContext(
        gdi::ContextColors{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), OPAQUE});
    Wm().contexts.insert_or_assign(dc.value, DeviceContext{hwnd, canvas});
    return dc;
}

void CloseContext(HDC dc) {
    gdi::CloseContext(dc);
    Wm().contexts.erase(dc.value);
}

DeviceContext* ContextOf(HDC dc) {
    auto found = Wm().contexts.find(dc.value);
    return found == Wm().contexts.end() ? nullptr : &found->second;
}

Canvas* CanvasOf(HDC dc) {
    DeviceContext* context = ContextOf(dc);
    return context ? &context->canvas : nullptr;
}

screen::CellStyle StyleOfDc(HDC dc, HBRUSH background) {
    gdi::ContextColors* colors = gdi::ColorsOf(dc);
    if (!colors)
        return FieldStyle();
    screen::CellStyle style;
    style.foreground = NearestColor(colors->text);
    COLORREF brush = 0;
    if (colors->backMode == TRANSPARENT && BrushColor(background, &brush))
        style.background = NearestColor(brush);
    else
        style.background = NearestColor(colors->back);
    return style;
}

void Compose() {
    WindowManagerState& wm = Wm();
    if (wm.composing)
        return;
    wm.composing = true;
    wm.dirty = false;
    SizePicture();
    wm.picture.clear(screen::Cell{U' ', DesktopStyle()});
    std::vector<HWND> order = wm.zOrder;
    for (HWND icon : std::vector<HWND>(wm.icons))
        DrawIcon(icon);
    CellRect screenRect{0, 0, wm.picture.width(), wm.picture.height()};
    for (HWND hwnd : order) {
        Window* window = Find(hwnd);
        if (window && !IsMinimized(*window))
            PaintTree(hwnd, screenRect);
    }
    if (screen::Screen* active = screen::ActiveScreen())
        active->present(wm.picture);
    wm.composing = false;
    wm.composedOnce = true;
    wm.lastCompose = ScreenTime();
}

void ComposeWhenIdle() {
    WindowManagerState& wm = Wm();
    if (!wm.dirty || wm.composing)
        return;
    // While a command keeps peeking, the picture is brought up to date a few times a second of
    // the screen's clock: thousands of progress texts must not cost thousands of pictures.
    if (Queue().inGetMessage() || !wm.composedOnce ||
        ScreenTime() - wm.lastCompose >= RedrawInterval)
        Compose();
}

void RequestRedraw() {
    // What a window does while it paints does not call for another picture.
    if (!Wm().composing)
        Wm().dirty = true;
}

void RedrawNow() {
    WindowManagerState& wm = Wm();
    if (wm.composing) {
        wm.dirty = true;
        return;
    }
    Compose();
}

const screen::CellGrid& ComposedPicture() {
    return Wm().picture;
}

} // namespace user

// Composes and presents the screen at once.
void UpdateWindow(HWND hwnd) {
    if (user::Find(hwnd))
        user::RedrawNow();
}

// The screen is composed afresh as a whole, so any invalid part makes the next picture.
void InvalidateRect(HWND /*hwnd*/, const RECT* /*rect*/, BOOL /*erase*/) {
    user::RequestRedraw();
}

// A device context for the window's client area, clipped to what of it is on the screen and
// inside its ancestors, after the area has been filled with the class background (a null
// background is the dialog face). 0 for an invalid window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    user::Window* window = user::Find(hwnd);
    if (!window)
        return HDC();
    user::SizePicture();
    user::CellRect client = user::ClientRectOnScreen(hwnd);
    user::CellRect clip =
        user::IsReallyVisible(hwnd) ? user::ClientClipOnScreen(hwnd) : user::CellRect{};
    user::Canvas canvas(user::Wm().picture, client.x, client.y, clip);
    canvas.fill(user::CellRect{0, 0, client.width, client.height}, U' ',
                user::BackgroundStyle(*window));
    HDC dc = user::OpenContext(hwnd, canvas);
    if (paint) {
        paint->hdc = dc;
        paint->fErase = FALSE;
        paint->rcPaint = RECT{0, 0, int16_t(client.width), int16_t(client.height)};
    }
    return dc;
}

void EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* paint) {
    if (paint)
        user::CloseContext(paint->hdc);
}
