// The message box: one core behind USER's MessageBox and the control library's. A message box is
// an ordinary modal dialog, built from a template made for its text and buttons, with its own
// dialog procedure.
#pragma once

#include "user.h"

#include <string>
#include <vector>

namespace user {

// The window classes a message box is made of.
struct MessageBoxLook {
    const char* dialogClass; // null: the standard dialog class
    const char* buttonClass;
};

constexpr MessageBoxLook PlainLook{nullptr, "BUTTON"};

// Runs the box and returns the identifier of the button chosen (IDOK, IDCANCEL, IDYES, IDNO,
// IDABORT, IDRETRY, IDIGNORE), or 0 when the box cannot be made.
int16_t RunMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type,
                      const MessageBoxLook& look);

// The lines of a message: broken at "\r\n", "\r" and "\n", then wrapped at spaces to `width`
// cells (a word longer than that is cut).
std::vector<std::string> MessageLines(const std::string& text, int width);

} // namespace user
