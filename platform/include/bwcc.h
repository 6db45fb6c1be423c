// The dialog control library: dialogs of its own look, picture buttons, frames and lines, check
// boxes, and its message box. A program binds the four entry points of bwcc_exports.h by ordinal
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

// The entry points, as bwcc_exports.h lists them.
#define BWCC_EXPORT(ordinal, name, role, result, parameters) result name parameters;
#include "bwcc_exports.h"

// The library's export table by ordinal, ended by ordinal 0; found by name when it is loaded.
extern "C" const ModuleExport BWCC_EXPORTS[];
