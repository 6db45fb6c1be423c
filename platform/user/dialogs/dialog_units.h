// Dialog units against character cells: the one conversion that every template goes through.
//
// A dialog unit is a quarter of the average character's width and an eighth of its height, so on
// a character screen 4 units across make a column and 8 down make a row. Each edge of a template
// rectangle is rounded to the nearest cell on its own, so that controls laid side by side in
// units stay side by side in cells; a control never shrinks below one cell either way, and one
// thinner than a cell (a dividing line) lies in the cell that holds its first unit.
#pragma once

#include "user/wm/canvas.h"

namespace user {

constexpr int DialogUnitsPerColumn = 4;
constexpr int DialogUnitsPerRow = 8;

// Nearest whole number of `unit` in `value`, halves away from zero.
constexpr int RoundUnits(int value, int unit) {
    return value >= 0 ? (value + unit / 2) / unit : -((-value + unit / 2) / unit);
}

// Whole `unit`s in `value`, rounded down.
constexpr int FloorUnits(int value, int unit) {
    return value >= 0 ? value / unit : -((-value + unit - 1) / unit);
}

// The cells of a template rectangle (x, y, cx, cy in dialog units), relative to the same origin.
constexpr CellRect DialogUnitsToCells(int x, int y, int cx, int cy) {
    int left = RoundUnits(x, DialogUnitsPerColumn);
    int top = RoundUnits(y, DialogUnitsPerRow);
    int right = RoundUnits(x + cx, DialogUnitsPerColumn);
    int bottom = RoundUnits(y + cy, DialogUnitsPerRow);
    if (right - left < 1) {
        left = FloorUnits(x, DialogUnitsPerColumn);
        right = left + 1;
    }
    if (bottom - top < 1) {
        top = FloorUnits(y, DialogUnitsPerRow);
        bottom = top + 1;
    }
    CellRect cells;
    cells.x = left;
    cells.y = top;
    cells.width = right - left;
    cells.height = bottom - top;
    return cells;
}

} // namespace user
