// The end of the session: every top-level window is asked; one refusal lets the program go on,
// and agreement ends the process with exit code 0 without destroying any window.
#include "wm_test_util.h"

#include <cstdio>

namespace {

// Scripts a session end on the test screen and runs the message loop over two top-level windows, a
// visible one and a hidden one. The refusal is judged by the messages logged and by input that
// still arrives, the agreement by how the process exits.
class EndSession : public WindowManagerTest {
  protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        main = Top("Quorvel", 0, 0, 40, 12, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        progress = Top("Progress", 10, 4, 20, 5, WS_POPUP | WS_CAPTION, main); // hidden
    }
    HWND main;
    HWND progress;
};

TEST_F(EndSession, ARefusalLetsTheProgramGoOn) {
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // One FALSE is enough to refuse, though the other window agreed; both then get
        // WM_ENDSESSION with FALSE in wParam.
        if (message == WM_QUERYENDSESSION && hwnd == main)
            return FALSE; // a command is running
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    // The letter is queued behind the session end, so it can only arrive as WM_CHAR if the loop
    // outlives the refusal.
    screen.endSession().type("x");
    RunLoop();
    EXPECT_EQ(LoggedOf({WM_QUERYENDSESSION, WM_ENDSESSION}), (std::vector<Logged>{
                                                               {progress, WM_QUERYENDSESSION, 0, 0},
                                                               {main, WM_QUERYENDSESSION, 0, 0},
                                                               {progress, WM_ENDSESSION, FALSE, 0},
                                                               {main, WM_ENDSESSION, FALSE, 0},
                                                           }))
        << "hidden windows are asked too, the topmost first";
    EXPECT_EQ(IsWindow(main), TRUE);
    EXPECT_EQ(LoggedBy(main, {WM_CHAR}).size(), 1u) << "input goes on after the refusal";
}

TEST_F(EndSession, AgreementEndsTheProcessWithoutDestroyingWindows) {
    Reaction() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_QUERYENDSESSION)
            std::fputs("asked ", stderr);
        if (message == WM_DESTROY)
            std::fputs("destroyed ", stderr);
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    screen.endSession();
    // EXPECT_EXIT runs the loop in a child process, whose message log is lost to this one, so the
    // reaction writes to stderr instead. The anchored pattern demands exactly two questions and no
    // "destroyed".
    EXPECT_EXIT(RunLoop(), ::testing::ExitedWithCode(0), "^asked asked $");
}

} // namespace
