// How a combo box and the list it drops down work together. The list is an ordinary LISTBOX
// window, a popup above everything while it is open; it reports to the combo box instead of its
// parent, and a click on it picks an item and closes it.
#pragma once

#include "user.h"

namespace user::controls {

// From now on the list tells `combo` of its notifications, draws its scroll bar inside its own
// area when `withBar` (a popup has no non-client column for one), and a press and release of
// the mouse picks the item under it.
void AttachListToCombo(HWND list, HWND combo, bool withBar);

// The list of a combo box was clicked: on an item (`picked`), or outside it.
void ComboListChosen(HWND combo, bool picked);
// The focus left a part of the combo box (its own window, its edit field or its list) for
// `newFocus`; the combo box closes its list when the focus went outside it.
void ComboFocusLeft(HWND combo, HWND newFocus);

} // namespace user::controls
