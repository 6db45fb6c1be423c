// Room for texts on a character screen. The templates' sizes were made for a proportional font,
// so a one-row text often needs a cell or two more than its control has: a control takes them
// from the free cells to its right, inside its parent, where no other control stands. A frame
// around the control blocks only with its own lines.
#pragma once

#include "user.h"

namespace user::controls {

// The cells a one-row text control needs: its label as shown, with the mark of a check box or
// radio button ("[X] "); 0 for any other control.
int CellsForText(HWND hwnd);

// Widens a one-row text control to the cells its text needs, as far as free cells reach; with
// `mayMove` (while its dialog is laid out) a frame around it also moves its line out by a column
// where that is free, and the text starts earlier where the cells before it are free. It never
// narrows. Answers the columns it moved left.
int WidenToText(HWND hwnd, bool mayMove);

// Makes the controls of a new dialog fit the cell grid: a text control whose edge fell on a
// line of its frame steps inside it, a text that would cover part of a control made before it
// (an icon beside a caption) starts after it, and every text control takes the room its text
// needs.
void FitControlsToCells(HWND dialog);

} // namespace user::controls
