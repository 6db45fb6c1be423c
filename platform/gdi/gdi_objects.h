// The GDI objects that live: solid brushes by handle. The USER side reads a brush's colour to
// paint with it (user::BrushColor).
#pragma once

#include "gdi.h"

namespace gdi {

// Drops every live object (a fresh start of the platform).
void ResetObjects();
// How many brushes the program has made and not deleted.
int LiveBrushes();

} // namespace gdi
