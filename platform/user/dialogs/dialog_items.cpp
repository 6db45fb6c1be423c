// The controls of a dialog by identifier: GetDlgItem, GetDlgCtrlID, SetDlgItemText,
// GetDlgItemText, SendDlgItemMessage, CheckDlgButton and IsDlgButtonChecked.
#include "user.h"
#include "user/core/window_table.h"

// The dialog's control with the identifier, the first in template order; 0 when there is none.
// Identifiers are 16-bit: -1 is the same as 65535.
HWND GetDlgItem(HWND dialog, int16_t id) {
    user::Window* window = user::Windows().find(dialog);
    if (!window)
        return HWND();
    for (HWND child : window->children) {
        user::Window* control = user::Windows().find(child);
        if (control && control->id == uint16_t(id))
            return child;
    }
    return HWND();
}

// A child window's identifier; 0 for a top-level or invalid window.
int16_t GetDlgCtrlID(HWND hwnd) {
    user::Window* window = user::Windows().find(hwnd);
    return window && window->isChild() ? int16_t(window->id) : int16_t(0);
}

void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
    if (HWND control = GetDlgItem(dialog, id))
        SetWindowText(control, text ? text : "");
}

// The control's text cut to the buffer (size with the null); the length copied. An empty
// buffer text and 0 when there is no such control.
int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    return int16_t(
        SendMessage(control, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

// 0 when there is no such control.
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, int16_t id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0);
}

// 1 when checked, 2 when indeterminate, 0 otherwise (also when there is no such control).
UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
