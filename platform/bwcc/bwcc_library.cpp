// The library's entry points, its export table and the registration of its classes.
#include "bwcc.h"
#include "bwcc/bwcc_classes.h"

#include "user/core/class_table.h"
#include "user/dialogs/dialog.h"
#include "user/dialogs/message_box.h"

namespace bwcc {

namespace {

void Register(const char* name, WNDPROC proc, int16_t extra) {
    WNDCLASS record;
    record.style = CS_DBLCLKS;
    record.lpfnWndProc = proc;
    record.cbWndExtra = extra;
    record.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    record.lpszClassName = name;
    RegisterClass(&record);
}

// The classes are there from the moment the library is loaded.
[[maybe_unused]] const bool RegisteredAtLoad = (EnsureClasses(), true);

} // namespace

void EnsureClasses() {
    if (!user::Classes().find("BorDlg"))
        Register("BorDlg", &DialogClassProc, DLGWINDOWEXTRA);
    if (!user::Classes().find("BorBtn"))
        Register("BorBtn", &PictureButtonProc, 0);
    if (!user::Classes().find("BorShade"))
        Register("BorShade", &ShadeProc, 0);
    if (!user::Classes().find("BorCheck"))
        Register("BorCheck", &CheckBoxProc, 0);
}

} // namespace bwcc

// The modal runner of the library: DialogBox with the library's classes at hand.
int16_t BorDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    bwcc::EnsureClasses();
    return DialogBox(instance, templateName, owner, dialogProc);
}

// The modeless creator of the library: CreateDialog with the library's classes at hand.
HWND BorCreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    bwcc::EnsureClasses();
    return CreateDialog(instance, templateName, owner, dialogProc);
}

// The message box core in the library's look: its dialog class and picture buttons.
int16_t BorMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    bwcc::EnsureClasses();
    static constexpr user::MessageBoxLook Look{"BorDlg", "BorBtn"};
    return user::RunMessageBox(owner, text, caption, type, Look);
}

extern "C" const ModuleExport BWCC_EXPORTS[] = {
#define BWCC_EXPORT(ordinal, name, role, result, parameters) ExportOf(ordinal, #name, &name),
#include "bwcc_exports.h"
    {0, nullptr, nullptr, nullptr},
};
