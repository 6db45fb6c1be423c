// The vertical scroll bar that a control with WS_VSCROLL draws in its non-client column: an
// arrow at each end, the track between them, and a thumb whose place and size show which part of
// the content is in view. Clicks on an arrow step a line, clicks on the track a page, and the
// thumb follows a drag; the control hears of each step as WM_VSCROLL.
#pragma once

#include "user.h"
#include "user/wm/canvas.h"

#include <functional>

namespace user::controls {

struct ScrollGeometry {
    int length = 0; // cells of the whole bar, arrows included
    int maxPos = 0; // the last position (0: nothing to scroll)
    int page = 1;   // positions in view at once
    int pos = 0;

    int track() const { return length > 2 ? length - 2 : 0; }
    // The thumb's cells, and where it starts in the track; 0 when there is no thumb.
    int thumbSize() const;
    int thumbStart() const;
    // The position that puts the thumb's start at the given track cell.
    int positionForThumb(int trackCell) const;
};

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// What the cell `offset` cells from the top of the bar is.
ScrollPart HitScrollBar(const ScrollGeometry& geometry, int offset);

void DrawScrollBar(Canvas& canvas, int x, int y, const ScrollGeometry& geometry, bool enabled);

// After a press on the bar at `offset`, follows the mouse until the left button is released:
// `scroll` is called with SB_LINEUP, SB_PAGEDOWN, SB_THUMBTRACK (with the new position) and so
// on, last with SB_ENDSCROLL. `barTop` is the bar's top row on the screen; `geometry` gives the
// bar as it is at each moment. The messages that come meanwhile are taken here, so a subclass of
// the control never sees the mouse while it drags the thumb.
void TrackScrollBar(HWND hwnd, int barTop, int offset,
                    const std::function<ScrollGeometry()>& geometry,
                    const std::function<void(WORD code, int pos)>& scroll);

} // namespace user::controls
