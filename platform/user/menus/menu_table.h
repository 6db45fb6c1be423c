// Menus: lists of items, each a command with its text and state, or a separator. The program
// uses the system menu of its main window; every window with WS_SYSMENU gets its own copy of the
// classic system menu when it first asks for it.
#pragma once

#include "user.h"

#include <string>
#include <vector>

namespace user {

struct MenuItem {
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR
    std::string text;
    bool separator() const { return flags & MF_SEPARATOR; }
    bool refused() const { return flags & (MF_GRAYED | MF_DISABLED); }
};

struct Menu {
    HMENU handle;
    HWND systemMenuOf; // the window whose system menu this is
    std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU menu);
// The window's system menu if it has asked for it (0 otherwise).
HMENU SystemMenuIfMade(HWND hwnd);
// Drops the system menu of a window that is gone.
void ForgetSystemMenu(HWND hwnd);

} // namespace user
