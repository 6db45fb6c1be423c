// What the control tests share: a parent window on a memory screen that writes down every
// notification it receives, controls made on it, and a message loop that runs a user's script.
#pragma once

#include "charset/charset.h"
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "user.h"
#include "user/core/keyboard.h"
#include "user/wm/window_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace controls_test {

struct Note {
    int16_t id = 0;
    WORD code = 0;
    friend bool operator==(const Note&, const Note&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Note& n) {
    return out << "{id " << n.id << ", code " << n.code << "}";
}

inline std::vector<Note>& Notes() {
    static std::vector<Note> notes;
    return notes;
}

// What the parent answers to WM_CTLCOLOR; unset: DefWindowProc's answer.
inline std::function<LRESULT(HDC, HWND, WORD)>& CtlColor() {
    static std::function<LRESULT(HDC, HWND, WORD)> reaction;
    return reaction;
}

// Called at each notification, after it is written down.
inline std::function<void(Note)>& OnNote() {
    static std::function<void(Note)> reaction;
    return reaction;
}

inline LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(lParam) != 0) {
        Note note{int16_t(wParam), HIWORD(lParam)};
        Notes().push_back(note);
        if (OnNote())
            OnNote()(note);
        return 0;
    }
    if (message == WM_CTLCOLOR && CtlColor())
        return CtlColor()(HDC(wParam), HWND(LOWORD(lParam)), HIWORD(lParam));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        screen::SetActiveScreen(&screen);
        Notes().clear();
        CtlColor() = nullptr;
        OnNote() = nullptr;
        WNDCLASS record;
        record.lpfnWndProc = &ParentProc;
        record.lpszClassName = "ControlsParent";
        RegisterClass(&record);
        parent = CreateWindow("ControlsParent", "", WS_POPUP, 0, 0, 80, 24, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
        ShowWindow(parent, SW_SHOW);
    }
    void TearDown() override {
        CtlColor() = nullptr;
        OnNote() = nullptr;
        PlatformReset();
        screen::SetActiveScreen(nullptr);
    }

    HWND make(const char* className, DWORD style, int x, int y, int width, int height,
              int16_t id = 100, const char* text = "") {
        HWND hwnd = CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, int16_t(x),
                                 int16_t(y), int16_t(width), int16_t(height), parent,
                                 HMENU(uint16_t(id)), HINSTANCE(), nullptr);
        EXPECT_TRUE(hwnd) << className;
        return hwnd;
    }

    // Runs the program's loop until the script has run out.
    void run() {
        MSG msg;
        while (GetMessage(&msg, HWND(), 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // The picture as the window manager composes it now.
    std::string row(int y) {
        user::RedrawNow();
        return screen.row(y);
    }

    // `count` cells of the composed picture from (x, y), as UTF-8.
    std::string cells(int x, int y, int count) {
        user::RedrawNow();
        std::string out;
        for (int i = 0; i < count; i++)
            charset::AppendUtf8(out, screen.cell(x + i, y).glyph);
        return out;
    }

    static void hold(UINT virtualKey, bool down) { user::Keyboard().setDown(virtualKey, down); }
    static LRESULT key(HWND hwnd, UINT virtualKey) {
        return SendMessage(hwnd, WM_KEYDOWN, WPARAM(virtualKey), 0);
    }
    static LRESULT click(HWND hwnd, int x, int y, WPARAM keys = MK_LBUTTON,
                         UINT message = WM_LBUTTONDOWN) {
        SendMessage(hwnd, message, keys, MAKELPARAM(WORD(x), WORD(y)));
        return SendMessage(hwnd, WM_LBUTTONUP, WPARAM(keys & ~MK_LBUTTON),
                           MAKELPARAM(WORD(x), WORD(y)));
    }

    screen::MemoryScreen screen{80, 24};
    HWND parent;
};

} // namespace controls_test
