// USER: menus, of which the program uses the system menu.
#pragma once

#include "wintypes.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;

constexpr UINT WM_INITMENUPOPUP = 0x0117;

// The wParam of WM_ENTERIDLE: which kind of modal loop is idle.
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr WPARAM MSGF_MENU = 2;

HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idNewItem, LPCSTR text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT idNewItem, LPCSTR text);
// Returns the item's previous state, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT idItem, UINT enable);
int16_t GetMenuItemCount(HMENU menu);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int16_t GetMenuString(HMENU menu, UINT id, LPSTR buffer, int16_t size, UINT flags);
