// DialogBox, DialogBoxParam and EndDialog: the modal runner.
#include "user/core/queue.h"
#include "user/core/window_table.h"
#include "user/dialogs/dialog.h"
#include "user/wm/window_manager.h"

namespace user {

namespace {

void EnableOwnerAgain(DialogState& state) {
    if (state.ownerEnabledAgain)
        return;
    state.ownerEnabledAgain = true;
    if (state.owner && state.ownerWasEnabled && IsWindow(state.owner))
        EnableWindow(state.owner, TRUE);
}

// Ends the dialog as its Cancel button would; a dialog procedure that refuses is overruled, since
// nothing else could ever end it.
void CancelDialog(HWND dialog, DialogState& state) {
    if (!state.ended && IsWindow(dialog)) {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        SendMessage(dialog, WM_COMMAND, WPARAM(IDCANCEL), MAKELPARAM(cancel.value, BN_CLICKED));
    }
    if (!state.ended) {
        state.ended = true;
        state.result = IDCANCEL;
    }
}

// The loop of one modal dialog: every message through IsDialogMessage, WM_ENTERIDLE to the
// owner each time the queue runs dry. Input that can never come again (a closed screen, the end
// of the session), or the quit request, ends the dialog as Cancel.
void RunLoop(HWND dialog, DialogState& state, HWND owner, bool idleMessages) {
    while (!state.ended && IsWindow(dialog)) {
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program's own GetMessage still finds the quit request.
                CancelDialog(dialog, state);
                break;
            }
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (idleMessages && owner && IsWindow(owner))
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dialog.value));
        if (state.ended || !IsWindow(dialog))
            break;
        InputSource* source = Queue().inputSource();
        if (!source || !source->wait(-1)) {
            CancelDialog(dialog, state);
            break;
        }
    }
}

} // namespace

int16_t RunModalDialog(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam) {
    // Nobody is there to answer it.
    if (SessionEnding())
        return IDCANCEL;
    HWND ownerTop = owner && IsWindow(owner) ? TopLevelOf(owner) : HWND();
    if (owner && !ownerTop)
        return -1;
    // The owner is disabled before the dialog is shown, so that it never takes the focus back.
    bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled)
        EnableWindow(ownerTop, FALSE);
    HWND dialog =
        CreateDialogFromTemplate(dialogTemplate, instance, owner, dialogProc, initParam, true);
    std::shared_ptr<DialogState> state = dialog ? DialogStateOf(dialog) : nullptr;
    if (!state) {
        if (ownerWasEnabled && IsWindow(ownerTop))
            EnableWindow(ownerTop, TRUE);
        return -1;
    }
    state->owner = ownerTop;
    state->ownerWasEnabled = ownerWasEnabled;

    // Windows below the dialog take no input while it runs, owned or not.
    BeginModal(dialog);
    RunLoop(dialog, *state, ownerTop, (dialogTemplate.style & DS_NOIDLEMSG) == 0);
    EndModal(dialog);

    // The owner comes back before the dialog goes, so that it is the one activated.
    EnableOwnerAgain(*state);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return state->ended ? state->result : int16_t(IDCANCEL);
}

} // namespace user

// A modal dialog from the template named in the instance's resources. Returns the code given to
// EndDialog, or -1 when there is no such template or the dialog cannot be made.
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                       LPARAM initParam) {
    const user::DialogTemplate* found = user::FindDialogTemplate(instance, templateName);
    if (!found)
        return -1;
    return user::RunModalDialog(*found, instance, owner, dialogProc, initParam);
}

// Ends a dialog with a result. A modal dialog is hidden and its owner enabled at once; its loop
// returns the result when control comes back to it. A modeless dialog is only hidden: the
// program destroys it.
void EndDialog(HWND dialog, int16_t result) {
    std::shared_ptr<user::DialogState> state = user::DialogStateOf(dialog);
    if (!state)
        return;
    state->ended = true;
    state->result = result;
    if (state->modal)
        user::EnableOwnerAgain(*state);
    ShowWindow(dialog, SW_HIDE);
}
