/*
 * Lays out, hit-tests, draws and tracks a vertical scroll bar made of character cells, with an
 * arrow at each end and a thumb in the track between. Drawing and hit testing take the thumb from
 * the same geometry, so a click lands on what is shown. Tracking hit-tests the press once, then
 * runs its own message loop until the button is released, reporting through the scroll callback
 * and ending with SB_ENDSCROLL.
 */
#include "user/controls/scroll_bar.h"

#include "user/wm/window_manager.h"

#include <algorithm>

namespace user::controls {

int ScrollGeometry::thumbSize() const {
    if (maxPos <= 0 || track() == 0)
        return 0;
    int total = maxPos + std::max(1, page);
    // The thumb's share of the track is page out of maxPos + page: track 10, page 20 and maxPos 80
    // give 2 cells. The 64-bit product avoids overflow on long ranges.
    int size = int(int64_t(track()) * std::max(1, page) / total);
    // Stopping one cell short of a longer track leaves the thumb room to move.
    return std::clamp(size, 1, std::max(1, track() - 1));
}

int ScrollGeometry::thumbStart() const {
    int size = thumbSize();
    // A zero size also covers maxPos <= 0, which would break the clamp and the division below.
    if (size == 0)
        return 0;
    int room = track() - size;
    int clamped = std::clamp(pos, 0, maxPos);
    // Adding half the divisor rounds to nearest; with room 8 and maxPos 80, pos 80 gives exactly
    // 8, the last cell.
    return int((int64_t(room) * clamped + maxPos / 2) / maxPos);
}

int ScrollGeometry::positionForThumb(int trackCell) const {
    int room = track() - thumbSize();
    if (room <= 0)
        return 0;
    int cell = std::clamp(trackCell, 0, room);
    return int((int64_t(cell) * maxPos + room / 2) / room);
}

ScrollPart HitScrollBar(const ScrollGeometry& geometry, int offset) {
    if (offset < 0 || offset >= geometry.length)
        return ScrollPart::None;
    if (offset == 0)
        return ScrollPart::LineUp;
    if (offset == geometry.length - 1)
        return ScrollPart::LineDown;
    int size = geometry.thumbSize();
    if (size == 0)
        return ScrollPart::None;
    int cell = offset - 1;
    int start = geometry.thumbStart();
    if (cell < start)
        return ScrollPart::PageUp;
    if (cell >= start + size)
        return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

void DrawScrollBar(Canvas& canvas, int x, int y, const ScrollGeometry& geometry, bool enabled) {
    if (geometry.length <= 0)
        return;
    screen::CellStyle face = FaceStyle();
    screen::CellStyle arrows = enabled && geometry.maxPos > 0 ? face : DisabledStyle();
    canvas.put(x, y, U'▲', arrows);
    // A one-cell bar shows just the up arrow, matching the hit test, which checks offset 0 first.
    if (geometry.length > 1)
        canvas.put(x, y + geometry.length - 1, U'▼', arrows);
    screen::CellStyle track = face;
    track.foreground = screen::Color::DarkGray;
    for (int i = 0; i < geometry.track(); i++)
        canvas.put(x, y + 1 + i, U'░', track);
    int size = enabled ? geometry.thumbSize() : 0;
    for (int i = 0; i < size; i++)
        canvas.put(x, y + 1 + geometry.thumbStart() + i, U'█', face);
}

namespace {

// The screen row of a mouse message, or false for a message that is not the mouse's.
bool MouseRow(const MSG& msg, int* row, bool* released) {
    *released = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
    // The signed casts keep coordinates left of or above the origin negative.
    POINT point{int16_t(LOWORD(msg.lParam)), int16_t(HIWORD(msg.lParam))};
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        ClientToScreen(msg.hwnd, &point);
        break;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
        break;
    default:
        return false;
    }
    *row = point.y;
    return true;
}

} // namespace

void TrackScrollBar(HWND hwnd, int barTop, int offset,
                    const std::function<ScrollGeometry()>& geometry,
                    const std::function<void(WORD code, int pos)>& scroll) {
    ScrollGeometry start = geometry();
    ScrollPart part = HitScrollBar(start, offset);
    switch (part) {
    case ScrollPart::None:
        return;
    case ScrollPart::LineUp:
        scroll(SB_LINEUP, 0);
        break;
    case ScrollPart::LineDown:
        scroll(SB_LINEDOWN, 0);
        break;
    case ScrollPart::PageUp:
        scroll(SB_PAGEUP, 0);
        break;
    case ScrollPart::PageDown:
        scroll(SB_PAGEDOWN, 0);
        break;
    case ScrollPart::Thumb:
        break;
    }
    // Cells between the thumb's top and the press; subtracting them later keeps the thumb from
    // jumping to the pointer.
    int grab = offset - 1 - start.thumbStart();
    int lastPos = start.pos;
    SetCapture(hwnd);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // Leave the quit request for the program's own loop.
            PostQuitMessage(int16_t(msg.wParam));
            break;
        }
        int row = 0;
        bool released = false;
        if (!MouseRow(msg, &row, &released)) {
            // Other mouse messages in this range are dropped during tracking; the rest are
            // dispatched so windows keep working.
            if (msg.message < WM_MOUSEMOVE || msg.message > WM_RBUTTONDBLCLK)
                DispatchMessage(&msg);
            continue;
        }
        if (part == ScrollPart::Thumb) {
            // Geometry is fetched again because the range may change mid-drag.
            int pos = geometry().positionForThumb(row - barTop - 1 - grab);
            if (pos != lastPos) {
                lastPos = pos;
                scroll(SB_THUMBTRACK, pos);
            }
            if (released)
                scroll(SB_THUMBPOSITION, lastPos);
        }
        if (released)
            break;
    }
    // A callback or dispatched message may have moved the capture elsewhere.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    scroll(SB_ENDSCROLL, 0);
}

} // namespace user::controls
