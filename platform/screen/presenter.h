// Sending a picture to a display that keeps what it was sent (a terminal): only the cells that
// differ from what it shows go out. The display is a Surface; the terminal screen has one over
// ncurses, a test has one over a grid.
#pragma once

#include "screen/cell_grid.h"

namespace screen {

class Surface {
  public:
    virtual ~Surface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Called row by row, left to right within a row.
    virtual void put(int x, int y, const Cell& cell) = 0;
};

class Presenter {
  public:
    // What the surface shows where the picture does not reach (a terminal larger than it).
    static Cell Margin() { return Cell{U' ', CellStyle{Color::LightGray, Color::Black}}; }

    // Makes the surface show `picture`, clipped to the surface, with the margin beyond it. Sends
    // every cell after forget(), at first, and when the surface has changed size; otherwise only
    // the cells that changed. Returns how many cells were sent.
    int present(const CellGrid& picture, Surface& surface);
    // The surface's content is no longer known (it was cleared, or someone else drew on it).
    void forget() { known_ = false; }

  private:
    CellGrid shown_;
    bool known_ = false;
};

} // namespace screen
