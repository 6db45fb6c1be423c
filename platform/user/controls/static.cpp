// The STATIC class: a text (or an icon) on the dialog face. It takes no input; WM_SETTEXT
// repaints it.
#include "user/controls/control_classes.h"
#include "user/controls/control_support.h"
#include "user/controls/static_layout.h"
#include "user/controls/text_room.h"
#include "user/core/resources.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

namespace user::controls {

namespace {

constexpr DWORD StaticKindMask = 0x0F;

// The window text is the name of the icon resource, looked up in the window's instance at each
// paint, so WM_SETTEXT can switch the picture. When the icon is not found, nothing is drawn and
// the blank face from OnPaint stays.
void PaintIcon(HWND hwnd, Canvas& canvas, screen::CellStyle style) {
    Window* window = Windows().find(hwnd);
    if (!window)
        return;
    const IconResource* icon = FindIcon(window->instance, window->text.c_str());
    if (!icon)
        return;
    for (int row = 0; row < icon->height; row++) {
        const char32_t* cells = icon->rows[row];
        const char* marks = icon->marks ? icon->marks[row] : nullptr;
        for (int col = 0; col < icon->width && cells[col]; col++) {
            screen::CellStyle cell = style;
            char mark = marks && marks[col] ? marks[col] : ' ';
            cell.underline = mark == '_';
            cell.bold = mark == '*';
            canvas.put(col, row, cells[col], cell);
            // The marks row may be shorter than the cells: at its terminator it is let go, so
            // later columns don't read past it. With marks "_" over three cells, column 0 is
            // underlined, column 1 meets the terminator and column 2 reads no mark.
            if (marks && !marks[col])
                marks = nullptr;
        }
    }
}

void PaintText(HWND hwnd, Canvas& canvas, DWORD style, screen::CellStyle look) {
    DWORD kind = style & StaticKindMask;
    Align align = kind == SS_CENTER ? Align::Center : kind == SS_RIGHT ? Align::Right : Align::Left;
    bool wrap = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
    int width = ClientWidth(hwnd);
    int height = ClientHeight(hwnd);
    ShownText shown = ParseMnemonic(WindowTextOf(hwnd), (style & SS_NOPREFIX) == 0);
    // Laid out after the mnemonic markers are taken out, so starts and lengths count the
    // characters as shown.
    std::vector<TextLine> lines = LayoutText(shown.text, width, align, wrap);
    for (size_t i = 0; i < lines.size() && int(i) < height; i++) {
        ShownText line{shown.text.substr(lines[i].start, lines[i].length), shown.mnemonic};
        DrawShownText(canvas, lines[i].x, int(i), line, int(lines[i].start), look, width);
    }
}

LRESULT OnPaint(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (Canvas* canvas = CanvasOf(dc)) {
        DWORD style = StyleOf(hwnd);
        screen::CellStyle look = IsWindowEnabled(hwnd) ? FaceStyle() : DisabledStyle();
        // The whole client area is blanked first, in the plain face style even when disabled, so
        // nothing of a longer earlier text remains.
        canvas->fill(CellRect{0, 0, ClientWidth(hwnd), ClientHeight(hwnd)}, U' ', FaceStyle());
        DWORD kind = style & StaticKindMask;
        if (kind == SS_ICON)
            PaintIcon(hwnd, *canvas, look);
        else if (kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
            PaintText(hwnd, *canvas, style, look);
    }
    // Pairs with BeginPaint even when there was no canvas to draw on.
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM lParam) {
    // The new text must be stored first, because WidenToText measures the text the window holds.
    DefWindowProc(hwnd, WM_SETTEXT, 0, lParam);
    // A longer text takes the free cells beside it, as the one it was made with did.
    WidenToText(hwnd, false);
    Repaint(hwnd);
    return TRUE;
}

} // namespace

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_SETTEXT:
        return OnSetText(hwnd, lParam);
    case WM_ENABLE:
        Repaint(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // CellsForText asks for this code too: it tells a static from a button, whose kinds use
        // the same low style bits.
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Clicks go through a label to what lies below it.
        return HTTRANSPARENT;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace user::controls
