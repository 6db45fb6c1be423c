// Program start: WinMain run in-process on a memory screen, and a real program started as a
// process through the platform's entry.
#include "platform/user/wm/wm_test_util.h"

#include "kernel.h"
#include "kernel/program_start.h"
#include "pty_session.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs a small WinMain inside the test process and a separate probe program on a pseudo terminal,
// checking what each is given and what comes back. SmallProgram stores its arguments and the
// active screen in the record that Last returns, then pumps messages until QuitOnQ sees a "q". The
// tests read that record after the run. The probe reports through its output and exit status
// instead, since it shares no memory with the test.
struct Given {
    HINSTANCE instance;
    HINSTANCE previous;
    std::string commandLine;
    int16_t showCommand = -1;
    screen::Screen* screen = nullptr;
};

Given& Last() {
    static Given given;
    return given;
}

LRESULT QuitOnQ(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam == 'q')
        PostQuitMessage(7);
    // The "q" goes on to the default handling too; quitting takes effect only when the message
    // loop fetches the quit message.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int16_t SmallProgram(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                     int16_t showCommand) {
    // Recorded before any window exists, while the screen of this run is the active one.
    Last() = Given{instance, previous, commandLine, showCommand, screen::ActiveScreen()};
    WNDCLASS record;
    record.lpfnWndProc = &QuitOnQ;
    record.hInstance = instance;
    record.lpszClassName = "SmallMain";
    RegisterClass(&record);
    HWND main = CreateWindow("SmallMain", "Small", WS_POPUP | WS_CAPTION | WS_SYSMENU, 5, 3, 30, 8,
                             HWND(), HMENU(), instance, nullptr);
    ShowWindow(main, showCommand);
    UpdateWindow(main);
    MSG msg;
    // GetMessage returns 0 at the quit message, whose wParam is the 7 given to PostQuitMessage.
    // TranslateMessage makes the WM_CHAR that QuitOnQ waits for out of the key press.
    while (GetMessage(&msg, HWND(), 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int16_t(msg.wParam);
}

using ProgramStart = WindowManagerTest;

TEST_F(ProgramStart, WinMainRunsInProcessOnTheScreenItIsGiven) {
    // Clearing the active screen gives the later check a known state to find restored.
    screen::SetActiveScreen(nullptr);
    screen::MemoryScreen user(80, 24);
    // The check comes before the "q" in the script, so it sees the window while the program still
    // runs.
    user.then([&] { EXPECT_TRUE(user.shows("Small")) << user.text(); }).type("q");
    EXPECT_EQ(kernel::RunWinMainOnScreen(&SmallProgram, user, "ignored words"), 7)
        << "WinMain's result";
    EXPECT_EQ(Last().screen, &user);
    EXPECT_EQ(screen::ActiveScreen(), nullptr) << "the screen before is put back";
    EXPECT_EQ(Last().instance, GetModuleHandle("QUORVEL"));
    // Without this, two null handles would satisfy the comparison above.
    EXPECT_TRUE(Last().instance);
    EXPECT_EQ(Last().previous, HINSTANCE()) << "every instance is the first";
    EXPECT_EQ(Last().commandLine, "ignored words");
    EXPECT_EQ(Last().showCommand, SW_SHOWNORMAL);
    // Nothing of the script may be left over: the check and the key were both used.
    EXPECT_EQ(user.pending(), 0u);
}

TEST_F(ProgramStart, TheProcessEntryHandsTheArgumentsToWinMainAndReturnsItsResult) {
    PtySession session({START_PROBE, "first", "second"}, {"TERM=xterm-256color"});
    ASSERT_TRUE(session.started());
    size_t at = 0;
    ASSERT_TRUE(session.waitFor("own=", 0, 10000, &at)) << session.output();
    // Waits for the end of the line, so that the report is not cut while half of it has arrived.
    ASSERT_TRUE(session.waitFor("\n", at)) << session.output();
    std::optional<int> status = session.waitStatus();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    std::string report = session.output().substr(at);
    // The terminal turns a line feed into "\r\n", so the report ends at the carriage return.
    report = report.substr(0, report.find('\r'));
    EXPECT_EQ(report.substr(0, report.find(" file=")),
              "own=1 previous=0 show=1 line=[first second]")
        << "the words joined by one space";
    EXPECT_NE(report.find("\\TESTS\\ST"), std::string::npos)
        << "the module's file is the program's, as a DOS path: " << report;
}

TEST_F(ProgramStart, WithoutATerminalWinMainDoesNotRunAndTheCauseIsNamed) {
    // Only standard output reaches the pipe, so the error output is joined to it.
    std::string command = std::string(START_PROBE) + " </dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kernel::NoScreenExitCode);
    // Comparing the whole output also shows that no "own=" report was printed.
    EXPECT_EQ(output, "start_probe: cannot show its windows: standard input is not a terminal.\n");
}

} // namespace
