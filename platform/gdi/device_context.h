// Device contexts as GDI keeps them: by handle, the colours and the background mode that text
// is drawn with. USER opens one for each paint (BeginPaint, WM_NCPAINT) and keeps what the paint
// draws on beside it; SetTextColor, SetBkColor and SetBkMode change what is kept here.
#pragma once

#include "gdi.h"

namespace gdi {

struct ContextColors {
    COLORREF text = 0;
    COLORREF back = 0;
    int16_t backMode = OPAQUE;
};

// A new context with these colours, live until CloseContext.
HDC OpenContext(const ContextColors& colors);
void CloseContext(HDC dc);
// The colours of a live context; null for any other handle.
ContextColors* ColorsOf(HDC dc);
// Drops every context (a fresh start of the platform).
void ResetContexts();

} // namespace gdi
