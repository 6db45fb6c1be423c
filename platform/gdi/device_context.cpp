// Device contexts: the colours and background mode of each, which a control draws its text with
// after its parent has answered WM_CTLCOLOR. A context lives for one paint (BeginPaint to
// EndPaint).
#include "gdi/device_context.h"

#include <optional>
#include <vector>

namespace gdi {

namespace {

constexpr uint16_t FirstDc = 0x4000;

// Slot i is HDC(FirstDc + i); a closed context leaves its slot for the next one.
std::vector<std::optional<ContextColors>>& Contexts() {
    static std::vector<std::optional<ContextColors>> contexts;
    return contexts;
}

} // namespace

HDC OpenContext(const ContextColors& colors) {
    auto& contexts = Contexts();
    for (size_t i = 0; i < contexts.size(); ++i) {
        if (!contexts[i]) {
            contexts[i] = colors;
            return HDC(uint16_t(FirstDc + i));
        }
    }
    contexts.push_back(colors);
    return HDC(uint16_t(FirstDc + contexts.size() - 1));
}

void CloseContext(HDC dc) {
    auto& contexts = Contexts();
    size_t slot = size_t(dc.value - FirstDc);
    if (dc.value >= FirstDc && slot < contexts.size())
        contexts[slot].reset();
}

ContextColors* ColorsOf(HDC dc) {
    auto& contexts = Contexts();
    size_t slot = size_t(dc.value - FirstDc);
    if (dc.value < FirstDc || slot >= contexts.size() || !contexts[slot])
        return nullptr;
    return &*contexts[slot];
}

void ResetContexts() {
    Contexts().clear();
}

} // namespace gdi

// Each returns the value before; 0 for a context that is not live.
COLORREF SetTextColor(HDC dc, COLORREF color) {
    gdi::ContextColors* context = gdi::ColorsOf(dc);
    if (!context)
        return 0;
    COLORREF before = context->text;
    context->text = color & 0x00FFFFFF;
    return before;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    gdi::ContextColors* context = gdi::ColorsOf(dc);
    if (!context)
        return 0;
    COLORREF before = context->back;
    context->back = color & 0x00FFFFFF;
    return before;
}

// TRANSPARENT or OPAQUE; anything else is refused (0).
int16_t SetBkMode(HDC dc, int16_t mode) {
    gdi::ContextColors* context = gdi::ColorsOf(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int16_t before = context->backMode;
    context->backMode = mode;
    return before;
}
