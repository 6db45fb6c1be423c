// "BorBtn": push buttons that show pictures. The button's behaviour (clicks, Space, the
// default style, BN_CLICKED) is the system's push button; only the face is the library's own.
#include "bwcc.h"
#include "bwcc/bwcc_classes.h"

#include "user/controls/control_classes.h"
#include "user/core/mnemonic.h"
#include "user/core/resources.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <string>

namespace bwcc {

namespace {

struct Face {
    bool pushed = false;
    bool focused = false;
    bool isDefault = false;
    bool enabled = true;
};

bool Fits(const user::Picture* picture, int width, int height) {
    return picture && picture->width <= width && picture->height <= height;
}

// The picture of a state: the normal set when it fits, else the low-resolution one; a state
// without a picture of its own shows the normal state's.
// `ownState` tells whether the picture is the state's own.
const user::Picture* PictureFor(HINSTANCE instance, int id, int stateOffset, int width, int height,
                                bool* ownState) {
    for (int offset : {stateOffset, BORBTN_NORMAL}) {
        *ownState = offset == stateOffset;
        if (const user::Picture* picture = user::FindPicture(instance, id + offset);
            Fits(picture, width, height))
            return picture;
        if (const user::Picture* low = user::FindPicture(instance, id + offset + 1000);
            Fits(low, width, height))
            return low;
    }
    return nullptr;
}

screen::CellStyle TextStyle(const Face& face) {
    screen::CellStyle style = face.enabled ? user::FaceStyle() : user::DisabledStyle();
    if (face.focused && face.enabled)
        style = user::HighlightStyle();
    if (face.pushed)
        style.reverse = !style.reverse;
    return style;
}

void DrawPicture(user::Canvas& canvas, const user::Picture& picture, bool ownState, int width,
                 int height, const Face& face) {
    int left = (width - picture.width) / 2;
    int top = (height - picture.height) / 2;
    screen::CellStyle base = face.enabled ? user::FaceStyle() : user::DisabledStyle();
    // A picture without a pressed state of its own shows the press by reversing.
    base.reverse = face.pushed && !ownState;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            screen::CellStyle style = base;
            char mark = picture.marks[y][x];
            style.underline = mark == '_';
            style.bold = mark == '*' || (face.isDefault && face.focused);
            canvas.put(left + x, top + y, picture.rows[y][x], style);
        }
    }
}

// A face in text: the label in a raised frame when there are three rows, between brackets
// otherwise; the default button's frame is double, its brackets doubled.
void DrawLabel(user::Canvas& canvas, const std::string& label, int mnemonicAt, char32_t glyph,
               int width, int height, const Face& face) {
    screen::CellStyle text = TextStyle(face);
    screen::CellStyle frame = face.enabled ? user::FaceStyle() : user::DisabledStyle();
    int labelWidth = int(label.size()) + (glyph ? 2 : 0);
    int row = height / 2;
    if (height >= 3) {
        user::FrameStyle style = face.pushed      ? user::FrameStyle::Sunken
                                 : face.isDefault ? user::FrameStyle::Double
                                                  : user::FrameStyle::Raised;
        canvas.frame(user::CellRect{0, 0, width, height}, style, frame);
    } else if (width >= labelWidth + 4) {
        canvas.text(0, row, face.isDefault ? "<" : "[", frame);
        canvas.text(width - 1, row, face.isDefault ? ">" : "]", frame);
    }
    int x = std::max(0, (width - labelWidth) / 2);
    if (glyph) {
        canvas.put(x, row, glyph, text);
        canvas.put(x + 1, row, U' ', text);
        x += 2;
    }
    int written = canvas.text(x, row, label, text, std::max(0, width - x));
    if (mnemonicAt >= 0 && mnemonicAt < written) {
        screen::CellStyle underlined = text;
        underlined.underline = true;
        canvas.text(x + mnemonicAt, row, label.substr(size_t(mnemonicAt), 1), underlined);
    }
}

// The library's own faces for OK, Cancel and Help; the caption's mnemonic is underlined where
// the face has that letter.
bool DrawOwnFace(user::Canvas& canvas, int id, const std::string& caption, int width, int height,
                 const Face& face) {
    const char* label = nullptr;
    char32_t glyph = 0;
    switch (id) {
    case IDOK:
        label = "OK";
        glyph = U'✓';
        break;
    case IDCANCEL:
        label = "Cancel";
        glyph = U'✗';
        break;
    case BORBTN_IDHELP:
        label = "Help";
        glyph = U'?';
        break;
    default:
        return false;
    }
    std::string text = label;
    int mnemonicAt = -1;
    if (char wanted = user::MnemonicOf(caption)) {
        for (size_t i = 0; i < text.size() && mnemonicAt < 0; ++i) {
            if (user::FoldMnemonic(text[i]) == wanted)
                mnemonicAt = int(i);
        }
    }
    DrawLabel(canvas, text, mnemonicAt, glyph, width, height, face);
    return true;
}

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
        LRESULT state = user::controls::ButtonWndProc(hwnd, BM_GETSTATE, 0, 0);
        Face face;
        face.pushed = (state & BST_PUSHED) != 0;
        face.focused = GetFocus() == hwnd;
        face.isDefault = (window->style & 0x000F) == BS_DEFPUSHBUTTON;
        face.enabled = (window->style & WS_DISABLED) == 0;
        canvas->fill(user::CellRect{0, 0, width, height}, U' ', user::FaceStyle());

        int id = window->id;
        int stateOffset = face.pushed    ? BORBTN_PRESSED
                          : face.focused ? BORBTN_FOCUSED
                                         : BORBTN_NORMAL;
        bool ownState = false;
        if (const user::Picture* picture =
                PictureFor(window->instance, id, stateOffset, width, height, &ownState)) {
            DrawPicture(*canvas, *picture, ownState, width, height, face);
        } else if (!DrawOwnFace(*canvas, id, window->text, width, height, face)) {
            user::ShownText shown = user::ParseMnemonic(window->text);
            DrawLabel(*canvas, shown.text, shown.mnemonic, 0, width, height, face);
        }
    }
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT PictureButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint(hwnd);
        return 0;
    }
    return user::controls::ButtonWndProc(hwnd, message, wParam, lParam);
}

} // namespace bwcc
