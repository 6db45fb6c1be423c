// FULLYIELD: every waiting message dispatched, in order, until the queue is empty.
#include <gtest/gtest.h>

#include <vector>

#include "platformhooks.h"
#include "qorvutls.h"
#include "user.h"
#include "user/core/queue.h"

namespace {

std::vector<WPARAM> received;
HWND window;

LRESULT RecordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        received.push_back(wParam);
        // A message posted while the queue is worked through is waiting too.
        if (wParam == 2) {
            PostMessage(hwnd, WM_USER, 99, 0);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class FullYieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        received.clear();
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = RecordProc;
        windowClass.lpszClassName = "YieldRecorder";
        ASSERT_TRUE(RegisterClass(&windowClass));
        window = CreateWindow("YieldRecorder", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                              nullptr);
        ASSERT_TRUE(bool(window));
    }
    void TearDown() override {
        DestroyWindow(window);
        PlatformReset();
    }
};

TEST_F(FullYieldTest, DispatchesEveryWaitingMessageInOrder) {
    for (WPARAM n : {1, 2, 3}) {
        ASSERT_TRUE(PostMessage(window, WM_USER, n, 0));
    }
    FULLYIELD();
    EXPECT_EQ((std::vector<WPARAM>{1, 2, 3, 99}), received);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE));
}

TEST_F(FullYieldTest, TakesAQuitRequestOutLikeAnyOther) {
    PostMessage(window, WM_USER, 1, 0);
    PostQuitMessage(0);
    PostMessage(window, WM_USER, 3, 0);
    FULLYIELD();
    EXPECT_EQ((std::vector<WPARAM>{1, 3}), received);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE));
}

// Input held back by the test: it counts how often the queue looked for input and how often it
// waited for some.
class CountingInput : public user::InputSource {
  public:
    void poll(user::MessageQueue&) override { ++polls; }
    bool wait(int) override {
        ++waits;
        return false;
    }
    int polls = 0;
    int waits = 0;
};

TEST_F(FullYieldTest, OnAnEmptyQueueLooksForInputButNeverWaitsForIt) {
    CountingInput input;
    user::Queue().setInputSource(&input);
    FULLYIELD();
    user::Queue().setInputSource(nullptr);
    EXPECT_TRUE(received.empty());
    EXPECT_GE(input.polls, 1) << "input waiting at the screen would be left for later";
    EXPECT_EQ(input.waits, 0) << "a yield waits for nobody";
}

} // namespace
