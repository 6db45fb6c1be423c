// The BUTTON class: push buttons (the default one marked), check boxes, radio buttons and group
// boxes. A click is a press and a release inside the button; Space presses it while it is held.
#include "user/controls/control_classes.h"
#include "user/controls/control_support.h"
#include "user/wm/window_manager.h"

namespace user::controls {

namespace {

// The low four bits hold one kind number, not separate flags, so a kind is compared for equality
// after masking. Bits above them, such as BS_LEFTTEXT, are tested on the whole style.
constexpr DWORD ButtonKindMask = 0x0F;

// What is drawn and what is held are kept apart: pushed is the look, while mouseDown and spaceDown
// record the input behind it. Dragging the pointer off the button clears pushed but leaves
// mouseDown set, so dragging back presses it again.
struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool mouseDown = false; // the left button went down on it and is still held
    bool spaceDown = false;
};

ControlStates<ButtonState>& States() {
    static ControlStates<ButtonState> states;
    return states;
}

// The kind is read from the window style on every call and never cached, so a change made by
// BM_SETSTYLE counts from the next message on.
DWORD KindOf(HWND hwnd) {
    return StyleOf(hwnd) & ButtonKindMask;
}

bool IsPushKind(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}
bool IsCheckKind(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// Mouse moves call this again and again during a drag; the early return means a repaint happens
// only when the pointer crosses the edge.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed == pushed)
        return;
    state.pushed = pushed;
    Repaint(hwnd);
}

// The automatic kinds change their own check before the parent hears of the click.
void Click(HWND hwnd, ButtonState& state) {
    // BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON keep their check here; their parent changes it
    // with BM_SETCHECK. BS_AUTO3STATE steps 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0.
    DWORD kind = KindOf(hwnd);
    if (kind == BS_AUTOCHECKBOX)
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    else if (kind == BS_AUTO3STATE)
        state.check = (state.check + 1) % 3;
    else if (kind == BS_AUTORADIOBUTTON)
        state.check = BST_CHECKED;
    Repaint(hwnd);
    // The parent's handler runs inside this call and may do anything to the button, so it stays
    // the last step and state is not touched after it.
    Notify(hwnd, BN_CLICKED);
}

// Capture delivers positions beyond every side, hence the tests against zero as well. The far
// edges are exclusive: a width of 10 accepts x from 0 to 9.
bool Inside(HWND hwnd, LPARAM lParam) {
    int x = MouseX(lParam);
    int y = MouseY(lParam);
    return x >= 0 && y >= 0 && x < ClientWidth(hwnd) && y < ClientHeight(hwnd);
}

// --- drawing -----------------------------------------------------------------------------

screen::CellStyle LabelStyle(HWND hwnd, const ButtonState& state) {
    // Being disabled outranks having the focus.
    if (!IsWindowEnabled(hwnd))
        return DisabledStyle();
    return state.focused ? HighlightStyle() : FaceStyle();
}

void PaintPush(HWND hwnd, Canvas& canvas, const ButtonState& state) {
    int width = ClientWidth(hwnd);
    int height = ClientHeight(hwnd);
    bool isDefault = KindOf(hwnd) == BS_DEFPUSHBUTTON;
    ShownText label = ParseMnemonic(WindowTextOf(hwnd));
    screen::CellStyle face = FaceStyle();
    int row = height / 2;
    // A frame costs one column on each side; the one-row form costs two, a marker and a blank. A
    // width of 10 leaves 8 or 6 cells for the label.
    int room = height >= 3 ? width - 2 : width - 4;
    int textWidth = std::min(int(label.text.size()), std::max(0, room));
    // The label is centred and moves one cell right while pressed: "OK" in a width of 10 starts at
    // column 4, or 5 when pressed.
    int x = (width - textWidth) / 2 + (state.pushed ? 1 : 0);
    if (height >= 3) {
        FrameStyle frame = state.pushed ? FrameStyle::Sunken
                           : isDefault  ? FrameStyle::Double
                                        : FrameStyle::Raised;
        canvas.frame(CellRect{0, 0, width, height}, frame, face);
    } else {
        // One row: "< OK >", the default button "» OK «", pressed as a reversed face.
        screen::CellStyle ends = face;
        ends.reverse = state.pushed;
        canvas.put(0, row, isDefault ? U'»' : U'<', ends);
        canvas.put(width - 1, row, isDefault ? U'«' : U'>', ends);
    }
    screen::CellStyle text = LabelStyle(hwnd, state);
    if (state.pushed)
        text.reverse = true;
    DrawShownText(canvas, x, row, label, 0, text, textWidth);
}

void PaintCheck(HWND hwnd, Canvas& canvas, const ButtonState& state, DWORD kind) {
    int width = ClientWidth(hwnd);
    // Rounds to the upper middle row: heights 1 and 2 give row 0, height 3 gives row 1.
    int row = (ClientHeight(hwnd) - 1) / 2;
    bool radio = IsRadioKind(kind);
    char32_t mark = state.check == BST_CHECKED         ? (radio ? U'•' : U'X')
                    : state.check == BST_INDETERMINATE ? U'?'
                                                       : U' ';
    ShownText label = ParseMnemonic(WindowTextOf(hwnd));
    screen::CellStyle face = IsWindowEnabled(hwnd) ? FaceStyle() : DisabledStyle();
    // Only the box is reversed by a press; the label takes its own style from LabelStyle.
    if (state.pushed)
        face.reverse = true;
    bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
    // Three cells of box and one of gap make the 4. In a width of 20 the label has 16 cells,
    // starting at column 4, or at column 0 with the box in columns 17 to 19.
    int labelWidth = std::max(0, width - 4);
    int boxX = leftText ? width - 3 : 0;
    int labelX = leftText ? 0 : 4;
    canvas.put(boxX, row, radio ? U'(' : U'[', face);
    canvas.put(boxX + 1, row, mark, face);
    canvas.put(boxX + 2, row, radio ? U')' : U']', face);
    DrawShownText(canvas, labelX, row, label, 0, LabelStyle(hwnd, state), labelWidth);
}

void PaintGroup(HWND hwnd, Canvas& canvas) {
    int width = ClientWidth(hwnd);
    int height = ClientHeight(hwnd);
    screen::CellStyle face = FaceStyle();
    canvas.frame(CellRect{0, 0, width, height}, FrameStyle::Single, face);
    ShownText label = ParseMnemonic(WindowTextOf(hwnd));
    // Without this return the padding below would cut two blanks into the frame of an untitled
    // group.
    if (label.text.empty())
        return;
    label.text = " " + label.text + " ";
    // The leading blank moved the text one place, but label.mnemonic still counts from the
    // unpadded text. The offset of -1 corrects that: a mnemonic at 0 is matched by character 1, as
    // 1 - 1 = 0.
    DrawShownText(canvas, 1, 0, label, -1, IsWindowEnabled(hwnd) ? face : DisabledStyle(),
                  std::max(0, width - 2));
}

// --- handlers ----------------------------------------------------------------------------

LRESULT OnPaint(HWND hwnd, const ButtonState& state) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even when there is no canvas, since BeginPaint is what validates
    // the update region; otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &paint);
    if (Canvas* canvas = CanvasOf(dc)) {
        DWORD kind = KindOf(hwnd);
        // The painters write only marks, frame and label, so cells left by a longer label or by
        // the pressed shift must be blanked first.
        canvas->fill(CellRect{0, 0, ClientWidth(hwnd), ClientHeight(hwnd)}, U' ', FaceStyle());
        if (IsPushKind(kind))
            PaintPush(hwnd, *canvas, state);
        else if (kind == BS_GROUPBOX)
            PaintGroup(hwnd, *canvas);
        else
            PaintCheck(hwnd, *canvas, state, kind);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// Dialogs use these codes to find and move the default button, so they must follow the present
// style rather than the one at creation.
LRESULT OnGetDlgCode(HWND hwnd) {
    DWORD kind = KindOf(hwnd);
    if (kind == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == BS_PUSHBUTTON)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadioKind(kind))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (kind == BS_GROUPBOX)
        return DLGC_STATIC;
    return DLGC_BUTTON;
}

// Other kinds report 0 whatever is stored: a ticked box turned into a push button by BM_SETSTYLE
// keeps its check but no longer shows it here.
LRESULT OnGetCheck(HWND hwnd, const ButtonState& state) {
    DWORD kind = KindOf(hwnd);
    return IsCheckKind(kind) || IsRadioKind(kind) ? LRESULT(state.check) : 0;
}

LRESULT OnSetCheck(HWND hwnd, ButtonState& state, WPARAM wParam) {
    DWORD kind = KindOf(hwnd);
    if (!(IsCheckKind(kind) || IsRadioKind(kind)))
        return 0;
    // Out-of-range values are caught before the narrowing cast: 7 becomes BST_CHECKED. A value of
    // 2 stays 2 on BS_3STATE but becomes 1 on BS_CHECKBOX by the test below.
    UINT check = wParam > BST_INDETERMINATE ? BST_CHECKED : UINT(wParam);
    // A two-state box has no third state: anything set is ticked.
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
    // No notification is sent, so a parent may set the check from its own BN_CLICKED handler
    // without being called again.
    if (state.check != check) {
        state.check = check;
        Repaint(hwnd);
    }
    return 0;
}

// The check takes the low two bits and the flags lie above it: ticked and focused is 1 | 8 = 9.
LRESULT OnGetState(HWND hwnd, const ButtonState& state) {
    return LRESULT(OnGetCheck(hwnd, state) | (state.pushed ? BST_PUSHED : 0) |
                   (state.focused ? BST_FOCUS : 0));
}

// Changes the look alone: no click follows, and mouseDown and spaceDown stay as they are.
LRESULT OnSetState(HWND hwnd, ButtonState& state, WPARAM wParam) {
    SetPushed(hwnd, state, wParam != 0);
    return 0;
}

LRESULT OnSetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Only the kind bits come from wParam: style 0x50010000 with wParam 1 becomes 0x50010001, so
    // visibility and the other flags survive.
    DWORD style = (StyleOf(hwnd) & ~ButtonKindMask) | (DWORD(wParam) & ButtonKindMask);
    SetWindowLong(hwnd, GWL_STYLE, intptr_t(style));
    if (lParam)
        Repaint(hwnd);
    return 0;
}

LRESULT OnButtonDown(HWND hwnd, ButtonState& state) {
    if (KindOf(hwnd) == BS_GROUPBOX)
        return 0;
    // The focus moves before the press is recorded, so whatever the old control does on losing it
    // is finished by then.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // With the capture, moves and the release arrive here even when the pointer is outside, which
    // OnMouseMove and OnButtonUp depend on.
    SetCapture(hwnd);
    state.mouseDown = true;
    SetPushed(hwnd, state, true);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, ButtonState& state, LPARAM lParam) {
    if (state.mouseDown)
        SetPushed(hwnd, state, Inside(hwnd, lParam));
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, ButtonState& state, LPARAM lParam) {
    if (!state.mouseDown)
        return 0;
    // The press is fully ended, flag, capture and look, before Click, because the parent may open
    // a dialog from its handler and stay there a long time.
    state.mouseDown = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    bool inside = Inside(hwnd, lParam);
    SetPushed(hwnd, state, false);
    if (inside)
        Click(hwnd, state);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ButtonState& state, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_SPACE && KindOf(hwnd) != BS_GROUPBOX) {
        // Auto-repeat sends this again while the key is held; SetPushed then finds nothing to
        // change.
        state.spaceDown = true;
        SetPushed(hwnd, state, true);
        return 0;
    }
    return DefWindowProc(hwnd, WM_KEYDOWN, wParam, lParam);
}

LRESULT OnKeyUp(HWND hwnd, ButtonState& state, WPARAM wParam, LPARAM lParam) {
    // The flag ties the release to a press seen here: a Space pressed in another window and
    // released in this one does not click.
    if (wParam == VK_SPACE && state.spaceDown) {
        state.spaceDown = false;
        SetPushed(hwnd, state, false);
        Click(hwnd, state);
        return 0;
    }
    return DefWindowProc(hwnd, WM_KEYUP, wParam, lParam);
}

LRESULT OnFocus(HWND hwnd, ButtonState& state, bool focused) {
    state.focused = focused;
    if (!focused) {
        // A press that the focus left behind ends without a click.
        state.spaceDown = false;
        // During a mouse press the pointer position decides the look, so losing the focus leaves
        // it alone.
        if (!state.mouseDown)
            SetPushed(hwnd, state, false);
    }
    Repaint(hwnd);
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM lParam) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, lParam);
    Repaint(hwnd);
    return TRUE;
}

LRESULT Handle(HWND hwnd, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        return OnPaint(hwnd, state);
    case WM_GETDLGCODE:
        return OnGetDlgCode(hwnd);
    case BM_GETCHECK:
        return OnGetCheck(hwnd, state);
    case BM_SETCHECK:
        return OnSetCheck(hwnd, state, wParam);
    case BM_GETSTATE:
        return OnGetState(hwnd, state);
    case BM_SETSTATE:
        return OnSetState(hwnd, state, wParam);
    case BM_SETSTYLE:
        return OnSetStyle(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN;
    // handling both alike makes two quick clicks count as two.
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(hwnd, state);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, state, lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(hwnd, state, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, state, wParam, lParam);
    case WM_KEYUP:
        return OnKeyUp(hwnd, state, wParam, lParam);
    case WM_SETFOCUS:
        return OnFocus(hwnd, state, true);
    case WM_KILLFOCUS:
        return OnFocus(hwnd, state, false);
    case WM_SETTEXT:
        return OnSetText(hwnd, lParam);
    case WM_ENABLE:
        Repaint(hwnd);
        return 0;
    case WM_CREATE:
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void ClearButtonStates() {
    States().clear();
}

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchWithState(States(), hwnd, message, wParam, lParam, &Handle);
}

} // namespace user::controls
