/*
 * Holds the table of built-in controls and registers those that the class table lacks. A class
 * lookup that misses brings a name to EnsureControlClass, and a match registers the whole table,
 * not just that class. Names already present are skipped, so repeated calls are harmless.
 */
#include "user/controls/control_classes.h"

#include "kernel/ansi_names.h"
#include "user/controls/control_support.h"
#include "user/core/class_table.h"

namespace user::controls {

namespace {

struct ControlClass {
    const char* name;
    WNDPROC proc;
    UINT style;
};

constexpr ControlClass ControlClassList[] = {
    {"STATIC", &StaticWndProc, 0},
    {"BUTTON", &ButtonWndProc, CS_DBLCLKS},
    {"EDIT", &EditWndProc, CS_DBLCLKS},
    {"LISTBOX", &ListBoxWndProc, CS_DBLCLKS},
    {"COMBOBOX", &ComboBoxWndProc, CS_DBLCLKS},
};

// One surviving class is enough to show that the platform is still running, so filling in a
// missing class does not wipe the state of live controls.
bool AnyRegistered() {
    for (const ControlClass& each : ControlClassList) {
        if (Classes().find(each.name))
            return true;
    }
    return false;
}

} // namespace

void RegisterControlClasses() {
    // A fresh start of the platform dropped the classes with their windows: whatever state was
    // kept for those windows is stale.
    if (!AnyRegistered()) {
        ClearButtonStates();
        ClearEditStates();
        ClearListBoxStates();
        ClearComboBoxStates();
    }
    for (const ControlClass& each : ControlClassList) {
        if (Classes().find(each.name))
            continue;
        WNDCLASS record;
        record.style = each.style;
        record.lpfnWndProc = each.proc;
        record.lpszClassName = each.name;
        RegisterClass(&record);
    }
}

bool EnsureControlClass(LPCSTR name) {
    for (const ControlClass& each : ControlClassList) {
        if (kernel::AnsiNamesEqual(each.name, name)) {
            RegisterControlClasses();
            return true;
        }
    }
    return false;
}

} // namespace user::controls
