// The window manager's own state, shared by its files (geometry, z-order, focus, compositor,
// input router, menus). Nothing outside the window manager includes this.
#pragma once

#include "gdi.h"
#include "screen/cell_grid.h"
#include "user.h"
#include "user/core/window_table.h"
#include "user/wm/canvas.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace user {

// What a device context draws on: handed out by BeginPaint (client area) or for WM_NCPAINT
// (whole window). Its colours are GDI's (gdi/device_context.h), under the same handle.
struct DeviceContext {
    HWND hwnd;
    Canvas canvas;
};

// The last button press, for timing double clicks.
struct LastPress {
    bool valid = false;
    HWND hwnd;
    UINT button = 0; // WM_LBUTTONDOWN or WM_RBUTTONDOWN
    bool nonClient = false;
    int x = 0;
    int y = 0;
    DWORD time = 0;
};

// A key whose key-down went out and whose key-up is still to come.
struct PendingKeyUp {
    HWND hwnd;
    UINT message = 0; // WM_KEYUP or WM_SYSKEYUP
    WPARAM virtualKey = 0;
    LPARAM lParam = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    DWORD downAt = 0; // the screen's clock when the key went down
};

// How long a key stays down for a program that only peeks (a command's loop): long enough for a
// modal loop's idle message to see a key held, short enough for Space to press Cancel at once.
constexpr DWORD KeyHoldMs = 20;

struct WindowManagerState {
    std::vector<HWND> zOrder; // top-level windows, bottom first
    std::vector<HWND> icons;  // minimised windows, in the order of their icons
    std::vector<HWND> modal;  // dialogs whose modal loops run, innermost last
    HWND focus;
    HWND active;
    HWND capture;
    HWND desktop;

    screen::CellGrid picture;
    bool dirty = true;
    bool composing = false;
    bool composedOnce = false;
    DWORD lastCompose = 0;

    std::unordered_map<uint16_t, DeviceContext> contexts; // by HDC

    LastPress lastPress;
    std::optional<PendingKeyUp> keyUp;
    bool polling = false;

    HCURSOR cursor;
    bool attached = false;
    // The host ends the session and a window refused (end_session.cpp).
    bool sessionEnding = false;
};

WindowManagerState& Wm();

Window* Find(HWND hwnd);
bool HasFrame(const Window& window);
bool HasCaption(const Window& window);
bool IsMinimized(const Window& window);
// The cell of a minimised window's icon on the screen; empty when it has none.
CellRect IconRect(HWND hwnd);
int ScreenWidth();
int ScreenHeight();

// The window under a screen cell, as the mouse finds it: the topmost visible top-level window
// (or icon) there, then its deepest child there, passing by windows that answer WM_NCHITTEST
// with HTTRANSPARENT. `hitCode` gets the answer of the window found (HTNOWHERE for none).
HWND WindowAt(int x, int y, LRESULT* hitCode);
// A top-level window placed so that it stays on the screen where it fits.
void KeepOnScreen(Window& window);

// Z-order: brings a top-level window (and the windows it owns, above it) to the top.
void BringToTop(HWND hwnd);
// The window that becomes active when `leaving` goes away: its owner when that can take it,
// else the topmost visible, enabled, not minimised top-level window; else a minimised one.
HWND NextActiveCandidate(HWND leaving);
void Activate(HWND hwnd, WPARAM how);
// Moves the focus away from a window and its children that are hidden, disabled or destroyed.
void DropFocusFrom(HWND hwnd);

// The non-client part: drawn for WM_NCPAINT, and what a point in it is for WM_NCHITTEST.
void DrawNonClient(HWND hwnd, Canvas& canvas);
LRESULT HitTestNonClient(HWND hwnd, int x, int y);

// Device contexts.
HDC OpenContext(HWND hwnd, const Canvas& canvas);
void CloseContext(HDC dc);
DeviceContext* ContextOf(HDC dc);

// Composition.
void Compose();
// The idle hook of the queue: composes when something changed, at most every RedrawInterval
// milliseconds unless the program is about to wait.
void ComposeWhenIdle();
constexpr DWORD RedrawInterval = 50;

// Attaches the input router and the idle hook to the queue, unless a test put its own there.
void AttachToQueue();

// The system menu, the keyboard move and the move by the caption, each with its own loop.
void RunSystemMenu(HWND hwnd, bool byMouse);
void RunKeyboardMove(HWND hwnd);
void RunMouseMove(HWND hwnd, POINT start);
void ResetMenus();

// Ends the session when every top-level window agrees; otherwise makes the program stop what it
// is doing, so that the session ends when the program next waits (end_session.cpp).
void EndSession();

} // namespace user
