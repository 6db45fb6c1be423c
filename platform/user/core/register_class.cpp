// RegisterClass, UnregisterClass and GetClassInfo.
//
// This platform runs one program per process, so class names form one space: the instance
// handle is kept with the class but does not take part in finding it.
#include "user.h"
#include "user/controls/control_classes.h"
#include "user/core/class_table.h"

// TRUE when the class is now registered; FALSE for a name already taken, a missing name or
// procedure, or negative extra bytes.
BOOL RegisterClass(const WNDCLASS* windowClass) {
    return windowClass && user::Classes().add(*windowClass) ? TRUE : FALSE;
}

// FALSE when there is no such class or a window of it still exists.
BOOL UnregisterClass(LPCSTR className, HINSTANCE /*instance*/) {
    return className && user::Classes().remove(className) ? TRUE : FALSE;
}

// Fills the record of a registered class; its name and menu name point into the class table.
BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* windowClass) {
    if (!className || !windowClass)
        return FALSE;
    if (!user::Classes().find(className))
        user::controls::EnsureControlClass(className);
    user::WindowClass* found = user::Classes().find(className);
    if (!found)
        return FALSE;
    *windowClass = found->info;
    return TRUE;
}
