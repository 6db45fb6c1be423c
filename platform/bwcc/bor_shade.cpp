// "BorShade": frames and dividing lines. A decoration: it takes no focus and has no mnemonic,
// and it draws only its lines, so that the controls it frames show through.
#include "bwcc.h"
#include "bwcc/bwcc_classes.h"

#include "user/window_manager.h"
#include "user/window_table.h"

namespace bwcc {

namespace {

void Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    user::Canvas* canvas = user::CanvasOf(dc);
    user::Window* window = user::Windows().find(hwnd);
    if (canvas && window) {
        RECT client;
        GetClientRect(hwnd, &client);
        int width = client.right - client.left;
        int height = client.bottom - client.top;
        screen::CellStyle line = user::FaceStyle();
        line.foreground = screen::Color::DarkGray;
        switch (window->style & 0x000F) {
        case BORSHADE_FRAME:
            canvas->frame(user::CellRect{0, 0, width, height}, user::FrameStyle::Sunken, line);
            break;
        case BORSHADE_HLINE:
            canvas->hline(0, 0, width, line);
            break;
        case BORSHADE_VLINE:
            canvas->vline(0, 0, height, line);
            break;
        }
    }
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT ShadeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace bwcc
