// FULLYIELD: the message pump that keeps the program's windows alive during long work.
#include "qorvutls.h"
#include "user.h"

// Takes every waiting message of any window and kind, a quit request included, translates and
// dispatches it, and returns once the queue is empty. The last look at the empty queue is where
// the system lets other programs run (here they are host processes, which run regardless).
void FULLYIELD(void) {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
