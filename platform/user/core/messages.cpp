// SendMessage, PostMessage, PostQuitMessage, GetMessage, PeekMessage, DispatchMessage and
// GetTickCount.
#include "dos/dir_view.h"
#include "user.h"
#include "user/core/queue.h"
#include "user/core/window_table.h"

#include <ctime>

namespace {

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

} // namespace

// Calls the window's procedure at once and returns its answer; 0 for an invalid window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    user::Window* window = user::Windows().find(hwnd);
    if (!window)
        return 0;
    return CallWindowProc(window->proc, hwnd, message, wParam, lParam);
}

// Queues a message for a window, or for the program itself when hwnd is 0. FALSE for a handle
// that is no window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !user::Windows().find(hwnd))
        return FALSE;
    user::Queue().post(Make(hwnd, message, wParam, lParam));
    return TRUE;
}

// Asks for WM_QUIT (wParam the exit code) once every message posted before has been taken.
void PostQuitMessage(int16_t exitCode) {
    user::Queue().postQuit(exitCode);
}

// Waits for a message that the filter lets through and takes it out. FALSE for WM_QUIT. While the
// queue is empty the idle hook repaints and the input source is waited on; when there is no
// input source, or it has closed, no input can ever come, so GetMessage reports WM_QUIT with exit
// code 0 and the program's loop ends instead of waiting for ever.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    user::MessageQueue& queue = user::Queue();
    struct Running {
        user::MessageQueue& queue;
        explicit Running(user::MessageQueue& q) : queue(q) { queue.enterGetMessage(); }
        ~Running() { queue.leaveGetMessage(); }
    } running(queue);
    MSG found;
    for (;;) {
        for (int look = 0; look < 2; ++look) {
            switch (queue.fetch(&found, hwnd, first, last, true, true)) {
            case user::Fetched::Message:
                *msg = found;
                return TRUE;
            case user::Fetched::Quit:
                *msg = found;
                return FALSE;
            case user::Fetched::Nothing:
                break;
            }
            // Look once more after the idle work: a repaint may queue messages of its own.
            if (look == 0)
                queue.runIdle();
        }
        // A program waiting for its user holds no directory open, so a disk it showed can be
        // taken away meanwhile.
        dos::ReleaseHeldDirectories();
        user::InputSource* source = queue.inputSource();
        if (!source || !source->wait(-1)) {
            *msg = Make(HWND(), WM_QUIT, 0, 0);
            msg->time = GetTickCount();
            return FALSE;
        }
    }
}

// Looks for a message without waiting; PM_REMOVE takes it out. When nothing is waiting it lets
// the screen repaint, then answers FALSE.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
    user::MessageQueue& queue = user::Queue();
    MSG found;
    if (queue.fetch(&found, hwnd, first, last, (removeFlags & PM_REMOVE) != 0, false) !=
        user::Fetched::Nothing) {
        *msg = found;
        return TRUE;
    }
    // Other programs here are host processes, which the host runs whether we give way or not:
    // giving the processor away on every empty look would only slow a long command down on a
    // busy machine.
    queue.runIdle();
    return FALSE;
}

// Hands a message to its window's procedure and returns the answer. A message for no window (a
// thread message, WM_QUIT) or for a window that has gone is not dispatched: 0.
LONG DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd)
        return 0;
    return LONG(SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam));
}

// Milliseconds on a clock that never goes back (since the host started), wrapping at 2^32.
DWORD GetTickCount() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return DWORD(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}
