// The end of the session (the host's SIGTERM, SIGHUP or SIGINT): every top-level window is asked
// with WM_QUERYENDSESSION, the topmost first. When all agree, they hear WM_ENDSESSION TRUE and
// the process ends with exit code 0; no window is destroyed, so no WM_DESTROY runs.
//
// Differs from the system in that a refusal does not keep the session going: the host's end
// cannot wait for ever, and a program that refuses is one in the middle of a command. So the
// platform does what the user would do to end it: it presses Cancel in every dialog on the
// screen that offers one (the progress box's loop then stops before its next item, and a modal
// dialog ends as cancelled), stops every read and write of files (the file being copied is
// abandoned at once by the copy's own failure path, which removes the partial file), answers
// every question from then on with its most cautious answer, unseen, and lets no more input
// through. When the program next waits for input, its command is over: the windows are asked
// again, and the session ends as it does for a program that had nothing running.
#include "dos/file_handles.h"
#include "user/dialogs/dialog.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <cstdlib>

namespace user {

namespace {

// Asks every top-level window, the topmost first, and stops at the first refusal; *asked gets
// the windows that were asked.
bool AllAgree(std::vector<HWND>* asked) {
    std::vector<HWND> windows(Wm().zOrder.rbegin(), Wm().zOrder.rend());
    for (HWND hwnd : windows) {
        if (!Find(hwnd) || hwnd == Wm().desktop)
            continue;
        asked->push_back(hwnd);
        if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0))
            return false;
    }
    return true;
}

// What a click on each visible dialog's Cancel button would send.
void PressCancelEverywhere() {
    std::vector<HWND> windows(Wm().zOrder.rbegin(), Wm().zOrder.rend());
    for (HWND hwnd : windows) {
        if (!Find(hwnd) || !IsWindowVisible(hwnd) || !DialogStateOf(hwnd))
            continue;
        if (HWND cancel = GetDlgItem(hwnd, IDCANCEL))
            SendMessage(hwnd, WM_COMMAND, WPARAM(IDCANCEL), MAKELPARAM(cancel.value, BN_CLICKED));
    }
}

} // namespace

void EndSession() {
    std::vector<HWND> asked;
    if (AllAgree(&asked)) {
        for (HWND each : asked)
            SendMessage(each, WM_ENDSESSION, TRUE, 0);
        std::exit(0);
    }
    if (!Wm().sessionEnding) {
        Wm().sessionEnding = true;
        dos::StopFileTransfers();
    }
    PressCancelEverywhere();
}

bool SessionEnding() {
    return Wm().sessionEnding;
}

} // namespace user
