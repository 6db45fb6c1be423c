// The control classes of the platform: STATIC, BUTTON, EDIT, LISTBOX and COMBOBOX. The user layer
// registers them when it sets up; the procedures are here for classes that build on them (the
// dialog control library's check box and picture button).
#pragma once

#include "user.h"

namespace user::controls {

// Registers the classes (a name already registered is left as it is) and forgets the state of
// controls from an earlier start of the platform.
void RegisterControlClasses();
// Registers the control classes when `name` is one of them and they are not there yet (the user
// layer asks when a lookup of a class misses). False for any other name.
bool EnsureControlClass(LPCSTR name);

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace user::controls

// The same, under the name the user layer's setup calls.
inline void RegisterControlClasses() {
    user::controls::RegisterControlClasses();
}
