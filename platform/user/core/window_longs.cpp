// GetWindowLong, SetWindowLong and CallWindowProc.
//
// Window longs are pointer-sized on this platform, so that a procedure fits. A window's extra
// bytes are read and written sizeof(intptr_t) at a time, at any byte offset from 0 up to the
// class's cbWndExtra less that size; an offset outside them reads 0 and writes nothing.
#include "user.h"
#include "user/core/window_table.h"

#include <cstring>

namespace {

bool ExtraFits(const user::Window& window, int16_t index) {
    return index >= 0 && size_t(index) + sizeof(intptr_t) <= window.extra.size();
}

} // namespace

intptr_t GetWindowLong(HWND hwnd, int16_t index) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<intptr_t>(window->proc);
    case GWL_STYLE:
        return intptr_t(window->style);
    case GWL_ID:
        return intptr_t(window->id);
    }
    intptr_t value = 0;
    if (ExtraFits(*window, index))
        std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
}

// Returns the value before. A null procedure is refused (0 is returned, nothing changes): every
// message to the window would otherwise go nowhere.
intptr_t SetWindowLong(HWND hwnd, int16_t index, intptr_t value) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return 0;
    intptr_t before = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        if (!value)
            return 0;
        window->proc = reinterpret_cast<WNDPROC>(value);
        return before;
    case GWL_STYLE:
        window->style = DWORD(value);
        return before;
    case GWL_ID:
        window->id = uint16_t(value);
        return before;
    }
    if (!ExtraFits(*window, index))
        return 0;
    std::memcpy(window->extra.data() + index, &value, sizeof value);
    return before;
}

// Calls a window procedure (typically the one a subclass replaced); 0 for a null procedure.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
