// UserResetState: no windows, no classes, an empty queue with no input source, no keys down.
#include "gdi/gdi_objects.h"
#include "platformhooks.h"
#include "user/keyboard.h"
#include "user/queue.h"
#include "user/window_manager.h"
#include "user/window_table.h"

void UserResetState() {
    user::Windows().clear();
    user::ResetWindowManager();
    gdi::ResetObjects();
    user::Classes().clear();
    user::Queue().clear();
    user::Keyboard().clear();
}
