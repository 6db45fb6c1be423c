// The picture of the screen as a grid of character cells. Everything the platform draws goes into
// one grid; a screen backend shows it (the terminal) or keeps it for tests to read (memory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// The sixteen colours of the classic text-mode palette.
enum class Color : uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
    DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

struct CellStyle {
    Color foreground = Color::Black;
    Color background = Color::LightGray;
    bool underline = false;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

struct Cell {
    char32_t glyph = U' ';
    CellStyle style;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
  public:
    CellGrid() = default;
    CellGrid(int width, int height) { resize(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }
    // Keeps what fits, fills new cells with `fill`.
    void resize(int width, int height, Cell fill = Cell{});
    void clear(Cell fill = Cell{});

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Outside the grid: writes are dropped, reads give a blank cell.
    void put(int x, int y, Cell cell);
    Cell at(int x, int y) const;

    // One row as UTF-8 text, trailing blanks kept; the whole grid as rows joined by '\n'.
    std::string rowText(int y) const;
    std::string text() const;

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

} // namespace screen
