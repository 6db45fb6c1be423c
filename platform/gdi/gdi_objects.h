// The GDI objects that live: solid brushes by handle. USER reads a brush's colour to paint with
// it, and gives the system colour brushes (COLOR_x + 1), which are no objects, their colours
// itself.
#pragma once

#include "gdi.h"

namespace gdi {

// The colour of a live solid brush; false for any other handle.
bool SolidBrushColor(HBRUSH brush, COLORREF* color);
// How many brushes the program has made and not deleted.
int LiveBrushes();
// Drops every live brush (a fresh start of the platform).
void ResetBrushes();

} // namespace gdi
