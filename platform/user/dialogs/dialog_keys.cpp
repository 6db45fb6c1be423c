// IsDialogMessage and the order of the controls: Tab, the arrow keys within a group, mnemonics,
// Enter for the default button and Esc for Cancel.
#include "user/core/mnemonic.h"
#include "user/core/window_table.h"
#include "user/dialogs/dialog.h"

#include <vector>

namespace user {

namespace {

const std::vector<HWND>& ControlsOf(HWND dialog) {
    static const std::vector<HWND> none;
    Window* window = Windows().find(dialog);
    return window ? window->children : none;
}

DWORD StyleOf(HWND hwnd) {
    Window* window = Windows().find(hwnd);
    return window ? window->style : 0;
}

bool IsTabStop(HWND control) {
    return (StyleOf(control) & WS_TABSTOP) && ControlUsable(control);
}

LRESULT DialogCode(HWND control, const MSG* msg) {
    return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                       reinterpret_cast<LPARAM>(msg));
}

// The dialog's direct child that holds `hwnd` (itself or an ancestor); 0 when it is not inside.
HWND ControlHolding(HWND dialog, HWND hwnd) {
    for (Window* window = Windows().find(hwnd); window && window->isChild();
         window = Windows().find(window->parent)) {
        if (window->parent == dialog)
            return window->handle;
    }
    return HWND();
}

// The next control with the mnemonic, after the focus control and round again; 0 for none.
HWND FindMnemonic(HWND dialog, HWND focusControl, char wanted) {
    const std::vector<HWND>& controls = ControlsOf(dialog);
    size_t count = controls.size();
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (controls[i] == focusControl)
            start = i + 1;
    }
    for (size_t step = 0; step < count; ++step) {
        HWND control = controls[(start + step) % count];
        Window* window = Windows().find(control);
        if (!window || !ControlUsable(control))
            continue;
        // A label that shows its ampersands has no mnemonic.
        if ((window->style & SS_NOPREFIX) && (DialogCode(control, nullptr) & DLGC_STATIC))
            continue;
        if (MnemonicOf(window->text) == wanted)
            return control;
    }
    return HWND();
}

void Command(HWND dialog, int16_t id, HWND control, WORD code) {
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(control.value, code));
}

// A control's mnemonic: a push button is pressed where it stands (the focus stays), a check box
// or radio button takes the focus and is clicked, a label hands the focus to the control after
// it, anything else takes the focus.
void PressMnemonic(HWND dialog, HWND control) {
    LRESULT code = DialogCode(control, nullptr);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        Command(dialog, int16_t(GetDlgCtrlID(control)), control, BN_CLICKED);
        return;
    }
    if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
        SetDialogFocus(control);
        SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(control, WM_LBUTTONUP, 0, 0);
        return;
    }
    if (code & DLGC_STATIC) {
        const std::vector<HWND>& controls = ControlsOf(dialog);
        bool after = false;
        for (HWND next : controls) {
            if (after && ControlUsable(next) && !(DialogCode(next, nullptr) & DLGC_STATIC)) {
                SetDialogFocus(next);
                return;
            }
            after = after || next == control;
        }
        return;
    }
    SetDialogFocus(control);
}

// Enter: the focused push button, else the default button, else IDOK. A default button that is
// disabled is not pressed.
void PressDefault(HWND dialog, HWND focusControl, LRESULT focusCode) {
    if (focusControl && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        Command(dialog, int16_t(GetDlgCtrlID(focusControl)), focusControl, BN_CLICKED);
        return;
    }
    LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
    int16_t id = HIWORD(defId) == WORD(DC_HASDEFID) ? int16_t(LOWORD(defId)) : int16_t(IDOK);
    HWND button = GetDlgItem(dialog, id);
    if (button && !ControlUsable(button)) {
        MessageBeep(0);
        return;
    }
    Command(dialog, id, button, BN_CLICKED);
}

void PressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !ControlUsable(cancel))
        return;
    Command(dialog, IDCANCEL, cancel, BN_CLICKED);
}

bool IsArrow(WPARAM key) {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void Deliver(const MSG* msg) {
    TranslateMessage(msg);
    DispatchMessage(msg);
}

} // namespace

bool ControlUsable(HWND control) {
    DWORD style = StyleOf(control);
    return IsWindow(control) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(HWND dialog) {
    for (HWND control : ControlsOf(dialog)) {
        if (IsTabStop(control))
            return control;
    }
    return HWND();
}

namespace {
// Set while the dialog manager moves the focus: the activation that SetFocus may cause must not
// move it again.
bool MovingFocus = false;
} // namespace

bool DialogManagerMovesFocus() {
    return MovingFocus;
}

void SetDialogFocus(HWND control) {
    Window* window = Windows().find(control);
    if (!window)
        return;
    if (std::shared_ptr<DialogState> state = DialogStateOf(window->parent))
        state->savedFocus = control;
    MovingFocus = true;
    SetFocus(control);
    MovingFocus = false;
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

} // namespace user

// The next (or previous) control with WS_TABSTOP that is visible and enabled, round the dialog;
// from the start when `control` is 0. The control itself when no other qualifies.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>& controls = user::ControlsOf(dialog);
    int count = int(controls.size());
    if (count == 0)
        return HWND();
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (controls[size_t(i)] == control)
            at = i;
    }
    if (at < 0)
        at = previous ? 0 : count - 1;
    for (int step = 1; step <= count; ++step) {
        int i = previous ? (at - step + count * 2) % count : (at + step) % count;
        if (user::IsTabStop(controls[size_t(i)]))
            return controls[size_t(i)];
    }
    return control;
}

// The next (or previous) visible, enabled control of the group that holds `control`: a group
// runs from a control with WS_GROUP up to the next one. Round the group; the control itself when
// it is alone.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND>& controls = user::ControlsOf(dialog);
    int count = int(controls.size());
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (controls[size_t(i)] == control)
            at = i;
    }
    if (at < 0)
        return HWND();
    int first = at;
    while (first > 0 && !(user::StyleOf(controls[size_t(first)]) & WS_GROUP))
        --first;
    int last = at + 1;
    while (last < count && !(user::StyleOf(controls[size_t(last)]) & WS_GROUP))
        ++last;
    int size = last - first;
    for (int step = 1; step < size; ++step) {
        int offset = previous ? (at - first - step + size * 2) % size : (at - first + step) % size;
        HWND candidate = controls[size_t(first + offset)];
        if (user::ControlUsable(candidate))
            return candidate;
    }
    return control;
}

// Takes the message when it belongs to the dialog or one of its controls: the dialog keys are
// done here, and every other message of the dialog is translated and dispatched. FALSE for
// messages of other windows, which the caller handles.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !user::ControlHolding(dialog, msg->hwnd))
        return FALSE;

    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN ||
               msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key) {
        user::Deliver(msg);
        return TRUE;
    }
    HWND focusControl = user::ControlHolding(dialog, GetFocus());
    LRESULT code = user::DialogCode(msg->hwnd, msg);
    if (code & DLGC_WANTMESSAGE) {
        user::Deliver(msg);
        return TRUE;
    }

    switch (msg->message) {
    case WM_KEYDOWN:
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            if (HWND next = GetNextDlgTabItem(dialog, focusControl,
                                              GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE))
                user::SetDialogFocus(next);
            return TRUE;
        case VK_RETURN:
            user::PressDefault(dialog, focusControl, code);
            return TRUE;
        case VK_ESCAPE:
            user::PressCancel(dialog);
            return TRUE;
        default:
            if (user::IsArrow(msg->wParam) && !(code & DLGC_WANTARROWS) && focusControl) {
                BOOL back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(dialog, focusControl, back);
                if (next && next != focusControl) {
                    user::SetDialogFocus(next);
                    if (user::DialogCode(next, nullptr) & DLGC_RADIOBUTTON) {
                        SendMessage(next, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                        SendMessage(next, WM_LBUTTONUP, 0, 0);
                    }
                }
                return TRUE;
            }
        }
        break;
    case WM_SYSCHAR:
    case WM_CHAR: {
        if (msg->message == WM_CHAR && (code & DLGC_WANTCHARS))
            break;
        char wanted = user::FoldMnemonic(char(msg->wParam));
        if (wanted == ' ' || wanted == 0)
            break;
        if (HWND control = user::FindMnemonic(dialog, focusControl, wanted)) {
            user::PressMnemonic(dialog, control);
            return TRUE;
        }
        break;
    }
    }
    user::Deliver(msg);
    return TRUE;
}
