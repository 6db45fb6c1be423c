// The library's window classes, registered when the library loads and again whenever an entry
// point finds them gone (a fresh start of the platform forgets every class).
#pragma once

#include "user.h"

namespace bwcc {

void EnsureClasses();

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PictureButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ShadeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CheckBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace bwcc
