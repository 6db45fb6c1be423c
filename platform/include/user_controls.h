// USER: the control classes STATIC, BUTTON, EDIT, LISTBOX and COMBOBOX: their styles, messages and
// notifications.
//
// Messages keep their 16-bit numbers (WM_USER based). Indices of list items travel as signed
// 16-bit values: -1 (0xFFFF in a wParam) means "none", "the end" or "all", as each message says.
// Notifications reach the parent as WM_COMMAND with the control's identifier in wParam and
// MAKELONG(control window, code) in lParam.
#pragma once

#include "wintypes.h"

// WM_CTLCOLOR: wParam is the drawing context, lParam MAKELONG(control window, kind); the answer
// is the brush to fill the background with, and the context's text colour is what the text is
// drawn in.
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// Scroll bars: WM_VSCROLL carries the code in wParam and MAKELONG(position, scroll bar window)
// in lParam.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// Static controls.
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_SIMPLE = 0x0B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_NOPREFIX = 0x80;

// Buttons.
constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_LEFTTEXT = 0x20;

constexpr UINT BM_GETCHECK = 0x0400; // WM_USER + 0
constexpr UINT BM_SETCHECK = 0x0401; // wParam: 0 unticked, 1 ticked, 2 indeterminate
constexpr UINT BM_GETSTATE = 0x0402; // the check state | BST_PUSHED | BST_FOCUS
constexpr UINT BM_SETSTATE = 0x0403; // wParam: nonzero shows the button pushed
constexpr UINT BM_SETSTYLE = 0x0404; // wParam: the new button style; lParam nonzero repaints

constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;

// Edit fields (single line).
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;

// EM_GETSEL answers MAKELONG(start, end); EM_SETSEL takes them in lParam the same way (an end of
// -1 is the end of the text; a start of -1 removes the selection and leaves the caret).
constexpr UINT EM_GETSEL = 0x0400;
constexpr UINT EM_SETSEL = 0x0401;
constexpr UINT EM_GETMODIFY = 0x0408;
constexpr UINT EM_SETMODIFY = 0x0409;
constexpr UINT EM_REPLACESEL = 0x0412; // lParam: the text that takes the selection's place
constexpr UINT EM_LIMITTEXT = 0x0415;  // wParam: the most characters; 0 for the default
constexpr UINT EM_SETREADONLY = 0x041F;
constexpr WORD EDIT_DEFAULT_LIMIT = 30000;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_HSCROLL = 0x0601;

// List boxes.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr UINT LB_ADDSTRING = 0x0401;    // lParam: text; answers its index
constexpr UINT LB_INSERTSTRING = 0x0402; // wParam: index, -1 for the end (never sorted)
constexpr UINT LB_DELETESTRING = 0x0403; // wParam: index; answers the count left
constexpr UINT LB_RESETCONTENT = 0x0405;
constexpr UINT LB_SETSEL = 0x0406;    // wParam: select or not; lParam: index, -1 for all
constexpr UINT LB_SETCURSEL = 0x0407; // single selection only; wParam -1 selects none
constexpr UINT LB_GETSEL = 0x0408;
constexpr UINT LB_GETCURSEL = 0x0409; // several selections: the caret item
constexpr UINT LB_GETTEXT = 0x040A;   // wParam: index; lParam: buffer (large enough)
constexpr UINT LB_GETTEXTLEN = 0x040B;
constexpr UINT LB_GETCOUNT = 0x040C;
constexpr UINT LB_SELECTSTRING = 0x040D; // wParam: search after this index (-1: all)
constexpr UINT LB_DIR = 0x040E;          // wParam: DDL_ flags; lParam: file spec
constexpr UINT LB_GETTOPINDEX = 0x040F;
constexpr UINT LB_FINDSTRING = 0x0410; // as LB_SELECTSTRING, without selecting
constexpr UINT LB_GETSELCOUNT = 0x0411;
constexpr UINT LB_GETSELITEMS = 0x0412; // wParam: room; lParam: int16_t indices, list order
constexpr UINT LB_SETTABSTOPS = 0x0413;
constexpr UINT LB_SETTOPINDEX = 0x0418;
constexpr UINT LB_SELITEMRANGE = 0x041C; // wParam: select; lParam MAKELONG(first, last)
constexpr UINT LB_SETCARETINDEX = 0x041F;
constexpr UINT LB_GETCARETINDEX = 0x0420;
constexpr UINT LB_FINDSTRINGEXACT = 0x0423;

constexpr WORD LBN_ERRSPACE = WORD(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// Combo boxes.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

constexpr UINT CB_GETEDITSEL = 0x0400;
constexpr UINT CB_LIMITTEXT = 0x0401; // wParam: the most characters of the edit part
constexpr UINT CB_SETEDITSEL = 0x0402;
constexpr UINT CB_ADDSTRING = 0x0403;
constexpr UINT CB_DELETESTRING = 0x0404;
constexpr UINT CB_DIR = 0x0405;
constexpr UINT CB_GETCOUNT = 0x0406;
constexpr UINT CB_GETCURSEL = 0x0407;
constexpr UINT CB_GETLBTEXT = 0x0408;
constexpr UINT CB_GETLBTEXTLEN = 0x0409;
constexpr UINT CB_INSERTSTRING = 0x040A;
constexpr UINT CB_RESETCONTENT = 0x040B;
constexpr UINT CB_FINDSTRING = 0x040C;
constexpr UINT CB_SELECTSTRING = 0x040D;
constexpr UINT CB_SETCURSEL = 0x040E;
constexpr UINT CB_SHOWDROPDOWN = 0x040F; // wParam: open (TRUE) or close
constexpr UINT CB_GETDROPPEDSTATE = 0x0417;
constexpr UINT CB_FINDSTRINGEXACT = 0x0418;

constexpr WORD CBN_ERRSPACE = WORD(-1);
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
