// The dialog manager inside the platform: dialogs made from templates, the state each dialog
// keeps beside its window, and the modal runner that DialogBox, the message boxes and the
// control library share.
#pragma once

#include "user.h"
#include "user/core/resources.h"

#include <memory>

namespace user {

// The standard dialog class: the class of a template that names none.
constexpr const char* StandardDialogClassName = "#32770";

// Registers the standard dialog class unless it is there; every creator calls this first, so a
// fresh start of the platform needs no setup call.
void EnsureDialogClass();

// What a dialog keeps beside its window longs.
struct DialogState {
    uint64_t serial = 0; // the window it belongs to (handles come round again)
    bool modal = false;
    bool ended = false;
    int16_t result = 0;
    int16_t defaultId = 0; // set by DM_SETDEFID; 0: the BS_DEFPUSHBUTTON control
    bool hasDefaultId = false;
    HWND savedFocus; // the control that had the focus when the dialog lost it
    HWND owner;      // the window a modal dialog disabled, and must enable again
    bool ownerWasEnabled = false;
    bool ownerEnabledAgain = false;
};

// The state of a dialog window; null for any other window. Made by the creators, forgotten at
// WM_NCDESTROY.
std::shared_ptr<DialogState> DialogStateOf(HWND dialog);
std::shared_ptr<DialogState> MakeDialogState(HWND dialog);
void ForgetDialogState(HWND dialog);

// Makes a dialog from a template: its window of the template's class (hidden), the controls in
// template order, then WM_INITDIALOG when there is a dialog procedure, then shows it when the
// template is visible (or `modal`). 0 when the class is unknown, WM_CREATE fails or a control
// cannot be made.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner,
                              DLGPROC dialogProc, LPARAM initParam, bool modal);

// Runs a dialog modally: the owner disabled, a loop of its own until EndDialog, WM_ENTERIDLE to
// the owner whenever the queue runs dry. The EndDialog code, or -1 when the dialog cannot be made.
int16_t RunModalDialog(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam);

// Puts the focus on a control as the dialog manager does (all text selected in an edit field).
void SetDialogFocus(HWND control);
// True while SetDialogFocus is moving the focus.
bool DialogManagerMovesFocus();

// The first control in template order that may take the focus by Tab.
HWND FirstTabStop(HWND dialog);

// Whether a control is there for the user: visible and enabled by its own style.
bool ControlUsable(HWND control);

} // namespace user
