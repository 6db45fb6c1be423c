// The window manager's state and its fresh start.
#include "user/wm/wm_state.h"
#include "user/wm/window_manager.h"

namespace user {

WindowManagerState& Wm() {
    static WindowManagerState state;
    return state;
}

void ResetWindowManager() {
    Wm() = WindowManagerState{};
    ResetMenus();
}

} // namespace user
