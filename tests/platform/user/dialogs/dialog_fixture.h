// What the dialog tests share: a module of their own with templates registered under it, a
// window class for controls whose dialog codes a test chooses, a log of what dialog procedures
// and the owner receive, and input in batches for modal loops.
#pragma once

#include "kernel/modules.h"
#include "platformhooks.h"
#include "support/message_log.h"
#include "user.h"
#include "user/core/keyboard.h"
#include "user/core/queue.h"
#include "user/core/resources.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace dialog_test {

// Only these messages are logged: what the dialog manager sends to say what happened.
inline bool Interesting(UINT message) {
    return message == WM_INITDIALOG || message == WM_COMMAND || message == WM_ENTERIDLE;
}

// The dialog procedure of the tests: logs, and reacts as a test says.
inline std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>& DialogReaction() {
    static std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> reaction;
    return reaction;
}

inline BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Interesting(message))
        Log().push_back({dialog, message, wParam, lParam});
    if (DialogReaction())
        return DialogReaction()(dialog, message, wParam, lParam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Test controls that answer WM_GETDLGCODE as a push button, an edit field, a list or a label
// would: the dialog manager is tested against that protocol alone.
inline LRESULT ControlCode(const char* className, DWORD style) {
    std::string name = className;
    if (name == "TPush")
        return (style & 0x0F) == 1 ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    if (name == "TEdit")
        return DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (name == "TList")
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (name == "TLabel")
        return DLGC_STATIC;
    return 0;
}

template <int Kind> LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const char* const names[] = {"TPush", "TEdit", "TList", "TLabel"};
    if (message == WM_GETDLGCODE)
        return ControlCode(names[Kind], DWORD(GetWindowLong(hwnd, GWL_STYLE)));
    if (message == 0x0401 /* EM_SETSEL */ && Kind == 1)
        Log().push_back({hwnd, message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline void RegisterControl(const char* name, WNDPROC proc) {
    WNDCLASS record;
    record.lpfnWndProc = proc;
    record.lpszClassName = name;
    RegisterClass(&record);
}

// Input in batches: each wait of a modal loop makes the next batch waiting (after its
// checkpoint has run); a wait with nothing left closes the source.
class ScriptedInput : public user::InputSource {
  public:
    struct Batch {
        std::vector<MSG> messages;
        std::function<void()> before;
    };
    void add(std::vector<MSG> messages, std::function<void()> before = {}) {
        batches_.push_back({std::move(messages), std::move(before)});
    }
    void poll(user::MessageQueue& queue) override {
        if (!ready_)
            return;
        ready_ = false;
        for (const MSG& msg : current_)
            queue.postInput(msg);
        current_.clear();
    }
    bool wait(int) override {
        ++waits;
        if (batches_.empty())
            return false;
        Batch batch = std::move(batches_.front());
        batches_.pop_front();
        if (batch.before)
            batch.before();
        current_ = std::move(batch.messages);
        ready_ = true;
        return true;
    }
    int waits = 0;

  private:
    std::deque<Batch> batches_;
    std::vector<MSG> current_;
    bool ready_ = false;
};

inline MSG Key(HWND hwnd, UINT virtualKey, UINT message = WM_KEYDOWN) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = WPARAM(virtualKey);
    return msg;
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        Log().clear();
        DialogReaction() = nullptr;
        instance = kernel::EnterModule("DLGTEST", reinterpret_cast<const void*>(&Log));
        RegisterControl("TPush", &ControlProc<0>);
        RegisterControl("TEdit", &ControlProc<1>);
        RegisterControl("TList", &ControlProc<2>);
        RegisterControl("TLabel", &ControlProc<3>);
        user::Queue().setInputSource(&input);
    }
    void TearDown() override {
        user::Queue().setInputSource(nullptr);
        PlatformReset();
    }

    // A top-level window to own the dialogs.
    HWND MakeOwner() {
        WNDCLASS record;
        record.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (Interesting(message))
                Log().push_back({hwnd, message, wParam, lParam});
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        record.lpszClassName = "TOwner";
        RegisterClass(&record);
        HWND owner = CreateWindow("TOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 80, 24, HWND(),
                                  HMENU(), instance, nullptr);
        EXPECT_TRUE(owner);
        return owner;
    }

    HINSTANCE instance;
    ScriptedInput input;
};

// Registers a table of templates for the module DLGTEST once per process.
inline void RegisterTemplates(const user::DialogTemplate* dialogs, int count) {
    static std::deque<user::ResourceTable> tables;
    tables.push_back(
        user::ResourceTable{"DLGTEST", dialogs, int16_t(count), nullptr, 0, nullptr, 0});
    user::RegisterResourceTable(&tables.back());
}

} // namespace dialog_test
