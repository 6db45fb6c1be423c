// The non-client part of a window: the caption bar with the system box and the minimise box, the
// edges of a framed top-level window, a child's border; and what lies where in it.
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>

namespace user {

namespace {

// Drawing and hit testing both measure the boxes with this width, so the cells that show a box are
// the cells that answer for it.
constexpr int BoxWidth = 3; // "[■]" and "[▼]"

bool HasMinimizeBox(const Window& window) {
    return !window.isChild() && (window.style & WS_MINIMIZEBOX);
}

// Only the window that is Wm().active gets the active colours, so a change of activation shows
// once the caption is drawn again.
screen::CellStyle CaptionStyle(HWND hwnd) {
    screen::CellStyle style;
    if (Wm().active == hwnd) {
        style.foreground = NearestColor(GetSysColor(COLOR_CAPTIONTEXT));
        style.background = NearestColor(GetSysColor(COLOR_ACTIVECAPTION));
    } else {
        style.foreground = NearestColor(GetSysColor(COLOR_WINDOWTEXT));
        style.background = NearestColor(GetSysColor(COLOR_INACTIVECAPTION));
    }
    return style;
}

void DrawCaption(HWND hwnd, const Window& window, Canvas& canvas, int width) {
    screen::CellStyle style = CaptionStyle(hwnd);
    canvas.fill(CellRect{0, 0, width, 1}, U' ', style);
    int left = 0;
    int right = width;
    if (window.style & WS_SYSMENU) {
        canvas.text(0, 0, "[", style);
        canvas.put(1, 0, U'■', style);
        canvas.text(2, 0, "]", style);
        left = BoxWidth;
    }
    if (HasMinimizeBox(window)) {
        canvas.text(width - BoxWidth, 0, "[", style);
        canvas.put(width - BoxWidth + 1, 0, U'▼', style);
        canvas.text(width - 1, 0, "]", style);
        right = width - BoxWidth;
    }
    // The caption centred on the whole bar, moved aside for the boxes and cut where it must be.
    int room = std::max(0, right - left);
    // With width 20, only the system box and 15 characters, room is 17 and the centred start would
    // be 2; the clamp moves it to 3, clear of the box. The inner max keeps the clamp's upper bound
    // from falling below left when the bar is narrower than its boxes, as std::clamp requires.
    int length = std::min<int>(int(window.text.size()), room);
    int start = std::clamp((width - length) / 2, left, std::max(left, right - length));
    canvas.text(start, 0, window.text, style, length);
}

} // namespace

// Draws in cells relative to the window's own corner: only the size of the screen rect is used,
// never its position.
void DrawNonClient(HWND hwnd, Canvas& canvas) {
    Window* window = Find(hwnd);
    if (!window)
        return;
    CellRect rect = WindowRectOnScreen(hwnd);
    int width = rect.width;
    int height = rect.height;
    if (width <= 0 || height <= 0)
        return;
    if (window->isChild()) {
        if ((window->style & WS_BORDER) && BorderOnSidesOnly(height)) {
            for (int row = 0; row < height; row++) {
                canvas.put(0, row, U'[', FaceStyle());
                canvas.put(width - 1, row, U']', FaceStyle());
            }
        } else if (window->style & WS_BORDER) {
            canvas.frame(CellRect{0, 0, width, height}, FrameStyle::Single, FaceStyle());
        }
        return;
    }
    if (!HasFrame(*window))
        return;
    // HasCaption also holds for a window without WS_POPUP, so the double frame is left to popups
    // with WS_DLGFRAME but not all of WS_CAPTION.
    bool dialogFrame = !HasCaption(*window) && (window->style & WS_DLGFRAME);
    FrameStyle edges = dialogFrame ? FrameStyle::Double : FrameStyle::Single;
    // The frame's outline over the whole rect; the caption bar then covers its top row.
    canvas.frame(CellRect{0, 0, width, height}, edges, FaceStyle());
    if (HasCaption(*window))
        DrawCaption(hwnd, *window, canvas, width);
}

// Takes screen cells. The client area is ruled out first, so the tests after it see only the cells
// ClientWithin cut off.
LRESULT HitTestNonClient(HWND hwnd, int x, int y) {
    Window* window = Find(hwnd);
    if (!window)
        return HTNOWHERE;
    // A minimised window answers at its icon, not at the rect it still stores.
    if (IsMinimized(*window))
        return IconRect(hwnd).contains(x, y) ? HTCAPTION : HTNOWHERE;
    CellRect rect = WindowRectOnScreen(hwnd);
    if (!rect.contains(x, y))
        return HTNOWHERE;
    if (ClientRectOnScreen(hwnd).contains(x, y))
        return HTCLIENT;
    if (window->isChild()) {
        bool sidesOnly = BorderOnSidesOnly(rect.height);
        bool inBorder = (window->style & WS_BORDER) &&
                        (x == rect.x || x == rect.x + rect.width - 1 ||
                         (!sidesOnly && (y == rect.y || y == rect.y + rect.height - 1)));
        // What is neither client nor border is the column ClientWithin takes for the scroll bar: a
        // fully bordered child at x 10, 20 wide, has borders at 10 and 29 and its bar at 28.
        return !inBorder && (window->style & WS_VSCROLL) ? HTVSCROLL : HTBORDER;
    }
    if (y == rect.y && HasCaption(*window)) {
        // Tested before the minimise box, so the system box wins where a narrow bar makes them
        // overlap.
        if ((window->style & WS_SYSMENU) && x < rect.x + BoxWidth)
            return HTSYSMENU;
        if (HasMinimizeBox(*window) && x >= rect.x + rect.width - BoxWidth)
            return HTMINBUTTON;
        return HTCAPTION;
    }
    return HTBORDER;
}

} // namespace user
