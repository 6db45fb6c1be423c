// The statements of a resource script:
//
//   name DIALOG [DISCARDABLE | MOVEABLE | PRELOAD | ...] x, y, cx, cy
//   [STYLE style] [CAPTION "text"] [CLASS "class"] [FONT size, "face"] [MENU name]
//   BEGIN (or {)
//       CONTROL "text", id, "class", style, x, y, cx, cy
//       LTEXT | CTEXT | RTEXT | PUSHBUTTON | DEFPUSHBUTTON | CHECKBOX | AUTOCHECKBOX |
//       GROUPBOX "text", id, x, y, cx, cy [, style]
//       EDITTEXT | LISTBOX | COMBOBOX id, x, y, cx, cy [, style]
//       ICON name, id, x, y [, cx, cy [, style]]
//   END (or })
//   name ICON "file"  or  name ICON BEGIN rows END
//   number PICTURE "file"  or  number PICTURE BEGIN rows END      (see picture_parser.h)
//
// Keywords are read without regard to case. A name is a word, a string or a number (an
// expression); a numbered resource is found as "#n". Numbers and styles are constant expressions;
// in a style, "NOT x" takes the bits x away from what stands before it, the default bits of the
// statement included. Every control is WS_CHILD | WS_VISIBLE; the shorthands add their own
// defaults, except that the kind of a control (the number in the low bits: SS_CENTER, BS_CHECKBOX,
// CBS_DROPDOWN) is the statement's own only while its style names none. A dialog without STYLE is
// WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION and FONT adds DS_SETFONT. MENU is read
// and dropped: the terminal's dialogs have no menu bar.
#pragma once

#include "preprocessor.h"
#include "resource_set.h"

namespace rc {

// Reads every statement of the script into `set`.
void ParseScript(Preprocessor& in, ResourceSet& set);

} // namespace rc
