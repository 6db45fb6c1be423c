// The window manager: where windows are on the screen, which one is on top, which has the focus,
// how the screen picture is composed, and how the user's input becomes messages. Internal to the
// platform; the program sees it through user_windows.h.
//
// Geometry. A window's rect (Window::x, y, width, height) is in cells, relative to its parent's
// client area for a child, to the screen for a top-level window. The client area of a top-level
// window with a caption or a frame is the rect less one row above (the caption bar, or the top
// edge) and one row below (the bottom edge); the left and right edges are drawn over the client
// area's outermost columns, so that a dialog as wide as the terminal still fits it. Children have
// no non-client area except a WS_BORDER frame drawn on their own outermost cells.
//
// Painting. The whole picture is composed afresh from the desktop up, top-level windows bottom
// to top and each window's children after it, clipped to their parents: first the window
// manager draws the non-client part, then the window is sent WM_PAINT and draws its client area
// through BeginPaint/EndPaint and CanvasOf(hdc). DefWindowProc's WM_PAINT fills the client area
// with the class background. Composing happens when the queue runs dry (at a bounded rate while
// a command keeps the queue busy), and at once for UpdateWindow.
#pragma once

#include "screen/cell_grid.h"
#include "user/canvas.h"
#include "user.h"

namespace user {

CellRect WindowRectOnScreen(HWND hwnd);
CellRect ClientRectOnScreen(HWND hwnd);

// Something changed that the screen must show: the next compose happens at the next idle.
void RequestRedraw();
// Compose and present now.
void RedrawNow();

// The canvas of a paint in progress (BeginPaint's HDC); null for any other value.
Canvas* CanvasOf(HDC dc);

// Styles of the classic look, for controls to draw with.
screen::CellStyle FaceStyle();          // grey dialog face, black text
screen::CellStyle DisabledStyle();      // grey text on the face
screen::CellStyle HighlightStyle();     // selected item
screen::CellStyle FieldStyle();         // edit fields and list interiors
screen::Color NearestColor(COLORREF color);

// Whether the window and every ancestor is visible and enabled; disabled trees and windows
// below a modal dialog get no input.
bool IsReallyVisible(HWND hwnd);
bool IsReallyEnabled(HWND hwnd);

} // namespace user
