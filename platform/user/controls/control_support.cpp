/*
 * Small helpers shared by the control procedures, which use them to read a window's style, size
 * and text, ask for a repaint, notify the parent and draw labels. They keep no state of their own.
 */
#include "user/controls/control_support.h"

#include "user/core/keyboard.h"
#include "user/core/window_table.h"

namespace user::controls {

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

int16_t IdOf(HWND hwnd) {
    return int16_t(GetWindowLong(hwnd, GWL_ID));
}

// Without a target the parent is told, and without a parent nothing is sent. The call returns only
// after the receiver has handled the message.
void Notify(HWND control, WORD code, HWND target) {
    if (!target)
        target = GetParent(control);
    if (!target)
        return;
    SendMessage(target, WM_COMMAND, WPARAM(IdOf(control)), LPARAM(MAKELONG(control, code)));
}

void Repaint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

int ClientWidth(HWND hwnd) {
    RECT rect;
    GetClientRect(hwnd, &rect);
    return rect.right - rect.left;
}

int ClientHeight(HWND hwnd) {
    RECT rect;
    GetClientRect(hwnd, &rect);
    return rect.bottom - rect.top;
}

bool ShiftDown() {
    return Keyboard().isDown(VK_SHIFT);
}
bool ControlDown() {
    return Keyboard().isDown(VK_CONTROL);
}

// A negative maxWidth means no limit; the result is the number of cells written.
int DrawShownText(Canvas& canvas, int x, int y, const ShownText& line, int mnemonicOffset,
                  screen::CellStyle style, int maxWidth) {
    int written = 0;
    for (size_t i = 0; i < line.text.size(); i++) {
        if (maxWidth >= 0 && written >= maxWidth)
            break;
        screen::CellStyle cell = style;
        // The offset maps a padded text back to the positions mnemonic counts in.
        if (int(i) + mnemonicOffset == line.mnemonic)
            cell.underline = true;
        canvas.put(x + written, y, AnsiToUnicode(static_cast<unsigned char>(line.text[i])), cell);
        written++;
    }
    return written;
}

std::string WindowTextOf(HWND hwnd) {
    Window* window = Windows().find(hwnd);
    return window ? window->text : std::string();
}

} // namespace user::controls
