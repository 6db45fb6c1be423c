// The start of a program: its instance, its command line, its screen, then WinMain.
#include "kernel/program_start.h"

#include "host/user_notices.h"
#include "kernel/modules.h"
#include "kernel/windows_scripts.h"
#include "screen/terminal_screen.h"
#include "user.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kernel {

namespace {

// The terminal lives in static storage: when the session ends, exit() runs its destructor, which
// gives the terminal back to the shell as it was.
std::unique_ptr<screen::TerminalScreen>& Terminal() {
    static std::unique_ptr<screen::TerminalScreen> terminal;
    return terminal;
}

} // namespace

HINSTANCE ProgramInstance(const void* anyAddress) {
    return EnterModule("QUORVEL", anyAddress);
}

int16_t RunWinMain(WinMainProc winMain, const char* commandLine, int16_t showCommand) {
    if (!winMain)
        return 0;
    HINSTANCE instance = ProgramInstance(reinterpret_cast<const void*>(winMain));
    // The Windows directory gets its programs before the program can name them.
    WriteWindowsScripts();
    // WinMain may write into its command line, as the system allowed.
    std::string line = commandLine ? commandLine : "";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    return winMain(instance, HINSTANCE(), buffer.data(), showCommand);
}

int16_t RunWinMainOnScreen(WinMainProc winMain, screen::Screen& screen, const char* commandLine,
                           int16_t showCommand) {
    screen::Screen* before = screen::ActiveScreen();
    screen::SetActiveScreen(&screen);
    int16_t result = RunWinMain(winMain, commandLine, showCommand);
    screen::SetActiveScreen(before);
    return result;
}

int StartProcess(int argc, char** argv, WinMainProc winMain) {
    // Before the terminal is opened, so that the notes come after it has been given back.
    host::TellNotesToUserAtExit();
    // Without a screen the windows would act on keys unseen, or on none: nothing runs.
    std::string whyNot;
    Terminal() = screen::TerminalScreen::open(&whyNot);
    if (!Terminal()) {
        std::string name = argc > 0 && argv[0] ? argv[0] : "program";
        name = name.substr(name.rfind('/') + 1);
        std::fprintf(stderr, "%s: cannot show its windows: %s.\n", name.c_str(), whyNot.c_str());
        return NoScreenExitCode;
    }
    screen::SetActiveScreen(Terminal().get());
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    int16_t result = RunWinMain(winMain, commandLine.c_str(), SW_SHOWNORMAL);
    screen::SetActiveScreen(nullptr);
    Terminal().reset();
    return result & 0xFF;
}

} // namespace kernel
