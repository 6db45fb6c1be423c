// GDI: the brushes and text colours that the lists are drawn with.
#pragma once

#include "user_windows.h"
#include "wintypes.h"

using HGDIOBJ = HBRUSH;

constexpr int16_t TRANSPARENT = 1;
constexpr int16_t OPAQUE = 2;

HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int16_t SetBkMode(HDC dc, int16_t mode);
