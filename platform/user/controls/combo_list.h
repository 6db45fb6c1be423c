// How a combo box and the list it drops down work together. The list is an ordinary LISTBOX
// window, a popup above everything while it is open; it tells the combo box, instead of its
// parent, what the user did, and a click on it picks an item and closes it.
#pragma once

#include "user.h"

namespace user::controls {

// From now on the list sends its notifications to `combo`, draws its scroll bar inside its own
// area when `withBar` (a popup has no non-client column for one), and a press and release of
// the mouse picks the item under it.
void AttachListToCombo(HWND list, HWND combo, bool withBar);

// Beyond the usual notifications (LBN_SELCHANGE, LBN_DBLCLK, LBN_SETFOCUS, LBN_KILLFOCUS), the
// list says when the user is done with it: an item taken (Enter, or a click released on an
// item) with LBN_CHOSEN, or none (Esc, F4, a click outside it) with LBN_SELCANCEL.
constexpr WORD LBN_CHOSEN = 0x0100;

} // namespace user::controls
