// The window manager: where windows are on the screen, which one is on top, which has the focus,
// how the screen picture is composed, and how the user's input becomes messages. Internal to the
// platform; the program sees it through user_windows.h.
//
// Geometry. A window's rect (Window::x, y, width, height) is in cells, relative to its parent's
// client area for a child, to the screen for a top-level window. The client area of a top-level
// window with a caption or a frame is the rect less one row above (the caption bar, or the top
// edge) and one row below (the bottom edge); the left and right edges are drawn over the client
// area's outermost columns, so that a dialog as wide as the terminal still fits it. A top-level
// window is framed when it has WS_BORDER or WS_DLGFRAME (WS_CAPTION holds both), or when it is
// neither a popup nor a child (an overlapped window always has its caption). Children have a
// non-client area only for WS_BORDER (a frame on their outermost cells) and WS_VSCROLL (the
// rightmost column inside the frame, where the control draws its scroll bar).
//
// Painting. The whole picture is composed afresh from the desktop up, top-level windows bottom
// to top and each window's children after it in the order they were made, clipped to their
// parents: each window is sent WM_PAINT and draws its client area through BeginPaint/EndPaint and
// CanvasOf(hdc) (BeginPaint first fills the client area with the class background: a null
// background is the dialog face); then its children; then it is sent WM_NCPAINT with an HDC in
// wParam whose canvas covers the whole window rect, and DefWindowProc draws the frame and caption
// there (a control that draws a scroll bar calls DefWindowProc first, then draws it). Composing
// happens when the program waits for input, at a bounded rate while a command keeps the queue
// busy with PeekMessage, and at once for UpdateWindow and RedrawNow. Minimised top-level windows
// are icons on the desktop's bottom row.
#pragma once

#include "gdi.h"
#include "screen/cell_grid.h"
#include "user.h"
#include "user/wm/canvas.h"

#include <vector>

namespace user {

CellRect WindowRectOnScreen(HWND hwnd);
CellRect ClientRectOnScreen(HWND hwnd);
// The screen area the window's client area may draw on: its client area clipped to every
// ancestor's client area and the screen.
CellRect ClientClipOnScreen(HWND hwnd);

// Something changed that the screen must show: the next compose happens at the next idle.
void RequestRedraw();
// Compose and present now.
void RedrawNow();
// The picture as last composed (what the screen was last given).
const screen::CellGrid& ComposedPicture();

// The canvas of a paint in progress (BeginPaint's HDC, or WM_NCPAINT's); null for any other value.
Canvas* CanvasOf(HDC dc);
// The colours a control draws with after WM_CTLCOLOR: the DC's text colour, and its background
// colour (the brush's colour when the background mode is TRANSPARENT).
screen::CellStyle StyleOfDc(HDC dc, HBRUSH background);
// The colour of a brush: a solid brush, or a system colour brush (COLOR_x + 1). False for none.
bool BrushColor(HBRUSH brush, COLORREF* color);

// Styles of the classic look, for controls to draw with.
screen::CellStyle FaceStyle();      // grey dialog face, black text
screen::CellStyle DisabledStyle();  // grey text on the face
screen::CellStyle HighlightStyle(); // selected item
screen::CellStyle FieldStyle();     // edit fields and list interiors
screen::CellStyle DesktopStyle();   // behind every window
screen::Color NearestColor(COLORREF color);

// Whether the window and every ancestor is visible and enabled; disabled trees and windows
// below a modal dialog get no input.
// A bordered child under three rows high keeps its rows for its text (an edit field of the usual
// 12 dialog units is one or two rows): its border is then only its two side columns.
inline bool BorderOnSidesOnly(int height) { return height < 3; }

bool IsReallyVisible(HWND hwnd);
bool IsReallyEnabled(HWND hwnd);

// The top-level window a window belongs to (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
// The desktop window if GetDesktopWindow has made it, else 0.
HWND DesktopIfMade();
// Top-level windows from the bottom of the z-order to the top.
const std::vector<HWND>& ZOrder();

// A modal loop runs for this dialog: while it is shown and enabled, windows below it in the
// z-order (and not owned by it) take no input. Modal loops nest; End takes the dialog off.
void BeginModal(HWND dialog);
void EndModal(HWND dialog);
// Whether input may reach the window: it is really visible and enabled, and no modal dialog
// stands above its top-level window.
bool AcceptsInput(HWND hwnd);

// Called by the window core: a window was made (after WM_CREATE); a window's destruction starts
// (before WM_DESTROY: it is hidden, the focus and activation move away); it is gone.
void WindowCreated(HWND hwnd);
void WindowDestroying(HWND hwnd);
void WindowReleased(HWND hwnd);

// DefWindowProc's part for the window manager's messages (painting, activation, system commands,
// system keys, non-client mouse). True when it took the message, with its answer in `result`.
bool DefWindowManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The lines one notch of the mouse wheel scrolls (WM_MOUSEWHEEL carries 120 a notch).
constexpr int WheelLines = 3;
constexpr int WheelNotch = 120;

// The clock of the screen in milliseconds (a memory screen's fake clock, the host's elsewhere).
DWORD ScreenTime();

// The host is ending the session and the program has not agreed yet (end_session.cpp): no input
// counts any more, and nothing waits for the user. Dialogs and message boxes asked for meanwhile
// are not made; they answer as cancelled.
bool SessionEnding();

// Forgets every state of the window manager (part of UserResetState).
void ResetWindowManager();

} // namespace user
