// Helpers of the window manager's tests: a fresh platform on a memory screen, a window class that
// writes down the messages that matter for sequences (painting and hit-testing left out), and the
// program's loop.
#pragma once

#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "user.h"
#include "user/window_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

struct Seen {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& m) {
    return out << "{hwnd " << m.hwnd.value << ", msg 0x" << std::hex << m.message << std::dec
               << ", " << m.wParam << ", 0x" << std::hex << m.lParam << std::dec << "}";
}

inline std::vector<Seen>& Seen_() {
    static std::vector<Seen> seen;
    return seen;
}

// What the test window does besides writing the message down; unset means DefWindowProc.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& Behaviour() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> behaviour;
    return behaviour;
}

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

inline LRESULT NotingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Noted(message))
        Seen_().push_back({hwnd, message, wParam, lParam});
    if (Behaviour())
        return Behaviour()(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The messages one window got, of the kinds listed (all noted kinds when none are).
inline std::vector<Seen> SeenBy(HWND hwnd, std::vector<UINT> kinds = {}) {
    std::vector<Seen> found;
    for (const Seen& m : Seen_()) {
        if (m.hwnd != hwnd)
            continue;
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), m.message) == kinds.end())
            continue;
        found.push_back(m);
    }
    return found;
}

inline std::vector<Seen> SeenOf(std::vector<UINT> kinds) {
    std::vector<Seen> found;
    for (const Seen& m : Seen_()) {
        if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end())
            found.push_back(m);
    }
    return found;
}

class WindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        screen::SetActiveScreen(&screen);
        Seen_().clear();
        Behaviour() = nullptr;
        Register("Noted", 0);
        Register("Clicky", CS_DBLCLKS);
    }
    void TearDown() override {
        Behaviour() = nullptr;
        PlatformReset();
        screen::SetActiveScreen(nullptr);
    }

    static void Register(const char* name, UINT style) {
        WNDCLASS record;
        record.style = style;
        record.lpfnWndProc = &NotingProc;
        record.lpszClassName = name;
        RegisterClass(&record);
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
    std::vector<Seen> taken;
};
