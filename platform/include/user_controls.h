// USER: the control classes STATIC, BUTTON, EDIT, LISTBOX and COMBOBOX: their styles, messages and
// notifications.
#pragma once

#include "wintypes.h"

// WM_CTLCOLOR: the control kind in the high word of lParam.
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;
