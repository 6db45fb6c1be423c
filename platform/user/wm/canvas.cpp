/*
 * Draws glyphs, text, fills, lines and frames for one window into a cell grid that other canvases
 * may share. Every drawing method ends in put, which adds the origin and drops cells outside the
 * clip, so the others pass coordinates on without bounds checks. The clip is cut to the grid at
 * construction and sub can only narrow it, so a child's drawing stays inside its parent's clip.
 * The canvas holds a plain pointer to the grid, which must outlive it.
 */
#include "user/wm/canvas.h"

#include <algorithm>

namespace user {

// Rects that do not overlap give a zero size, not a negative one: columns 0-4 against 8-11 give
// left 8, right 5, width 0, and contains then accepts no cell.
CellRect CellRect::intersect(const CellRect& other) const {
    int left = std::max(x, other.x);
    int top = std::max(y, other.y);
    int right = std::min(x + width, other.x + other.width);
    int bottom = std::min(y + height, other.y + other.height);
    return CellRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The grid's size is read only here; a canvas kept across a shrinking resize would hold a clip
// larger than the grid.
Canvas::Canvas(screen::CellGrid& grid, int originX, int originY, CellRect clip)
    : grid_(&grid), originX_(originX), originY_(originY),
      clip_(clip.intersect(CellRect{0, 0, grid.width(), grid.height()})) {}

// The new origin may lie outside the clip, even at negative coordinates; a partly hidden child
// still counts from its own corner.
Canvas Canvas::sub(CellRect area) const {
    CellRect onScreen{originX_ + area.x, originY_ + area.y, area.width, area.height};
    return Canvas(*grid_, onScreen.x, onScreen.y, clip_.intersect(onScreen));
}

void Canvas::put(int x, int y, char32_t glyph, screen::CellStyle style) {
    int sx = originX_ + x;
    int sy = originY_ + y;
    if (clip_.contains(sx, sy)) {
        grid_->put(sx, sy, screen::Cell{glyph, style});
    }
}

// One byte takes one cell. Clipped cells count as written too, so the result tells where following
// text starts, not how much is visible.
int Canvas::text(int x, int y, std::string_view ansi, screen::CellStyle style, int maxWidth) {
    int written = 0;
    for (unsigned char c : ansi) {
        if (maxWidth >= 0 && written >= maxWidth) {
            break;
        }
        put(x + written, y, AnsiToUnicode(c), style);
        written++;
    }
    return written;
}

void Canvas::fill(CellRect area, char32_t glyph, screen::CellStyle style) {
    for (int y = area.y; y < area.y + area.height; y++) {
        for (int x = area.x; x < area.x + area.width; x++) {
            put(x, y, glyph, style);
        }
    }
}

void Canvas::hline(int x, int y, int width, screen::CellStyle style) {
    for (int i = 0; i < width; i++) {
        put(x + i, y, U'─', style);
    }
}

void Canvas::vline(int x, int y, int height, screen::CellStyle style) {
    for (int i = 0; i < height; i++) {
        put(x, y + i, U'│', style);
    }
}

void Canvas::frame(CellRect area, FrameStyle frameStyle, screen::CellStyle style) {
    if (area.empty()) {
        return;
    }
    struct Glyphs {
        char32_t h, v, tl, tr, bl, br;
    };
    Glyphs g = frameStyle == FrameStyle::Double ? Glyphs{U'═', U'║', U'╔', U'╗', U'╚', U'╝'}
                                                : Glyphs{U'─', U'│', U'┌', U'┐', U'└', U'┘'};
    // Last column and row, inclusive: x 2 with width 5 ends at 6.
    int right = area.x + area.width - 1;
    int bottom = area.y + area.height - 1;
    // A raised frame is light above and left, dark below and right; sunken the other way round.
    screen::CellStyle upper = style;
    screen::CellStyle lower = style;
    if (frameStyle == FrameStyle::Raised) {
        upper.foreground = screen::Color::White;
        lower.foreground = screen::Color::DarkGray;
    } else if (frameStyle == FrameStyle::Sunken) {
        upper.foreground = screen::Color::DarkGray;
        lower.foreground = screen::Color::White;
    }
    // With a single row the top and bottom corners would fall on the same cells, so a plain line
    // is drawn instead.
    if (area.height == 1) {
        for (int x = area.x; x <= right; x++) {
            put(x, area.y, g.h, upper);
        }
        return;
    }
    if (area.width == 1) {
        for (int y = area.y; y <= bottom; y++) {
            put(area.x, y, g.v, upper);
        }
        return;
    }
    for (int x = area.x + 1; x < right; x++) {
        put(x, area.y, g.h, upper);
        put(x, bottom, g.h, lower);
    }
    for (int y = area.y + 1; y < bottom; y++) {
        put(area.x, y, g.v, upper);
        put(right, y, g.v, lower);
    }
    put(area.x, area.y, g.tl, upper);
    put(right, area.y, g.tr, upper);
    // The light and dark edges meet here and at the top right; both corners take the upper style,
    // leaving only the bottom right in the lower one.
    put(area.x, bottom, g.bl, upper);
    put(right, bottom, g.br, lower);
}

char32_t AnsiToUnicode(unsigned char c) {
    // Code page 1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes show as '?'.
    static constexpr char32_t high[32] = {
        0x20AC, 0x003F, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x003F, 0x017D, 0x003F,
        0x003F, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x003F, 0x017E, 0x0178};
    // Byte 0x85 picks high[5], U+2026.
    if (c >= 0x80 && c < 0xA0) {
        return high[c - 0x80];
    }
    if (c < 0x20) {
        return U' ';  // control characters never reach the terminal
    }
    return char32_t(c);
}

} // namespace user
