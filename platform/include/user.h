// USER services of the windowing system: window classes, windows, window procedures and the
// message queue. Dialogs, controls, menus and the screen are built on this core.
#pragma once

#include "wintypes.h"

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// The three system key messages sit 4 above their plain twins: 0x0100 + 4 is WM_SYSKEYDOWN, 0x0102
// + 4 is WM_SYSCHAR.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
// Control classes number their own messages from here, so numbers repeat between classes: 0x0401
// is BM_SETCHECK to a button, EM_SETSEL to an edit field and LB_ADDSTRING to a list box. Such a
// message has meaning only together with the class of the window it is sent to.
constexpr UINT WM_USER = 0x0400;

// Virtual keys: the wParam of WM_KEYDOWN and its kin.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70; // to VK_F12 = 0x7B
// Key Fn is VK_F1 + n - 1, here 0x70 + 9.
constexpr UINT VK_F10 = 0x79;
// Letters and digits are their own upper-case characters ('A', '0').

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
// Both bits of WS_BORDER | WS_DLGFRAME, so a nonzero (style & WS_CAPTION) may be a plain border;
// compare the masked value with WS_CAPTION itself.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP: a control in a dialog reads it as the start of a group, a framed
// window as its minimize box.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;

// The lowest 16-bit value, -32768, which therefore cannot serve as a real coordinate or size.
constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);

// Window classes.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int16_t cbClsExtra = 0;
    int16_t cbWndExtra = 0;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};
BOOL RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);

// Windows.
struct CREATESTRUCT {
    // The members run in exactly the reverse order of CreateWindow's parameters, so height comes
    // before width and y before x; a positional initializer must follow that order.
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy = 0;
    int16_t cx = 0;
    int16_t y = 0;
    int16_t x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
};
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window longs: the procedure and the words a class reserves.
constexpr int16_t GWL_WNDPROC = -4;
constexpr int16_t GWL_STYLE = -16;
constexpr int16_t GWL_ID = -12;
// Negative indices name the system's own values, leaving 0 and up for the cbWndExtra bytes of the
// class. The value is pointer-sized so that a window procedure fits in it.
intptr_t GetWindowLong(HWND hwnd, int16_t index);
// Gives back the former value; code that replaces GWL_WNDPROC keeps it and hands unhandled
// messages to it through CallWindowProc.
intptr_t SetWindowLong(HWND hwnd, int16_t index, intptr_t value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Messages and the queue.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so anything lParam points at must outlive the call;
// SendMessage waits for the answer.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);
// FALSE for WM_QUIT, which ends the usual message loop. A first and last of 0 let all messages
// through.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Does not wait for a message. WM_QUIT counts as a message found, so a peeking loop has to test
// for it itself.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
// Goes before DispatchMessage in the loop: it queues the WM_CHAR that a WM_KEYDOWN stands for and
// leaves the key message unchanged.
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract tick counts as DWORDs instead
// of comparing them: 0x00000010 - 0xFFFFFFF0 is still 32.
DWORD GetTickCount();

#include "user_controls.h"
#include "user_dialogs.h"
#include "user_help.h"
#include "user_menus.h"
#include "user_windows.h"
