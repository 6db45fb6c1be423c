// DefWindowProc: what a window does with a message its procedure leaves alone.
#include "user.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <cstring>

// WM_CLOSE destroys the window; WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH work on its text;
// WM_QUERYENDSESSION agrees to the end of the session (TRUE). Everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return 0;
    LRESULT result = 0;
    if (user::DefWindowManagerProc(hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        window->text = text ? text : "";
        return TRUE;
    }
    case WM_GETTEXT: {
        // wParam is the buffer's size, the null included.
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        size_t length = std::min(window->text.size(), size_t(wParam) - 1);
        std::memcpy(buffer, window->text.data(), length);
        buffer[length] = '\0';
        return LRESULT(length);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(window->text.size());
    case WM_QUERYENDSESSION:
        return TRUE;
    }
    return 0;
}
