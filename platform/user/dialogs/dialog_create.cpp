// CreateDialog and CreateDialogParam: dialogs from templates.
#include "screen/screen.h"
#include "user/controls/text_room.h"
#include "user/core/window_table.h"
#include "user/dialogs/dialog.h"
#include "user/dialogs/dialog_units.h"
#include "user/wm/window_manager.h"

#include <algorithm>

namespace user {

namespace {

// A modal frame is a dialog frame, as the window manager draws frames.
DWORD WindowStyleOf(DWORD templateStyle) {
    DWORD style = templateStyle;
    if (style & DS_MODALFRAME)
        style |= WS_DLGFRAME;
    return style;
}

// A framed top-level window has one row above its client area and one below; the window manager
// frames every top-level window with a border or dialog frame, and every overlapped one.
bool HasFrameRows(DWORD style) {
    if (style & WS_CHILD)
        return false;
    return (style & (WS_BORDER | WS_DLGFRAME)) != 0 || (style & WS_POPUP) == 0;
}

struct ScreenSize {
    int width = 80;
    int height = 24;
};

ScreenSize CurrentScreenSize() {
    ScreenSize size;
    if (screen::Screen* active = screen::ActiveScreen()) {
        size.width = active->width();
        size.height = active->height();
    }
    return size;
}

// Where a dialog window goes, in cells: the template's place relative to the owner's client
// area (to the screen without an owner), CW_USEDEFAULT across centred; then moved back onto the
// screen as far as it fits.
CellRect PlaceDialog(const DialogTemplate& dialogTemplate, HWND owner) {
    bool useDefault = dialogTemplate.x == CW_USEDEFAULT;
    CellRect cells = DialogUnitsToCells(useDefault ? 0 : dialogTemplate.x, dialogTemplate.y,
                                        dialogTemplate.width, dialogTemplate.height);
    if (HasFrameRows(WindowStyleOf(dialogTemplate.style)))
        cells.height += 2;
    if (dialogTemplate.style & WS_CHILD)
        return cells;

    ScreenSize screenSize = CurrentScreenSize();
    if (owner) {
        CellRect client = ClientRectOnScreen(owner);
        cells.x += client.x;
        cells.y += client.y;
    }
    if (useDefault)
        cells.x = std::max(0, (screenSize.width - cells.width) / 2);
    cells.x = std::max(0, std::min(cells.x, screenSize.width - cells.width));
    cells.y = std::max(0, std::min(cells.y, screenSize.height - cells.height));
    return cells;
}

bool MakeControls(HWND dialog, const DialogTemplate& dialogTemplate, HINSTANCE instance) {
    for (int i = 0; i < dialogTemplate.itemCount; ++i) {
        const DialogItemTemplate& item = dialogTemplate.items[i];
        CellRect cells = DialogUnitsToCells(item.x, item.y, item.width, item.height);
        HWND control = CreateWindow(item.className, item.text ? item.text : "",
                                    item.style | WS_CHILD, int16_t(cells.x), int16_t(cells.y),
                                    int16_t(cells.width), int16_t(cells.height), dialog,
                                    HMENU(uint16_t(item.id)), instance, nullptr);
        if (!control)
            return false;
    }
    return true;
}

} // namespace

HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner,
                              DLGPROC dialogProc, LPARAM initParam, bool modal) {
    EnsureDialogClass();
    const char* className = dialogTemplate.className && *dialogTemplate.className
                                ? dialogTemplate.className
                                : StandardDialogClassName;
    if (owner && !IsWindow(owner))
        return HWND();
    CellRect place = PlaceDialog(dialogTemplate, owner);
    // Made hidden: the dialog is shown once its controls exist and it has been initialised.
    HWND dialog = CreateWindow(className, dialogTemplate.caption ? dialogTemplate.caption : "",
                               WindowStyleOf(dialogTemplate.style) & ~WS_VISIBLE, int16_t(place.x),
                               int16_t(place.y), int16_t(place.width), int16_t(place.height), owner,
                               HMENU(), instance, nullptr);
    if (!dialog)
        return HWND();
    std::shared_ptr<DialogState> state = MakeDialogState(dialog);
    state->modal = modal;
    SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<intptr_t>(dialogProc));
    if (!MakeControls(dialog, dialogTemplate, instance)) {
        DestroyWindow(dialog);
        return HWND();
    }
    controls::FitControlsToCells(dialog);

    // Without a dialog procedure the window's class gets every message, and the program sends
    // WM_INITDIALOG itself when it is ready for it.
    if (dialogProc) {
        HWND first = FirstTabStop(dialog);
        if (SendMessage(dialog, WM_INITDIALOG, WPARAM(first.value), initParam) &&
            IsWindow(dialog)) {
            if (HWND target = FirstTabStop(dialog))
                SetDialogFocus(target);
        }
        if (!IsWindow(dialog))
            return HWND();
    }
    if ((modal && !state->ended) || (dialogTemplate.style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

} // namespace user

// A modeless dialog from the template named in the instance's resources. 0 when there is no such
// template or the dialog cannot be made.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    return CreateDialogParam(instance, templateName, owner, dialogProc, 0);
}

// The same, with the value that WM_INITDIALOG carries in lParam.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                       LPARAM initParam) {
    const user::DialogTemplate* found = user::FindDialogTemplate(instance, templateName);
    if (!found)
        return HWND();
    return user::CreateDialogFromTemplate(*found, instance, owner, dialogProc, initParam, false);
}
