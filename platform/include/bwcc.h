// The dialog control library: dialogs of its own look, picture buttons, frames and lines, check
// boxes, and its message box. A program binds the four entry points by ordinal
// (BindModuleImports("BWCC", ...)); the window classes are there once the library is loaded.
//
// Classes:
//   "BorDlg"    the dialog class (a program derives its own class from it by registering a class
//               whose procedure hands what it leaves to BorDefDialogProc);
//   "BorBtn"    a push button showing pictures of the dialog's module: for the identifier n,
//               n + 1000 normal, n + 3000 pressed, n + 5000 focused, and n + 2000, n + 4000,
//               n + 6000 the low-resolution set. The normal set is drawn when its picture fits
//               the button; otherwise the low-resolution picture of the same state, when it fits;
//               a state without its own picture falls back to the normal one. Identifiers 1, 2 and
//               998 without pictures show the library's own OK, Cancel and Help faces; any other
//               button without a picture draws its caption in a frame. The mnemonic comes from
//               the caption ("&w"), whatever the picture shows;
//   "BorShade"  a decoration: style 1 a recessed frame, 2 a horizontal line, 3 a vertical line;
//   "BorCheck"  a check box, as the system's check box (BS_AUTOCHECKBOX toggles on a click).
#pragma once

#include "kernel.h"
#include "wintypes.h"

constexpr DWORD BORSHADE_FRAME = 0x0001;
constexpr DWORD BORSHADE_HLINE = 0x0002;
constexpr DWORD BORSHADE_VLINE = 0x0003;

// Picture numbers of a button with identifier n: n + offset.
constexpr int BORBTN_NORMAL = 1000;
constexpr int BORBTN_NORMAL_LOWRES = 2000;
constexpr int BORBTN_PRESSED = 3000;
constexpr int BORBTN_PRESSED_LOWRES = 4000;
constexpr int BORBTN_FOCUSED = 5000;
constexpr int BORBTN_FOCUSED_LOWRES = 6000;
// The button identifier that shows the library's own Help face.
constexpr int16_t BORBTN_IDHELP = 998;

// Ordinal 2: a modal dialog; the EndDialog code, or -1 when the dialog cannot be made.
int16_t BorDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
// Ordinal 4: a modeless dialog; 0 when it cannot be made. Without a dialog procedure the class
// named in the template gets every message, and no WM_INITDIALOG is sent.
HWND BorCreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
// Ordinal 9: a message box of the library's look; the button chosen (IDOK, IDCANCEL, IDYES,
// IDNO, ...).
int16_t BorMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Ordinal 6: the default procedure of the library's dialogs.
LRESULT BorDefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr uint16_t BWCC_ORDINAL_DIALOGBOX = 2;
constexpr uint16_t BWCC_ORDINAL_CREATEDIALOG = 4;
constexpr uint16_t BWCC_ORDINAL_DEFDIALOGPROC = 6;
constexpr uint16_t BWCC_ORDINAL_MESSAGEBOX = 9;

// The types of the bound entry points, for the program's import slots.
using BorDialogBoxProc = int16_t (*)(HINSTANCE, LPCSTR, HWND, DLGPROC);
using BorCreateDialogProc = HWND (*)(HINSTANCE, LPCSTR, HWND, DLGPROC);
using BorMessageBoxProc = int16_t (*)(HWND, LPCSTR, LPCSTR, UINT);
using BorDefDialogProcProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The library's export table by ordinal, ended by ordinal 0; found by name when it is loaded.
extern "C" const ModuleExport BWCC_EXPORTS[];
