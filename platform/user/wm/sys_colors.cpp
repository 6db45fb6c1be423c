// The system colours of the classic palette, the sixteen colours of the screen they come nearest
// to, and the styles of the classic look that the controls draw with.
#include "gdi/gdi_objects.h"
#include "user/wm/window_manager.h"

#include <array>

namespace user {

namespace {

// The text screen's sixteen colours as the classic palette gives them, in screen::Color order.
constexpr std::array<COLORREF, 16> ScreenColors = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
};

// By COLOR_ index: grey faces, a dark blue active caption, white fields, a teal desktop.
constexpr std::array<COLORREF, 19> SystemColors = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(192, 192, 192), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(255, 255, 255), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
};

int Channel(COLORREF color, int shift) {
    return int((color >> shift) & 0xFF);
}

screen::CellStyle Style(int16_t text, int16_t back) {
    screen::CellStyle style;
    style.foreground = NearestColor(GetSysColor(text));
    style.background = NearestColor(GetSysColor(back));
    return style;
}

} // namespace

bool BrushColor(HBRUSH brush, COLORREF* color) {
    // A system colour brush (COLOR_x + 1) is no object: it has the system colour's own.
    if (brush.value >= 1 && brush.value <= COLOR_BTNTEXT + 1) {
        *color = GetSysColor(int16_t(brush.value - 1));
        return true;
    }
    return gdi::SolidBrushColor(brush, color);
}

screen::Color NearestColor(COLORREF color) {
    size_t best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < ScreenColors.size(); ++i) {
        long distance = 0;
        for (int shift : {0, 8, 16}) {
            long d = Channel(color, shift) - Channel(ScreenColors[i], shift);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return screen::Color(best);
}

screen::CellStyle FaceStyle() {
    return Style(COLOR_BTNTEXT, COLOR_BTNFACE);
}
screen::CellStyle DisabledStyle() {
    return Style(COLOR_GRAYTEXT, COLOR_BTNFACE);
}
screen::CellStyle HighlightStyle() {
    return Style(COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT);
}
screen::CellStyle FieldStyle() {
    return Style(COLOR_WINDOWTEXT, COLOR_WINDOW);
}
screen::CellStyle DesktopStyle() {
    return Style(COLOR_WINDOWTEXT, COLOR_BACKGROUND);
}

} // namespace user

// A system colour of the classic palette; black for an index that names none.
COLORREF GetSysColor(int16_t index) {
    if (index < 0 || size_t(index) >= user::SystemColors.size())
        return RGB(0, 0, 0);
    return user::SystemColors[size_t(index)];
}
