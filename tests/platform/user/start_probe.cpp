// A program of the tests' own, started as a process: it reports what its WinMain was given.
#include "kernel.h"
#include "user.h"

#include <cstdio>

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t showCommand) {
    char file[260] = "";
    GetModuleFileName(instance, file, sizeof file);
    std::printf("own=%d previous=%d show=%d line=[%s] file=%s\n",
                instance == GetModuleHandle("QUORVEL") ? 1 : 0, previous.value, showCommand,
                commandLine, file);
    MSG msg;
    // No terminal: no input can ever come, so the loop ends at once.
    while (GetMessage(&msg, HWND(), 0, 0))
        DispatchMessage(&msg);
    return 3;
}
