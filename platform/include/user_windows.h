// USER: window placement, visibility, input state, focus, painting, cursors and colours. Built on
// the window and queue core of user.h.
#pragma once

#include "wintypes.h"

// ShowWindow commands.
constexpr int16_t SW_HIDE = 0;
constexpr int16_t SW_SHOWNORMAL = 1;
constexpr int16_t SW_NORMAL = 1;
constexpr int16_t SW_SHOWMINIMIZED = 2;
constexpr int16_t SW_SHOWMAXIMIZED = 3;
constexpr int16_t SW_SHOWNOACTIVATE = 4;
constexpr int16_t SW_SHOW = 5;
constexpr int16_t SW_MINIMIZE = 6;
constexpr int16_t SW_SHOWMINNOACTIVE = 7;
constexpr int16_t SW_SHOWNA = 8;
constexpr int16_t SW_RESTORE = 9;

// Messages of the window manager beyond the core's.
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// The mouse wheel, to the window under the pointer: wParam is the distance as a signed 16-bit
// count (120 a notch, positive away from the user), lParam the pointer's screen cell. WPARAM has
// no high word here, so the distance takes all of it. DefWindowProc hands it to the parent.
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// WM_ACTIVATE: wParam is the kind; lParam holds the other window (low word) and whether the
// window is minimised (high word).
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_NCHITTEST answers. A window that answers HTTRANSPARENT lets the point through to what lies
// below it (its parent, or a sibling made before it).
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTBORDER = 18;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// Mouse key-state flags in wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// System colours.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr int16_t COLOR_SCROLLBAR = 0;
constexpr int16_t COLOR_BACKGROUND = 1;
constexpr int16_t COLOR_ACTIVECAPTION = 2;
constexpr int16_t COLOR_INACTIVECAPTION = 3;
constexpr int16_t COLOR_MENU = 4;
constexpr int16_t COLOR_WINDOW = 5;
constexpr int16_t COLOR_WINDOWFRAME = 6;
constexpr int16_t COLOR_MENUTEXT = 7;
constexpr int16_t COLOR_WINDOWTEXT = 8;
constexpr int16_t COLOR_CAPTIONTEXT = 9;
constexpr int16_t COLOR_ACTIVEBORDER = 10;
constexpr int16_t COLOR_INACTIVEBORDER = 11;
constexpr int16_t COLOR_APPWORKSPACE = 12;
constexpr int16_t COLOR_HIGHLIGHT = 13;
constexpr int16_t COLOR_HIGHLIGHTTEXT = 14;
constexpr int16_t COLOR_BTNFACE = 15;
constexpr int16_t COLOR_BTNSHADOW = 16;
constexpr int16_t COLOR_GRAYTEXT = 17;
constexpr int16_t COLOR_BTNTEXT = 18;

// Cursors and icons by number (MAKEINTRESOURCE form).
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

BOOL ShowWindow(HWND hwnd, int16_t command);
void UpdateWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
void MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
// Screen units are character cells.
void GetWindowRect(HWND hwnd, RECT* rect);
void GetClientRect(HWND hwnd, RECT* rect);
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
HWND GetDesktopWindow();
HWND WindowFromPoint(POINT point);

void SetWindowText(HWND hwnd, LPCSTR text);
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t size);
int16_t GetWindowTextLength(HWND hwnd);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
// Negative (high bit set) while the key is down; the low bit is its toggle.
int16_t GetKeyState(int16_t virtualKey);

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
void MessageBeep(UINT type);
COLORREF GetSysColor(int16_t index);
