/*
 * The cells lie in one vector, row after row, so cell (x, y) is at y * width + x. The single-cell
 * accessors check their bounds before using that index, and the text output reads through them.
 */
#include "screen/cell_grid.h"

#include "charset/charset.h"

namespace screen {

void CellGrid::resize(int width, int height, Cell fill) {
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    std::vector<Cell> cells(size_t(width) * size_t(height), fill);
    // Reads use the old width_ and writes the new width, so the members change only after the
    // copy. Growing from 80 to 100 columns moves cell (0, 1) from index 80 to 100.
    for (int y = 0; y < height && y < height_; y++) {
        for (int x = 0; x < width && x < width_; x++) {
            cells[size_t(y) * size_t(width) + size_t(x)] = cells_[size_t(y) * size_t(width_) + size_t(x)];
        }
    }
    cells_ = std::move(cells);
    width_ = width;
    height_ = height;
}

void CellGrid::clear(Cell fill) {
    for (Cell& cell : cells_) {
        cell = fill;
    }
}

void CellGrid::put(int x, int y, Cell cell) {
    if (contains(x, y)) {
        cells_[size_t(y) * size_t(width_) + size_t(x)] = cell;
    }
}

Cell CellGrid::at(int x, int y) const {
    return contains(x, y) ? cells_[size_t(y) * size_t(width_) + size_t(x)] : Cell{};
}

std::string CellGrid::rowText(int y) const {
    std::string out;
    for (int x = 0; x < width_; x++) {
        charset::AppendUtf8(out, at(x, y).glyph);
    }
    return out;
}

std::string CellGrid::text() const {
    std::string out;
    for (int y = 0; y < height_; y++) {
        if (y > 0) {
            out += '\n';
        }
        out += rowText(y);
    }
    return out;
}

} // namespace screen
