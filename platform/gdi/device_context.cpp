// The colours and background mode of a device context: what a control draws its text with after
// its parent has answered WM_CTLCOLOR. A context lives for one paint (BeginPaint to EndPaint).
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

// Each returns the value before; 0 for a context that is not live.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    user::DeviceContext* context = user::ContextOf(dc);
    if (!context)
        return 0;
    COLORREF before = context->textColor;
    context->textColor = color & 0x00FFFFFF;
    return before;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    user::DeviceContext* context = user::ContextOf(dc);
    if (!context)
        return 0;
    COLORREF before = context->backColor;
    context->backColor = color & 0x00FFFFFF;
    return before;
}

// TRANSPARENT or OPAQUE; anything else is refused (0).
int16_t SetBkMode(HDC dc, int16_t mode) {
    user::DeviceContext* context = user::ContextOf(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int16_t before = context->backMode;
    context->backMode = mode;
    return before;
}
