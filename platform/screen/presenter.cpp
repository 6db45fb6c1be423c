/*
 * Compares each cell of the surface with shown_, a copy of what was last sent, and puts out those
 * that differ, updating the copy in the same step.
 */
#include "screen/presenter.h"

namespace screen {

int Presenter::present(const CellGrid& picture, Surface& surface) {
    int width = surface.width() > 0 ? surface.width() : 0;
    int height = surface.height() > 0 ? surface.height() : 0;
    // A change of size also rebuilds shown_, so its coordinates match the surface's.
    bool full = !known_ || shown_.width() != width || shown_.height() != height;
    if (full)
        shown_ = CellGrid(width, height);
    const Cell margin = Margin();
    int sent = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Cell wanted = picture.contains(x, y) ? picture.at(x, y) : margin;
            if (!full && shown_.at(x, y) == wanted)
                continue;
            surface.put(x, y, wanted);
            shown_.put(x, y, wanted);
            ++sent;
        }
    }
    known_ = true;
    return sent;
}

} // namespace screen
