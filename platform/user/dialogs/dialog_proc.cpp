// DefDlgProc, the standard dialog class, and the state each dialog keeps.
#include "user/core/class_table.h"
#include "user/core/window_table.h"
#include "user/dialogs/dialog.h"
#include "user/wm/window_manager.h"

#include <unordered_map>

namespace user {

namespace {

std::unordered_map<uint16_t, std::shared_ptr<DialogState>>& States() {
    static std::unordered_map<uint16_t, std::shared_ptr<DialogState>> states;
    return states;
}

LRESULT StandardDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, message, wParam, lParam);
}

// The messages whose answer is the dialog procedure's own return value rather than
// DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_CTLCOLOR;
}

bool IsDescendant(HWND dialog, HWND hwnd) {
    for (Window* window = Windows().find(hwnd); window && window->isChild();
         window = Windows().find(window->parent)) {
        if (window->parent == dialog)
            return true;
    }
    return false;
}

// The focus goes back where it was, else to the first tab stop.
void RestoreFocus(HWND dialog) {
    if (DialogManagerMovesFocus())
        return;
    std::shared_ptr<DialogState> state = DialogStateOf(dialog);
    HWND target = state ? state->savedFocus : HWND();
    if (!target || !IsDescendant(dialog, target) || !ControlUsable(target))
        target = FirstTabStop(dialog);
    if (target)
        SetDialogFocus(target);
}

void SaveFocus(HWND dialog) {
    HWND focus = GetFocus();
    std::shared_ptr<DialogState> state = DialogStateOf(dialog);
    if (state && focus && IsDescendant(dialog, focus))
        state->savedFocus = focus;
}

// The control that DM_GETDEFID names when the program set none: the first that calls itself the
// default push button.
HWND DefaultButtonByStyle(HWND dialog) {
    Window* window = Windows().find(dialog);
    if (!window)
        return HWND();
    for (HWND child : window->children) {
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return child;
    }
    return HWND();
}

void PaintFace(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (Canvas* canvas = CanvasOf(dc)) {
        RECT client;
        GetClientRect(dialog, &client);
        canvas->fill(CellRect{0, 0, client.right - client.left, client.bottom - client.top}, U' ',
                     FaceStyle());
    }
    EndPaint(dialog, &paint);
}

void SetDefaultId(HWND dialog, int16_t id) {
    std::shared_ptr<DialogState> state = DialogStateOf(dialog);
    if (!state)
        return;
    HWND before =
        state->hasDefaultId ? GetDlgItem(dialog, state->defaultId) : DefaultButtonByStyle(dialog);
    HWND after = GetDlgItem(dialog, id);
    // Only push buttons change their look; any identifier may be the default.
    if (before && before != after &&
        (SendMessage(before, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessage(before, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (after && (SendMessage(after, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(after, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    state->defaultId = id;
    state->hasDefaultId = true;
}

} // namespace

void EnsureDialogClass() {
    if (Classes().find(StandardDialogClassName))
        return;
    WNDCLASS record;
    record.lpfnWndProc = &StandardDialogProc;
    record.cbWndExtra = DLGWINDOWEXTRA;
    record.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    record.lpszClassName = StandardDialogClassName;
    RegisterClass(&record);
}

std::shared_ptr<DialogState> DialogStateOf(HWND dialog) {
    Window* window = Windows().find(dialog);
    if (!window)
        return nullptr;
    auto& states = States();
    auto found = states.find(dialog.value);
    if (found != states.end() && found->second->serial == window->serial)
        return found->second;
    return nullptr;
}

// Called by the creator once the window exists.
std::shared_ptr<DialogState> MakeDialogState(HWND dialog) {
    Window* window = Windows().find(dialog);
    if (!window)
        return nullptr;
    auto state = std::make_shared<DialogState>();
    state->serial = window->serial;
    States()[dialog.value] = state;
    return state;
}

void ForgetDialogState(HWND dialog) {
    States().erase(dialog.value);
}

} // namespace user

// The default procedure of dialog windows. The dialog procedure (DWL_DLGPROC) sees each message
// first; when it answers TRUE the result is DWL_MSGRESULT (its own answer for WM_INITDIALOG and
// WM_CTLCOLOR). Otherwise: the face is painted, WM_CLOSE becomes IDCANCEL, DM_GETDEFID and
// DM_SETDEFID keep the default button, the focus control is kept across activation, and the rest
// goes to DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLong(dialog, DWL_DLGPROC))) {
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = proc(dialog, message, wParam, lParam);
        if (user::AnswersDirectly(message))
            return handled;
        if (handled)
            return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : handled;
    }
    if (message == WM_INITDIALOG)
        return FALSE;
    if (!IsWindow(dialog))
        return 0;

    switch (message) {
    case WM_PAINT:
        user::PaintFace(dialog);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A Cancel button that is there but disabled refuses closing, as its click would.
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        SendMessage(dialog, WM_COMMAND, WPARAM(IDCANCEL), MAKELPARAM(cancel.value, BN_CLICKED));
        return 0;
    }
    case DM_GETDEFID: {
        std::shared_ptr<user::DialogState> state = user::DialogStateOf(dialog);
        if (state && state->hasDefaultId)
            return LRESULT(MAKELONG(WORD(state->defaultId), WORD(DC_HASDEFID)));
        if (HWND button = user::DefaultButtonByStyle(dialog))
            return LRESULT(MAKELONG(WORD(GetDlgCtrlID(button)), WORD(DC_HASDEFID)));
        return 0;
    }
    case DM_SETDEFID:
        user::SetDefaultId(dialog, int16_t(wParam));
        return TRUE;
    case WM_SETFOCUS:
        user::RestoreFocus(dialog);
        return 0;
    case WM_ACTIVATE:
        if (wParam == WA_INACTIVE)
            user::SaveFocus(dialog);
        else
            user::RestoreFocus(dialog);
        return 0;
    case WM_NCDESTROY:
        user::ForgetDialogState(dialog);
        break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}
