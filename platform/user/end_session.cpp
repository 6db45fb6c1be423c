// The end of the session (the host's SIGTERM or SIGHUP): every top-level window is asked with
// WM_QUERYENDSESSION, the topmost first. When one refuses, the asked ones hear WM_ENDSESSION
// FALSE and the program goes on. When all agree, they hear WM_ENDSESSION TRUE and the process
// ends with exit code 0; no window is destroyed, so no WM_DESTROY runs.
#include "user/window_manager.h"
#include "user/wm_state.h"

#include <cstdlib>

namespace user {

void EndSession() {
    std::vector<HWND> windows(Wm().zOrder.rbegin(), Wm().zOrder.rend());
    std::vector<HWND> asked;
    for (HWND hwnd : windows) {
        if (!Find(hwnd) || hwnd == Wm().desktop)
            continue;
        asked.push_back(hwnd);
        if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) {
            for (HWND each : asked)
                SendMessage(each, WM_ENDSESSION, FALSE, 0);
            return;
        }
    }
    for (HWND each : asked)
        SendMessage(each, WM_ENDSESSION, TRUE, 0);
    std::exit(0);
}

} // namespace user
