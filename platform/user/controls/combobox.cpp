// The COMBOBOX class: a field (an edit field for CBS_DROPDOWN, the selected item's text for
// CBS_DROPDOWNLIST) with a list that drops down above everything when it is opened with
// Alt+Down, F4 or a click, and closes with Enter, Esc, a click, or when the focus leaves. The
// arrow keys change the selection while the list is closed too; every change the user makes
// is told to the parent as CBN_SELCHANGE.
#include "user/controls/combo_list.h"
#include "user/controls/control_classes.h"
#include "user/controls/control_support.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <cstring>

namespace user::controls {

namespace {

constexpr DWORD ComboKindMask = 0x03;
// OnCommand tells the edit field from the list by window handle, not by this id.
constexpr int16_t EditId = 1001;

// A null edit is how the handlers recognise a CBS_DROPDOWNLIST. The list is null until OnCreate
// stores it and again once OnDestroy begins.
struct ComboState : ControlState {
    HWND list;
    HWND edit;
    // Open and Close both test this first, so repeating either one does nothing and sends no
    // second notification.
    bool dropped = false;
    // Covers the combo box as a whole, whichever of its windows has the focus, so the parent hears
    // one CBN_SETFOCUS and one CBN_KILLFOCUS per visit.
    bool focused = false;
    // The most rows the open list may show: a creation height of 6 gives 5, and heights up to 2
    // give 1.
    int dropRows = 1;
    bool settingText = false; // the combo box itself writes its edit field
};

ControlStates<ComboState>& States() {
    static ControlStates<ComboState> states;
    return states;
}

DWORD KindOf(HWND hwnd) {
    return StyleOf(hwnd) & ComboKindMask;
}

// The list owns the items, so the text is fetched from it each time. No selection, or a failed
// length query, gives an empty string.
std::string SelectedText(const ComboState& state) {
    LRESULT index = SendMessage(state.list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return std::string();
    LRESULT length = SendMessage(state.list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0)
        return std::string();
    // LB_GETTEXT also writes a terminator, so the buffer is one byte longer than the text and is
    // trimmed afterwards: "OK" needs 3 bytes and ends with size 2.
    std::string text(size_t(length) + 1, '\0');
    SendMessage(state.list, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(size_t(length));
    return text;
}

// The field shows the selected item (an edit field takes its text, selected).
void ShowSelection(HWND hwnd, ComboState& state) {
    // Without an edit field the repaint is enough, as OnPaint asks the list for the text.
    if (state.edit) {
        std::string text = SelectedText(state);
        // The edit field reports changes while SetWindowText is still running; the flag keeps
        // OnCommand from passing them on as typing by the user.
        state.settingText = true;
        SetWindowText(state.edit, text.c_str());
        // An end of 0xFFFF reaches past any text, so all of it is selected and the next typed
        // character replaces it.
        SendMessage(state.edit, EM_SETSEL, 0, MAKELPARAM(0, WORD(-1)));
        state.settingText = false;
    }
    Repaint(hwnd);
}

void Open(HWND hwnd, ComboState& state) {
    if (state.dropped)
        return;
    // Sent before the items are counted, so a parent that fills the list in its handler gets a
    // list of the right height.
    Notify(hwnd, CBN_DROPDOWN);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    LRESULT count = SendMessage(state.list, LB_GETCOUNT, 0, 0);
    // With dropRows 5, 20 items give 5 rows, 3 give 3, and an empty list still gets 1. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    int rows = std::clamp(int(count), 1, std::max(1, state.dropRows));
    int width = rect.right - rect.left;
    // On a 25-row desktop, a field on row 20 has bottom 21; 5 rows would end at 26, so the list
    // goes to 20 - 5 = 15. If neither side has room it stays below.
    int y = rect.bottom;
    // Below the field when it fits, else above it.
    if (y + rows > desktop.bottom && rect.top - rows >= desktop.top)
        y = rect.top - rows;
    MoveWindow(state.list, rect.left, int16_t(y), int16_t(width), int16_t(rows), FALSE);
    // Scrolls so that the selected item is in view: item 7 with 5 rows makes item 3 the top and 7
    // the last row, while item 2 gives -2, raised to 0.
    LRESULT selected = SendMessage(state.list, LB_GETCURSEL, 0, 0);
    if (selected >= 0)
        SendMessage(state.list, LB_SETTOPINDEX, WPARAM(std::max<LRESULT>(0, selected - rows + 1)),
                    0);
    state.dropped = true;
    // SW_SHOWNA shows the list without activating it, so the focus stays in the field and keys
    // keep arriving there.
    ShowWindow(state.list, SW_SHOWNA);
    // The list takes the mouse while it is open: a click outside it closes it.
    SetCapture(state.list);
    Repaint(hwnd);
}

void Close(HWND hwnd, ComboState& state) {
    if (!state.dropped)
        return;
    // Cleared before anything else, because releasing the capture, hiding the list and notifying
    // can all lead back here; a nested Close then returns at once.
    state.dropped = false;
    // The capture may already have passed to another window, which must keep it.
    if (GetCapture() == state.list)
        ReleaseCapture();
    ShowWindow(state.list, SW_HIDE);
    Repaint(hwnd);
    // Sent last, so a parent that asks CB_GETDROPPEDSTATE in its handler is told the list is
    // closed.
    Notify(hwnd, CBN_CLOSEUP);
}

void Toggle(HWND hwnd, ComboState& state) {
    if (state.dropped)
        Close(hwnd, state);
    else
        Open(hwnd, state);
}

// --- drawing -----------------------------------------------------------------------------

LRESULT OnPaint(HWND hwnd, const ComboState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (Canvas* canvas = CanvasOf(dc)) {
        int width = ClientWidth(hwnd);
        screen::CellStyle field = FieldStyle();
        if (!IsWindowEnabled(hwnd))
            field.foreground = screen::Color::DarkGray;
        // An edit field paints itself over this area, leaving only the arrow to draw. In a width
        // of 20 the field has columns 0 to 18 and the arrow column 19.
        if (!state.edit) {
            canvas->fill(CellRect{0, 0, width - 1, 1}, U' ', field);
            screen::CellStyle text = state.focused ? HighlightStyle() : field;
            std::string shown = SelectedText(state);
            // The highlight is only as long as the text, so a focused field with nothing selected
            // shows none.
            if (state.focused)
                canvas->fill(CellRect{0, 0, std::min(int(shown.size()), width - 1), 1}, U' ', text);
            canvas->text(0, 0, shown, text, width - 1);
        }
        screen::CellStyle button = FaceStyle();
        if (!IsWindowEnabled(hwnd))
            button = DisabledStyle();
        canvas->put(width - 1, 0, U'↓', button);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// --- handlers ----------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, ComboState& state, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // This copy keeps the style as it was at creation. The window loses WS_VSCROLL and WS_BORDER
    // below, but the options of the list and the edit field are still read from here.
    DWORD style = StyleOf(hwnd);
    bool withBar = (style & WS_VSCROLL) != 0;
    // The template's height is the field and its list together; the window is the field alone,
    // and the scroll bar and frame belong to the list.
    state.dropRows = std::max(1, create->cy - 1);
    SetWindowLong(hwnd, GWL_STYLE, intptr_t(style & ~(WS_VSCROLL | WS_BORDER)));
    MoveWindow(hwnd, create->x, create->y, create->cx, 1, FALSE);

    // As a popup the list is not clipped to the combo box or its dialog. It lacks WS_VISIBLE, so
    // it stays hidden until Open, and LBS_NOTIFY makes it report selection changes.
    DWORD listStyle = WS_POPUP | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0);
    HWND list = CreateWindow("LISTBOX", "", listStyle, 0, 0, create->cx, int16_t(state.dropRows),
                             hwnd, HMENU(), create->hInstance, nullptr);
    // CreateWindow runs other handlers before it returns, so gone is checked before state is
    // written. Returning -1 from WM_CREATE makes the creation of the combo box fail.
    if (!list || state.gone)
        return -1;
    state.list = list;
    AttachListToCombo(list, hwnd, withBar);
    if (KindOf(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                          ((style & CBS_OEMCONVERT) ? ES_OEMCONVERT : 0);
        // One column is left for the arrow: a width of 20 gives a field of 19. Until state.edit is
        // set, OnCommand does not recognise the sender, so notifications sent during creation are
        // dropped.
        HWND edit = CreateWindow("EDIT", create->lpszName, editStyle, 0, 0,
                                 int16_t(std::max(1, create->cx - 1)), 1, hwnd, HMENU(EditId),
                                 create->hInstance, nullptr);
        if (!edit || state.gone)
            return -1;
        state.edit = edit;
    }
    return 0;
}

LRESULT OnDestroy(ComboState& state) {
    HWND list = state.list;
    // Forgotten before it is destroyed, so that notifications from the dying list no longer match
    // in OnCommand. The edit field is a child window and goes with its parent, but the popup is
    // destroyed here.
    state.list = HWND();
    if (IsWindow(list))
        DestroyWindow(list);
    return 0;
}

LRESULT OnGetDlgCode(const ComboState& state) {
    // Without these codes a dialog would use the arrow keys to move between controls.
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Enter and Esc close an open list rather than the dialog.
    if (state.dropped)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnSetFocus(HWND hwnd, ComboState& state) {
    // The edit field answers with EN_SETFOCUS, and OnCommand then sets focused and sends
    // CBN_SETFOCUS; doing it here too would tell the parent twice.
    if (state.edit) {
        SetFocus(state.edit);
        return 0;
    }
    if (!state.focused) {
        state.focused = true;
        Repaint(hwnd);
        Notify(hwnd, CBN_SETFOCUS);
    }
    return 0;
}

// The focus left a part of the combo box (its own window, its edit field or its list) for
// `newFocus`: the list closes when the focus went outside the combo box.
void FocusLeft(HWND hwnd, ComboState& state, HWND newFocus) {
    if (newFocus == hwnd || newFocus == state.edit || newFocus == state.list)
        return;
    // The list closes first, so the parent hears CBN_CLOSEUP before CBN_KILLFOCUS.
    Close(hwnd, state);
    if (state.focused) {
        state.focused = false;
        Repaint(hwnd);
        Notify(hwnd, CBN_KILLFOCUS);
    }
}

// The user is done with the list: it closes, and the focus comes back to the field.
void ListChosen(HWND hwnd, ComboState& state) {
    Close(hwnd, state);
    // If the list had the focus, its LBN_KILLFOCUS leads to FocusLeft, which sees the focus arrive
    // at another part of the combo box and sends no CBN_KILLFOCUS.
    HWND focusTo = state.edit ? state.edit : hwnd;
    if (GetFocus() != focusTo)
        SetFocus(focusTo);
}

LRESULT OnKeyDown(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN. Alt+Up toggles the list just as Alt+Down
    // does.
    if (message == WM_SYSKEYDOWN) {
        if (wParam == VK_DOWN || wParam == VK_UP) {
            Toggle(hwnd, state);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (wParam) {
    case VK_F1 + 3: // F4
        Toggle(hwnd, state);
        return 0;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
        // On a closed list this does nothing, and the key is still consumed.
        Close(hwnd, state);
        return 0;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        // With an edit field these four keys belong to its caret and must not move the selection;
        // Up, Down and the page keys still do.
        if (state.edit &&
            (wParam == VK_HOME || wParam == VK_END || wParam == VK_LEFT || wParam == VK_RIGHT))
            return 0;
        // The list handles keys while hidden too. A changed selection comes back as LBN_SELCHANGE,
        // and OnCommand then updates the field and tells the parent, so neither is done here.
        SendMessage(state.list, WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT OnChar(const ComboState& state, WPARAM wParam) {
    if (!state.edit)
        SendMessage(state.list, WM_CHAR, wParam, 0);
    return 0;
}

LRESULT OnButtonDown(HWND hwnd, ComboState& state) {
    HWND focusTo = state.edit ? state.edit : hwnd;
    if (GetFocus() != focusTo)
        SetFocus(focusTo);
    // SetFocus runs handlers of other windows, which may destroy the combo box, so gone is checked
    // before going on.
    if (!state.gone)
        Toggle(hwnd, state);
    return 0;
}

// Notifications of the list and the edit field: what the user did there becomes the combo box's
// own notification, and the end of a choice or the focus leaving closes the list.
LRESULT OnCommand(HWND hwnd, ComboState& state, LPARAM lParam) {
    // The sender is in the low word and the code in the high word, the same packing that Notify
    // uses.
    HWND from(LOWORD(lParam));
    WORD code = HIWORD(lParam);
    if (from == state.list) {
        if (code == LBN_SELCHANGE) {
            // The field is updated first, so a parent that reads the text on CBN_SELCHANGE gets
            // the new item.
            ShowSelection(hwnd, state);
            Notify(hwnd, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            Notify(hwnd, CBN_DBLCLK);
        } else if (code == LBN_CHOSEN || code == LBN_SELCANCEL) {
            ListChosen(hwnd, state);
        } else if (code == LBN_KILLFOCUS) {
            // This notification does not carry the window that takes the focus, so it is asked
            // for; WM_KILLFOCUS brings it in wParam.
            FocusLeft(hwnd, state, GetFocus());
        }
    } else if (from == state.edit && code == EN_KILLFOCUS) {
        FocusLeft(hwnd, state, GetFocus());
    } else if (from == state.edit && !state.settingText) {
        // Reached only when the user caused the change. EN_KILLFOCUS is tested earlier because it
        // must be handled even while settingText is set.
        if (code == EN_CHANGE)
            Notify(hwnd, CBN_EDITCHANGE);
        else if (code == EN_UPDATE)
            Notify(hwnd, CBN_EDITUPDATE);
        else if (code == EN_SETFOCUS && !state.focused) {
            // Set once per visit: when the focus returns from the list to the edit field, focused
            // is still true and no second CBN_SETFOCUS goes out.
            state.focused = true;
            Notify(hwnd, CBN_SETFOCUS);
        }
    }
    return 0;
}

LRESULT OnGetText(const ComboState& state, WPARAM wParam, LPARAM lParam) {
    if (state.edit)
        return SendMessage(state.edit, WM_GETTEXT, wParam, lParam);
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    std::string text = SelectedText(state);
    // wParam counts the terminator: a size of 4 takes "Hel" from "Hello" and returns 3. A size of
    // 0 has already returned, as 0 - 1 would wrap to a huge length.
    size_t length = std::min(text.size(), size_t(wParam) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return LRESULT(length);
}

LRESULT OnGetTextLength(const ComboState& state) {
    if (state.edit)
        return SendMessage(state.edit, WM_GETTEXTLENGTH, 0, 0);
    return LRESULT(SelectedText(state).size());
}

LRESULT OnSetText(HWND hwnd, ComboState& state, LPARAM lParam) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, lParam);
    if (!state.edit)
        return CB_ERR;
    // Text set by a program is not typing, so the parent gets no CBN_EDITCHANGE for it.
    state.settingText = true;
    SendMessage(state.edit, WM_SETTEXT, 0, lParam);
    state.settingText = false;
    return TRUE;
}

// The list messages, passed to the list under their LB_ names.
LRESULT ToList(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // Parameters and result pass through unchanged, which works because each pair of messages
    // takes the same arguments and CB_ERR and LB_ERR are both -1.
    UINT listMessage = 0;
    // Set for messages that may change or remove the selected item. The field is refreshed without
    // CBN_SELCHANGE, which is kept for changes by the user.
    bool showsSelection = false;
    switch (message) {
    case CB_ADDSTRING:
        listMessage = LB_ADDSTRING;
        break;
    case CB_INSERTSTRING:
        listMessage = LB_INSERTSTRING;
        break;
    case CB_DELETESTRING:
        listMessage = LB_DELETESTRING;
        showsSelection = true;
        break;
    case CB_DIR:
        listMessage = LB_DIR;
        break;
    case CB_GETCOUNT:
        listMessage = LB_GETCOUNT;
        break;
    case CB_GETCURSEL:
        listMessage = LB_GETCURSEL;
        break;
    case CB_GETLBTEXT:
        listMessage = LB_GETTEXT;
        break;
    case CB_GETLBTEXTLEN:
        listMessage = LB_GETTEXTLEN;
        break;
    case CB_FINDSTRING:
        listMessage = LB_FINDSTRING;
        break;
    case CB_FINDSTRINGEXACT:
        listMessage = LB_FINDSTRINGEXACT;
        break;
    case CB_SELECTSTRING:
        listMessage = LB_SELECTSTRING;
        showsSelection = true;
        break;
    case CB_SETCURSEL:
        listMessage = LB_SETCURSEL;
        showsSelection = true;
        break;
    case CB_RESETCONTENT:
        listMessage = LB_RESETCONTENT;
        showsSelection = true;
        break;
    }
    LRESULT result = SendMessage(state.list, listMessage, wParam, lParam);
    // A message that changes the selection shows it in the field (CB_SELECTSTRING that finds
    // nothing leaves the field as it was).
    if (!state.gone && showsSelection && !(message == CB_SELECTSTRING && result < 0))
        ShowSelection(hwnd, state);
    return result;
}

LRESULT OnLimitText(const ComboState& state, WPARAM wParam) {
    if (!state.edit)
        return CB_ERR;
    // The limit applies to typing, so only a combo box with an edit field accepts it.
    SendMessage(state.edit, EM_LIMITTEXT, wParam, 0);
    return TRUE;
}

LRESULT OnShowDropDown(HWND hwnd, ComboState& state, WPARAM wParam) {
    if (wParam)
        Open(hwnd, state);
    else
        Close(hwnd, state);
    return TRUE;
}

LRESULT OnEditSel(const ComboState& state, UINT message, LPARAM lParam) {
    if (!state.edit)
        return CB_ERR;
    // Start and end travel packed in one value, low word and high word, in both directions, so
    // they can be handed on as they are.
    if (message == CB_GETEDITSEL)
        return SendMessage(state.edit, EM_GETSEL, 0, 0);
    SendMessage(state.edit, EM_SETSEL, 0, lParam);
    return TRUE;
}

LRESULT Handle(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd, state, lParam);
    case WM_DESTROY:
        return OnDestroy(state);
    case WM_PAINT:
        return OnPaint(hwnd, state);
    case WM_GETDLGCODE:
        return OnGetDlgCode(state);
    case WM_SETFOCUS:
        return OnSetFocus(hwnd, state);
    case WM_KILLFOCUS:
        // wParam names the window that receives the focus.
        FocusLeft(hwnd, state, HWND(wParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(hwnd, state, message, wParam, lParam);
    case WM_CHAR:
        return OnChar(state, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(hwnd, state);
    case WM_COMMAND:
        return OnCommand(hwnd, state, lParam);
    case WM_GETTEXT:
        return OnGetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(state);
    case WM_SETTEXT:
        return OnSetText(hwnd, state, lParam);
    case WM_ENABLE:
        Repaint(hwnd);
        return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_DIR:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case CB_SETCURSEL:
    case CB_RESETCONTENT:
        return ToList(hwnd, state, message, wParam, lParam);
    case CB_LIMITTEXT:
        return OnLimitText(state, wParam);
    case CB_SHOWDROPDOWN:
        return OnShowDropDown(hwnd, state, wParam);
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
        return OnEditSel(state, message, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void ClearComboBoxStates() {
    States().clear();
}

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchWithState(States(), hwnd, message, wParam, lParam, &Handle);
}

} // namespace user::controls
