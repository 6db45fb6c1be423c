// UserResetState: no windows, no classes, an empty queue with no input source, no keys down.
#include "platformhooks.h"
#include "user/core/keyboard.h"
#include "user/core/queue.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

void UserResetState() {
    user::Windows().clear();
    user::ResetWindowManager();
    user::Classes().clear();
    user::Queue().clear();
    user::Keyboard().clear();
}
