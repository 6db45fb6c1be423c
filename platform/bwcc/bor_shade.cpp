// "BorShade": frames and dividing lines. A decoration: it takes no focus and has no mnemonic,
// and it draws only its lines, so that the controls it frames show through.
#include "bwcc.h"
#include "bwcc/bwcc_classes.h"

#include "user/core/class_table.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>
#include <vector>

namespace bwcc {

namespace {

// The cells of the shade that a visible sibling control covers. On a character screen a frame
// around a one-line control comes out as high as the control itself, so the frame gives way
// wherever another control stands rather than drawing its lines over that control's text.
std::vector<bool> CoveredCells(HWND hwnd, const user::Window& shade, int width, int height) {
    std::vector<bool> covered(size_t(width) * size_t(height), false);
    user::Window* parent = user::Find(shade.parent);
    if (!parent)
        return covered;
    user::CellRect own = user::WindowRectOnScreen(hwnd);
    for (HWND sibling : parent->children) {
        const user::Window* other = user::Find(sibling);
        if (sibling == hwnd || !other || !(other->style & WS_VISIBLE) ||
            (other->windowClass && other->windowClass->info.lpfnWndProc == &ShadeProc))
            continue;
        user::CellRect rect = user::WindowRectOnScreen(sibling);
        for (int y = std::max(rect.y, own.y); y < std::min(rect.y + rect.height, own.y + height);
             ++y)
            for (int x = std::max(rect.x, own.x); x < std::min(rect.x + rect.width, own.x + width);
                 ++x)
                covered[size_t(y - own.y) * size_t(width) + size_t(x - own.x)] = true;
    }
    return covered;
}

// Whether a control that the frame encloses stands on its top row (or its bottom row). A frame
// made for half a row of room above or below its contents has none in cells; it then leaves that
// line out and runs its sides straight through the row, so that neither hides the other.
bool ContentOnRow(HWND hwnd, const user::Window& shade, bool bottom) {
    user::Window* parent = user::Find(shade.parent);
    if (!parent)
        return false;
    user::CellRect own = user::WindowRectOnScreen(hwnd);
    int row = bottom ? own.y + own.height - 1 : own.y;
    for (HWND sibling : parent->children) {
        const user::Window* other = user::Find(sibling);
        if (sibling == hwnd || !other || !(other->style & WS_VISIBLE))
            continue;
        user::CellRect rect = user::WindowRectOnScreen(sibling);
        bool inside = rect.x >= own.x && rect.y >= own.y &&
                      rect.x + rect.width <= own.x + own.width &&
                      rect.y + rect.height <= own.y + own.height;
        if (inside && !rect.empty() && rect.y <= row && row < rect.y + rect.height)
            return true;
    }
    return false;
}

// A shade paints without the erase of BeginPaint: it lies over the controls it frames, and the
// cells inside its lines, and those of its lines that another control covers, are theirs.
void Paint(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window || !user::IsReallyVisible(hwnd))
        return;
    user::CellRect client = user::ClientRectOnScreen(hwnd);
    user::Canvas canvas(user::Wm().picture, client.x, client.y, user::ClientClipOnScreen(hwnd));
    int width = client.width;
    int height = client.height;
    screen::CellStyle line = user::FaceStyle();
    line.foreground = screen::Color::DarkGray;
    // Drawn aside first, then copied where no other control stands.
    screen::CellGrid lines(width, height);
    user::Canvas aside(lines, 0, 0, user::CellRect{0, 0, width, height});
    std::vector<bool> drawn(size_t(width) * size_t(height), false);
    switch (window->style & 0x000F) {
    case BORSHADE_FRAME: {
        aside.frame(user::CellRect{0, 0, width, height}, user::FrameStyle::Sunken, line);
        bool openTop = ContentOnRow(hwnd, *window, false);
        bool openBottom = ContentOnRow(hwnd, *window, true);
        for (int y = 0; y < height; ++y) {
            bool open = (y == 0 && openTop) || (y == height - 1 && openBottom);
            bool lineRow = (y == 0 || y == height - 1) && !open;
            for (int x = 0; x < width; ++x)
                drawn[size_t(y) * size_t(width) + size_t(x)] = lineRow || x == 0 || x == width - 1;
            if (open && width > 1) {
                aside.vline(0, y, 1, lines.at(0, y).style);
                aside.vline(width - 1, y, 1, lines.at(width - 1, y).style);
            }
        }
        break;
    }
    case BORSHADE_HLINE:
        aside.hline(0, 0, width, line);
        for (int x = 0; x < width && height > 0; ++x)
            drawn[size_t(x)] = true;
        break;
    case BORSHADE_VLINE:
        aside.vline(0, 0, height, line);
        for (int y = 0; y < height && width > 0; ++y)
            drawn[size_t(y) * size_t(width)] = true;
        break;
    }
    std::vector<bool> covered = CoveredCells(hwnd, *window, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = size_t(y) * size_t(width) + size_t(x);
            if (drawn[at] && !covered[at]) {
                screen::Cell cell = lines.at(x, y);
                canvas.put(x, y, cell.glyph, cell.style);
            }
        }
}

} // namespace

LRESULT ShadeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // A decoration takes no clicks: they reach the controls it frames, which lie below it.
        return HTTRANSPARENT;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace bwcc
