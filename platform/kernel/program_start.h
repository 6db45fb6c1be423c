// Program start: the process entry sets up the platform and calls the program's WinMain, as the
// system's loader did. The program links the small library `quorvelmain`, whose main() is
// StartProcess; tests run a WinMain in-process on a screen of their own with RunWinMainOnScreen.
#pragma once

#include "screen/screen.h"
#include "wintypes.h"

namespace kernel {

using WinMainProc = int16_t (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                int16_t showCommand);

// The program's instance: the module "QUORVEL" in the kernel's table of modules, whose file is
// the one holding `anyAddress` (the executable, or a test's binary).
HINSTANCE ProgramInstance(const void* anyAddress);

// Calls WinMain with the program's instance, no previous instance, the command line and the show
// command, on whatever screen is active. Returns WinMain's result.
int16_t RunWinMain(WinMainProc winMain, const char* commandLine, int16_t showCommand);

// The same on the given screen, which is active while WinMain runs; the screen that was active
// before is put back afterwards.
int16_t RunWinMainOnScreen(WinMainProc winMain, screen::Screen& screen,
                           const char* commandLine = "", int16_t showCommand = 1);

// The process entry: the terminal becomes the screen, the arguments joined by spaces become the
// command line, and WinMain runs with SW_SHOWNORMAL. Returns the exit code. A terminal that
// cannot be the screen (none, an unknown type, one that cannot position the cursor) is named on
// standard error and WinMain does not run: NoScreenExitCode.
constexpr int NoScreenExitCode = 1;
int StartProcess(int argc, char** argv, WinMainProc winMain);

} // namespace kernel
