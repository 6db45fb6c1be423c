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
    std::fflush(stdout);
    // Done at once: the loop meets the quit before any input.
    PostQuitMessage(3);
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0))
        DispatchMessage(&msg);
    return int16_t(msg.wParam);
}
