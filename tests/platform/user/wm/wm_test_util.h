// Helpers of the window manager's tests: a fresh platform on a memory screen, a window class that
// writes down the messages that matter for sequences (painting and hit-testing left out), and the
// program's loop.
#pragma once

#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "support/message_log.h"
#include "user.h"
#include "user/wm/window_manager.h"

#include <gtest/gtest.h>

#include <vector>

// The window manager's sequences leave out painting, hit-testing, colours and the bracket of
// creation and destruction.
inline bool Noted(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_NCHITTEST:
    case WM_CTLCOLOR:
    case WM_CREATE:
    case WM_NCDESTROY:
        return false;
    }
    return true;
}

class WindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        screen::SetActiveScreen(&screen);
        ResetLog();
        LogFilter() = &Noted;
        RegisterLoggingClass("Noted");
        RegisterLoggingClass("Clicky", 0, CS_DBLCLKS);
    }
    void TearDown() override {
        ResetLog();
        PlatformReset();
        screen::SetActiveScreen(nullptr);
    }

    static HWND Top(const char* caption, int x, int y, int width, int height,
                    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU, HWND owner = HWND(),
                    const char* className = "Noted") {
        return CreateWindow(className, caption, style, int16_t(x), int16_t(y), int16_t(width),
                            int16_t(height), owner, HMENU(), HINSTANCE(), nullptr);
    }

    static HWND Child(HWND parent, uint16_t id, int x, int y, int width, int height,
                      DWORD style = WS_CHILD | WS_VISIBLE, const char* className = "Noted") {
        return CreateWindow(className, "", style, int16_t(x), int16_t(y), int16_t(width),
                            int16_t(height), parent, HMENU(id), HINSTANCE(), nullptr);
    }

    // The program's loop until the screen's script has run out; every message it took out of
    // the queue is written down in `taken`.
    void RunLoop() {
        screen.close();
        MSG msg;
        while (GetMessage(&msg, HWND(), 0, 0)) {
            taken.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    screen::MemoryScreen screen{80, 24};
    std::vector<Logged> taken;
};
