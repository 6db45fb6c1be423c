// The EDIT class, single line: typing, the editing keys, a selection made with Shift or the
// mouse, and a text that scrolls under the caret (ES_AUTOHSCROLL). Inside a combo box it hands
// the keys of the list (Up, Down, F4, Alt+Down, and Enter or Esc while the list is open) to it.
#include "charset/charset.h"
#include "kernel/ansi_names.h"
#include "user/controls/control_classes.h"
#include "user/controls/control_support.h"
#include "user/controls/edit_line.h"
#include "user/controls/list_items.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <cstring>

namespace user::controls {

namespace {

// Key, mouse and selection handlers change `line` first and then call Changed or Moved, which
// bring `scroll` back in step with the caret. `readOnly` repeats the ES_READONLY style bit:
// OnCreate reads it from the style and OnSetReadOnly writes both together.
struct EditState : ControlState {
    EditLine line;
    size_t scroll = 0; // the first character shown
    bool focused = false;
    bool modified = false;
    bool readOnly = false;
    bool mouseDown = false;
};

// Built on the first call, then shared by EditWndProc and ClearEditStates.
ControlStates<EditState>& States() {
    static ControlStates<EditState> states;
    return states;
}

// The combo box the field belongs to, or 0.
HWND ComboOf(HWND hwnd) {
    // GetParent answers the owner for a popup window, so the WS_CHILD test below keeps an owned
    // popup field from taking its owner for its combo box.
    HWND parent = GetParent(hwnd);
    Window* window = Windows().find(parent);
    if (!window || !(StyleOf(hwnd) & WS_CHILD) || !window->windowClass)
        return HWND();
    return kernel::AnsiNamesEqual(window->windowClass->name, "COMBOBOX") ? parent : HWND();
}

// Typed characters and replacements take the field's case and character set.
char Convert(DWORD style, char c) {
    // Unsigned from here on, so that characters above 0x7F index and compare as 128 to 255 and not
    // as negative numbers.
    auto u = static_cast<unsigned char>(c);
    if (style & ES_LOWERCASE)
        u = AnsiLowerChar(u);
    else if (style & ES_UPPERCASE)
        u = charset::AnsiUpperChar(u);
    // There and back through the OEM set: what the field then holds is the character that a later
    // conversion to OEM and back would leave.
    if (style & ES_OEMCONVERT)
        u = charset::OemToAnsiChar(charset::AnsiToOemChar(u));
    return static_cast<char>(u);
}

std::string Converted(DWORD style, std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Convert(style, c);
    return out;
}

// Without ES_AUTOHSCROLL the text may not grow past what the field shows.
size_t RoomLimit(HWND hwnd, const EditState& state) {
    // The one cell held back below is for the caret after the last character: a field 10 cells
    // wide takes 9 characters. A width of 1 or 0 leaves room for none.
    if (StyleOf(hwnd) & ES_AUTOHSCROLL)
        return state.line.limit();
    return std::min(state.line.limit(), size_t(std::max(0, ClientWidth(hwnd) - 1)));
}

// Scrolls by the least that brings the caret into view. With 10 cells and scroll 0, a caret at 10
// gives scroll 1 and stands in the last cell; with scroll 5, a caret at 3 gives scroll 3.
void ScrollToCaret(HWND hwnd, EditState& state) {
    int width = std::max(1, ClientWidth(hwnd));
    size_t caret = state.line.caret();
    if (caret < state.scroll)
        state.scroll = caret;
    else if (caret >= state.scroll + size_t(width))
        state.scroll = caret - size_t(width) + 1;
    if (state.scroll > state.line.text().size())
        state.scroll = state.line.text().size();
}

// The state is complete before the parent hears of it: a handler of EN_UPDATE or EN_CHANGE that
// asks for the text, the selection or the modify flag gets the new values. Nothing reads the state
// after the notifications.
void Changed(HWND hwnd, EditState& state) {
    state.modified = true;
    ScrollToCaret(hwnd, state);
    Repaint(hwnd);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

// For a caret or selection that moved while the text stayed: the modify flag is left alone and the
// parent is not told.
void Moved(HWND hwnd, EditState& state) {
    ScrollToCaret(hwnd, state);
    Repaint(hwnd);
}

void Refuse(HWND hwnd) {
    MessageBeep(0);
    Notify(hwnd, EN_MAXTEXT);
}

// Replaces the selection with typed or given text; false when the limit refused all of it.
bool Insert(HWND hwnd, EditState& state, std::string_view text, bool partial) {
    // The line checks one limit, so the field's narrower one is lent to it for this call. The real
    // limit is put back before Refuse notifies the parent, whose handler may set a new limit that
    // must not be overwritten.
    size_t limit = state.line.limit();
    state.line.setLimit(RoomLimit(hwnd, state));
    int inserted = state.line.replaceSelection(text, partial);
    state.line.setLimit(limit);
    if (inserted < 0)
        Refuse(hwnd);
    // With `partial` the answer is true even when the limit cut the text, since a part may have
    // gone in.
    return inserted >= 0 || partial;
}

// --- drawing -----------------------------------------------------------------------------

LRESULT OnPaint(HWND hwnd, const EditState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    // Without a canvas nothing is drawn, but EndPaint still runs to close what BeginPaint opened.
    if (Canvas* canvas = CanvasOf(dc)) {
        DWORD style = StyleOf(hwnd);
        int width = ClientWidth(hwnd);
        int height = ClientHeight(hwnd);
        screen::CellStyle field = FieldStyle();
        if (!IsWindowEnabled(hwnd))
            field.foreground = screen::Color::DarkGray;
        canvas->fill(CellRect{0, 0, width, height}, U' ', field);
        int row = 0;
        const std::string& text = state.line.text();
        bool showSelection = state.focused || (style & ES_NOHIDESEL);
        for (int col = 0; col < width; col++) {
            size_t index = state.scroll + size_t(col);
            bool caretHere = state.focused && index == state.line.caret();
            // One cell past the text is drawn when the caret stands there: "abc" with the caret at
            // 3 fills columns 0 to 2 and a blank in column 3 to carry the caret.
            if (index > text.size() || (index == text.size() && !caretHere))
                break;
            char c = index < text.size() ? text[index] : ' ';
            // Masks real characters; the blank under a caret at the end stays a blank.
            if (style & ES_PASSWORD && index < text.size())
                c = '*';
            screen::CellStyle cell = field;
            if (showSelection && index >= state.line.selectionStart() &&
                index < state.line.selectionEnd())
                cell = HighlightStyle();
            // The caret is a reversed cell. While there is a selection its highlight is shown
            // alone.
            if (caretHere && !state.line.hasSelection())
                cell.reverse = true;
            canvas->put(col, row, AnsiToUnicode(static_cast<unsigned char>(c)), cell);
        }
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// --- handlers ----------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, EditState& state, LPARAM lParam) {
    // The first text is taken as given: setText applies neither the limit nor the case styles, and
    // leaves the caret at 0.
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create && create->lpszName)
        state.line.setText(create->lpszName);
    state.readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
    return 0;
}

LRESULT OnGetDlgCode(HWND hwnd) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Of the combo box's answer just the DLGC_WANTALLKEYS bit is passed on; the other bits are the
    // field's own.
    if (HWND combo = ComboOf(hwnd))
        code |= SendMessage(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnChar(HWND hwnd, EditState& state, WPARAM wParam) {
    auto c = static_cast<unsigned char>(wParam);
    // Backspace arrives as a character, Delete as a key in OnKeyDown. Changed runs when something
    // was deleted, so a Backspace at the start of the text sends no notification.
    if (c == '\b') {
        if (!state.readOnly && state.line.deleteBackward())
            Changed(hwnd, state);
        return 0;
    }
    // Enter, Esc, Tab and the Ctrl+letter codes lie below 0x20 and are not text; 0x7F is what
    // Ctrl+Backspace types.
    if (c < 0x20 || c == 0x7F || state.readOnly)
        return 0;
    char typed = Convert(StyleOf(hwnd), char(c));
    // All or nothing: a character the limit refuses leaves the selection it would have replaced in
    // place.
    if (Insert(hwnd, state, std::string_view(&typed, 1), false))
        Changed(hwnd, state);
    return 0;
}

// The keys that belong to a combo box's list go to the combo box.
bool ForwardToCombo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = ComboOf(hwnd);
    if (!combo)
        return false;
    // VK_F1 + 3 is F4.
    bool listKey = wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
                   wParam == VK_NEXT || wParam == VK_F1 + 3;
    // The combo box is asked for its state just for Enter and Esc; with the list closed both stay
    // with the field.
    bool closingKey = (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
                      SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0);
    // With Alt held, Up and Down remain list keys but F4 does not, so Alt+F4 goes on to
    // DefWindowProc and can close the window.
    if (message == WM_SYSKEYDOWN)
        listKey = wParam == VK_UP || wParam == VK_DOWN;
    if (!listKey && !closingKey)
        return false;
    SendMessage(combo, message, wParam, lParam);
    return true;
}

LRESULT OnKeyDown(HWND hwnd, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardToCombo(hwnd, message, wParam, lParam))
        return 0;
    // ForwardToCombo may have sent the combo box a message and still answered false, so the window
    // can be gone by now. Alt combinations have no editing meaning here.
    if (state.gone || message == WM_SYSKEYDOWN)
        return DefWindowProc(hwnd, message, wParam, lParam);
    bool shift = ShiftDown();
    bool control = ControlDown();
    EditLine& line = state.line;
    switch (wParam) {
    case VK_LEFT:
        // Without Shift, an arrow first drops the selection at its own end and does not step: with
        // 2 to 5 selected, Left puts the caret at 2 and Right at 5. Ctrl makes no difference in
        // that case.
        if (!shift && line.hasSelection())
            line.moveCaret(line.selectionStart(), false);
        else
            line.moveCaret(control ? line.previousWord() : (line.caret() ? line.caret() - 1 : 0),
                           shift);
        Moved(hwnd, state);
        return 0;
    case VK_RIGHT:
        if (!shift && line.hasSelection())
            line.moveCaret(line.selectionEnd(), false);
        else
            line.moveCaret(control ? line.nextWord() : line.caret() + 1, shift);
        Moved(hwnd, state);
        return 0;
    case VK_HOME:
        line.moveCaret(0, shift);
        Moved(hwnd, state);
        return 0;
    case VK_END:
        line.moveCaret(line.text().size(), shift);
        Moved(hwnd, state);
        return 0;
    case VK_DELETE:
        if (!state.readOnly && line.deleteForward())
            Changed(hwnd, state);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A click places the caret (Shift+click extends the selection); dragging selects.
size_t PositionAt(const EditState& state, LPARAM lParam) {
    // A point left of the field gives the character just before the first one shown, so a drag
    // past the left edge scrolls by one with each move. With scroll 5, x = -3 gives 4 and x = 2
    // gives 7. Points past the text are clamped by moveCaret.
    int x = MouseX(lParam);
    if (x < 0)
        return state.scroll > 0 ? state.scroll - 1 : 0;
    return state.scroll + size_t(x);
}

LRESULT OnButtonDown(HWND hwnd, EditState& state, LPARAM lParam) {
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // SetFocus sends messages to other windows, and a handler there may have destroyed this one.
    if (state.gone)
        return 0;
    state.line.moveCaret(PositionAt(state, lParam), ShiftDown());
    state.mouseDown = true;
    // With the capture, moves and the release reach the field even when the pointer has left it.
    SetCapture(hwnd);
    Moved(hwnd, state);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, EditState& state, LPARAM lParam) {
    if (state.mouseDown) {
        // Extending keeps the anchor where the press put it.
        state.line.moveCaret(PositionAt(state, lParam), true);
        Moved(hwnd, state);
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, EditState& state) {
    if (state.mouseDown) {
        state.mouseDown = false;
        // Another window may have taken the capture during the drag; that one is not released.
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    return 0;
}

LRESULT OnDoubleClick(HWND hwnd, EditState& state) {
    // The anchor goes to 0 and the caret to the end, so a long text is scrolled to its end.
    state.line.select(0, state.line.text().size());
    Moved(hwnd, state);
    return 0;
}

// A combo box hears of its field's focus through EN_SETFOCUS and EN_KILLFOCUS, as any parent.
LRESULT OnFocus(HWND hwnd, EditState& state, bool focused) {
    state.focused = focused;
    if (!focused)
        state.mouseDown = false;
    Repaint(hwnd);
    Notify(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT OnSetText(HWND hwnd, EditState& state, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    // The new text takes neither limit nor case conversion and counts as unmodified, yet the
    // parent gets both notifications.
    state.line.setText(text ? text : "");
    state.scroll = 0;
    state.modified = false;
    // DefWindowProc keeps a copy of its own, the one WindowTextOf reads. WM_GETTEXT is answered
    // from `line`, which also has what was typed since.
    DefWindowProc(hwnd, WM_SETTEXT, 0, lParam);
    Repaint(hwnd);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
    return TRUE;
}

LRESULT OnGetText(const EditState& state, WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    const std::string& text = state.line.text();
    // wParam counts the closing zero: "hello" with wParam 4 gives "hel" and the zero, and answers
    // 3.
    size_t length = std::min(text.size(), size_t(wParam) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return LRESULT(length);
}

LRESULT OnGetTextLength(const EditState& state) {
    return LRESULT(state.line.text().size());
}

LRESULT OnGetSel(const EditState& state) {
    // The lower position is in the low word whichever end the caret is on.
    return LRESULT(MAKELONG(WORD(state.line.selectionStart()), WORD(state.line.selectionEnd())));
}

// lParam: MAKELONG(start, end). An end of -1 (or past the text) is the end of the text; a start
// of -1 takes the selection away and leaves the caret where it is.
LRESULT OnSetSel(HWND hwnd, EditState& state, LPARAM lParam) {
    int start = int16_t(LOWORD(lParam));
    int end = int16_t(HIWORD(lParam));
    size_t length = state.line.text().size();
    if (start < 0) {
        state.line.moveCaret(state.line.caret(), false);
    } else {
        // The start becomes the anchor and the end the caret. On "hello", MAKELONG(1, 3) selects
        // "el" with the caret at 3, and MAKELONG(0, -1) selects the whole text.
        size_t to = end < 0 ? length : std::min(size_t(end), length);
        state.line.select(std::min(size_t(start), length), to);
    }
    Moved(hwnd, state);
    return 0;
}

LRESULT OnReplaceSel(HWND hwnd, EditState& state, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    std::string insert = Converted(StyleOf(hwnd), text ? text : "");
    // As much goes in as the limit allows; EN_MAXTEXT for the rest comes before EN_UPDATE and
    // EN_CHANGE. A read-only field accepts this message, as the program sends it and not the user.
    Insert(hwnd, state, insert, true);
    Changed(hwnd, state);
    return 0;
}

LRESULT OnLimitText(EditState& state, WPARAM wParam) {
    // 0 asks for the largest limit, 0xFFFF. A text already longer is not cut; it just has no room
    // to grow.
    state.line.setLimit(wParam == 0 ? 0xFFFF : size_t(wParam));
    return 0;
}

LRESULT OnGetModify(const EditState& state) {
    return state.modified ? TRUE : FALSE;
}

LRESULT OnSetModify(EditState& state, WPARAM wParam) {
    state.modified = wParam != 0;
    return 0;
}

LRESULT OnSetReadOnly(HWND hwnd, EditState& state, WPARAM wParam) {
    state.readOnly = wParam != 0;
    DWORD style = StyleOf(hwnd);
    // The style bit follows the flag, so that reading the window's style agrees with how the keys
    // behave.
    SetWindowLong(hwnd, GWL_STYLE, intptr_t(wParam ? style | ES_READONLY : style & ~ES_READONLY));
    return TRUE;
}

// Runs inside DispatchWithState, which holds the state until this returns; a handler may therefore
// read `state.gone` after its window was destroyed.
LRESULT Handle(HWND hwnd, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd, state, lParam);
    case WM_PAINT:
        return OnPaint(hwnd, state);
    case WM_GETDLGCODE:
        return OnGetDlgCode(hwnd);
    case WM_CHAR:
        return OnChar(hwnd, state, wParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(hwnd, state, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnButtonDown(hwnd, state, lParam);
    case WM_LBUTTONDBLCLK:
        return OnDoubleClick(hwnd, state);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, state, lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(hwnd, state);
    case WM_SETFOCUS:
        return OnFocus(hwnd, state, true);
    case WM_KILLFOCUS:
        return OnFocus(hwnd, state, false);
    case WM_SETTEXT:
        return OnSetText(hwnd, state, lParam);
    case WM_GETTEXT:
        return OnGetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(state);
    case EM_GETSEL:
        return OnGetSel(state);
    case EM_SETSEL:
        return OnSetSel(hwnd, state, lParam);
    case EM_REPLACESEL:
        return OnReplaceSel(hwnd, state, lParam);
    case EM_LIMITTEXT:
        return OnLimitText(state, wParam);
    case EM_GETMODIFY:
        return OnGetModify(state);
    case EM_SETMODIFY:
        return OnSetModify(state, wParam);
    case EM_SETREADONLY:
        return OnSetReadOnly(hwnd, state, wParam);
    case WM_ENABLE:
        // OnPaint greys the text of a disabled window.
        Repaint(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void ClearEditStates() {
    // States still held by a running handler are marked gone, so that handler stops as if its
    // window had been destroyed.
    States().clear();
}

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchWithState(States(), hwnd, message, wParam, lParam, &Handle);
}

} // namespace user::controls
