// Drawing for one window: a view of the screen picture with the window's origin and clipped to
// the part of the screen the window may draw on. Coordinates are cells relative to the origin.
// Texts are in the program's ANSI set.
#pragma once

#include "screen/cell_grid.h"

#include <string_view>

namespace user {

struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    CellRect intersect(const CellRect& other) const;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

enum class FrameStyle { Single, Double, Raised, Sunken };

class Canvas {
  public:
    // `origin` is where (0,0) lies on the screen; `clip` is the screen area drawing may touch.
    Canvas(screen::CellGrid& grid, int originX, int originY, CellRect clip);

    // A canvas for part of this one (a child window): origin moved, clip narrowed.
    Canvas sub(CellRect area) const;

    void put(int x, int y, char32_t glyph, screen::CellStyle style);
    // Writes ANSI text from (x, y); stops at maxWidth cells when given (>= 0). Returns the cells
    // written.
    int text(int x, int y, std::string_view ansi, screen::CellStyle style, int maxWidth = -1);
    void fill(CellRect area, char32_t glyph, screen::CellStyle style);
    void frame(CellRect area, FrameStyle frameStyle, screen::CellStyle style);
    void hline(int x, int y, int width, screen::CellStyle style);
    void vline(int x, int y, int height, screen::CellStyle style);

    int originX() const { return originX_; }
    int originY() const { return originY_; }
    const CellRect& clip() const { return clip_; }

  private:
    screen::CellGrid* grid_;
    int originX_;
    int originY_;
    CellRect clip_;
};

// The Unicode character of one ANSI (code page 1252) byte.
char32_t AnsiToUnicode(unsigned char c);

} // namespace user
