// The message queue: sent against posted messages, the quit request, filters, the input source
// and the idle hook, and the characters that TranslateMessage makes of keys.
#include "platformhooks.h"
#include "support/message_log.h"
#include "user.h"
#include "user/core/keyboard.h"
#include "user/core/queue.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Input in batches: the first batch is waiting at once, each wait makes the next one waiting,
// and a wait with no batch left closes the source.
class ScriptedInput : public user::InputSource {
  public:
    // Needs at least one batch, though that batch may be empty: ready_ starts true, so the first
    // poll reads batches_.front() without asking whether there is one.
    explicit ScriptedInput(std::deque<std::vector<MSG>> batches) : batches_(std::move(batches)) {}
    void poll(user::MessageQueue& queue) override {
        ++polls;
        if (ready_) {
            for (const MSG& msg : batches_.front())
                queue.postInput(msg);
            // The batch is popped only after the loop, because msg refers into batches_.front().
            // Clearing ready_ then makes further polls post nothing until wait announces the next
            // batch.
            batches_.pop_front();
            ready_ = false;
        }
    }
    bool wait(int) override {
        ++waits;
        // ready_ is set only while a batch remains, which keeps front() in poll valid. Returning
        // false is what closes the source.
        if (batches_.empty())
            return false;
        ready_ = true;
        return true;
    }
    int polls = 0;
    int waits = 0;

  private:
    std::deque<std::vector<MSG>> batches_;
    bool ready_ = true;
};

MSG Message(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

// The program's loop: every message until WM_QUIT; returns the exit code.
int RunLoop() {
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    // GetMessage fills msg even when it returns FALSE for WM_QUIT, so the exit code can be read
    // here. It is narrowed to a signed 16-bit value, so 0xFFFF would come back as -1.
    return int16_t(msg.wParam);
}

// FULLYIELD's pump: every waiting message out, translated and dispatched. Counts WM_QUIT.
int Pump() {
    int quits = 0;
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        // WM_QUIT does not end this loop as it ends RunLoop; it is counted and passed on like any
        // message, and only an empty queue stops the pump. A quit that PeekMessage kept reporting
        // would therefore loop forever.
        quits += msg.message == WM_QUIT;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return quits;
}

class Queue : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        ResetLog();
        RegisterLoggingClass();
        hwnd = MakeWindow("main");
        other = MakeWindow("other");
        // Creating the two windows logs their WM_CREATE. Clearing last lets each test compare the
        // whole log with just the messages it caused.
        Log().clear();
    }
    void TearDown() override { PlatformReset(); }
    HWND hwnd;
    HWND other;
};

} // namespace

TEST_F(Queue, SentMessagesRunAtOncePostedOnesInTurn) {
    ASSERT_EQ(PostMessage(hwnd, WM_USER, 1, 10), TRUE);
    ASSERT_EQ(PostMessage(other, WM_USER, 2, 20), TRUE);
    // Only WM_USER + 5 gets a telling answer, wParam + 1, so 41 sent must come back from
    // SendMessage as 42. The posted WM_USER messages are answered with 0.
    Reaction() = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        return message == WM_USER + 5 ? LRESULT(wParam) + 1 : 0;
    };
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 5, 41, 0), 42);
    ASSERT_EQ(PostMessage(hwnd, WM_USER, 3, 30), TRUE);
    // No window has this handle: posting to it reports FALSE and sending to it returns 0, and
    // neither leaves an entry in the log checked below.
    EXPECT_EQ(PostMessage(HWND(0x4321), WM_USER, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(HWND(0x4321), WM_USER, 0, 0), 0);

    EXPECT_EQ(RunLoop(), 0) << "with no input source the loop ends once the queue is empty";
    EXPECT_EQ(Log(), (std::vector<Logged>{
                         {hwnd, WM_USER + 5, 41, 0},
                         {hwnd, WM_USER, 1, 10},
                         {other, WM_USER, 2, 20},
                         {hwnd, WM_USER, 3, 30},
                     }));
}

TEST_F(Queue, ThreadMessagesAreTakenButNotDispatched) {
    // A null window addresses the message to the thread. GetMessage hands it over like any other,
    // but DispatchMessage has no procedure to call, so it returns 0 and the log stays empty.
    ASSERT_EQ(PostMessage(HWND(), WM_USER, 7, 8), TRUE);
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, HWND());
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 7);
    EXPECT_EQ(msg.lParam, 8);
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Queue, QuitComesAfterEverythingPostedBeforeAndAfterItAndOnlyOnce) {
    PostMessage(hwnd, WM_USER, 1, 0);
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER, 2, 0);
    MSG msg;
    // The quit was requested between the two posts, yet both messages come out first: it is held
    // as a pending request, not as an entry in the queue's order.
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 1);
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 2);
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);

    // The quit was delivered: input that comes later is a message again, not a second quit.
    ScriptedInput input({{Message(hwnd, WM_KEYDOWN, VK_F1)}});
    // The only batch is ready at once, so the first GetMessage gets the key by polling. The second
    // finds nothing, waits, and the wait returns false; that ends the loop with code 0, not with
    // the 3 delivered earlier.
    user::Queue().setInputSource(&input);
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(GetMessage(&msg, HWND(), 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 0) << "the closed source ends the loop with exit code 0";
}

TEST_F(Queue, AQuitTakenOutByAPumpStillEndsTheProgramsLoop) {
    PostMessage(hwnd, WM_USER, 1, 0);
    PostQuitMessage(5);
    EXPECT_EQ(Pump(), 1) << "the pump sees the quit once and stops";
    EXPECT_EQ(Pump(), 0) << "a second pump does not see it again";
    EXPECT_EQ(Log(), (std::vector<Logged>{{hwnd, WM_USER, 1, 0}}));

    // The first batch is empty and the second becomes available only after a wait. If GetMessage
    // waited before looking for the quit, waits would be 1 and the message with wParam 9 would
    // turn up.
    ScriptedInput input({{}, {Message(hwnd, WM_USER, 9)}});
    user::Queue().setInputSource(&input);
    EXPECT_EQ(RunLoop(), 5) << "GetMessage still finds the quit";
    EXPECT_EQ(input.waits, 0) << "and did not wait for input first";
}

TEST_F(Queue, PeekMessageFiltersAndLeavesWhatItDoesNotRemove) {
    PostMessage(hwnd, WM_USER, 1, 0);
    PostMessage(other, WM_COMMAND, 2, 0);
    PostMessage(HWND(), WM_TIMER, 3, 0);
    PostQuitMessage(0);
    // The rows share one queue and depend on their order. The PM_NOREMOVE rows must all find the
    // same three messages and the quit; the PM_REMOVE rows then take WM_TIMER, WM_USER, WM_COMMAND
    // and the quit, and the last row finds nothing.
    struct Case {
        HWND hwnd;
        // Both ends of the range are inclusive, and 0 with 0 means no filter. The range from
        // WM_COMMAND (0x0111) to WM_TIMER (0x0113) skips the older WM_USER (0x0400) and finds
        // WM_COMMAND, which was posted before WM_TIMER.
        UINT first;
        UINT last;
        UINT removeFlags;
        bool found;
        UINT message;
    } cases[] = {
        {HWND(), 0, 0, PM_NOREMOVE, true, WM_USER},
        {HWND(), WM_COMMAND, WM_TIMER, PM_NOREMOVE, true, WM_COMMAND},
        {other, 0, 0, PM_NOREMOVE, true, WM_COMMAND},
        {hwnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE, false, 0},
        {HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE, true, WM_QUIT},
        {hwnd, WM_QUIT, WM_QUIT, PM_NOREMOVE, false, 0},           // a window filter passes no quit
        {HWND(), WM_USER, WM_COMMAND, PM_NOREMOVE, true, WM_USER}, // reversed: no filter
        {HWND(), WM_TIMER, WM_TIMER, PM_REMOVE, true, WM_TIMER},
        {HWND(), WM_TIMER, WM_TIMER, PM_REMOVE, false, 0},
        {hwnd, 0, 0, PM_REMOVE, true, WM_USER},
        {HWND(), 0, 0, PM_REMOVE, true, WM_COMMAND},
        {HWND(), 0, 0, PM_REMOVE, true, WM_QUIT},
        {HWND(), 0, 0, PM_REMOVE, false, 0},
    };
    for (const Case& c : cases) {
        MSG msg;
        BOOL found = PeekMessage(&msg, c.hwnd, c.first, c.last, c.removeFlags);
        EXPECT_EQ(bool(found), c.found)
            << "filter " << c.hwnd.value << " 0x" << std::hex << c.first << "-0x" << c.last;
        // A row that expects nothing has 0 as a filler in message, so the comparison runs only
        // when a message was both found and expected.
        if (found && c.found) {
            EXPECT_EQ(msg.message, c.message) << std::hex << "filter 0x" << c.first;
        }
    }
}

TEST_F(Queue, InputWaitsBehindPostedMessagesAndTheIdleHookRunsWhenDry) {
    std::vector<std::string> events;
    user::Queue().setIdleHook([&] { events.push_back("idle"); });
    // Each message has its own lParam, 1 to 4, which names it in the event list. WM_CHAR inherits
    // the lParam of its key, so "/1" and "/2" each appear twice there.
    ScriptedInput input({
        {Message(hwnd, WM_KEYDOWN, 'A', 1), Message(other, WM_KEYDOWN, 'B', 2)},
        {Message(hwnd, WM_LBUTTONDOWN, 0, 3)},
    });
    user::Queue().setInputSource(&input);
    PostMessage(hwnd, WM_USER, 0, 4);
    // The character of 'A' is logged before the key 'B', although both keys arrived in the same
    // poll: TranslateMessage posts WM_CHAR, and posted messages go ahead of waiting input.
    Reaction() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        events.push_back(std::to_string(message) + "/" + std::to_string(lParam));
        return 0;
    };
    EXPECT_EQ(RunLoop(), 0);
    // Posted first, then the waiting input; only then is the queue dry, the screen repainted
    // and the source waited on.
    EXPECT_EQ(events, (std::vector<std::string>{
                          std::to_string(WM_USER) + "/4",
                          std::to_string(WM_KEYDOWN) + "/1",
                          std::to_string(WM_CHAR) + "/1",
                          std::to_string(WM_KEYDOWN) + "/2",
                          std::to_string(WM_CHAR) + "/2",
                          "idle",
                          std::to_string(WM_LBUTTONDOWN) + "/3",
                          "idle",
                      }));
    // One wait brings the second batch, the other finds none left and closes the source. Each is
    // preceded by one "idle" event.
    EXPECT_EQ(input.waits, 2);
}

TEST_F(Queue, InputForAWindowThatIsGoneIsDropped) {
    ScriptedInput input({{Message(other, WM_KEYDOWN, VK_F1), Message(hwnd, WM_KEYDOWN, VK_F1)}});
    user::Queue().setInputSource(&input);
    MSG msg;
    // The filter asks for hwnd and nothing is removed, so after this call both keys sit in the
    // queue. The one for other must be there before its window is destroyed, or the test would not
    // show it being dropped.
    ASSERT_EQ(PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE), TRUE) << "polls the source";
    DestroyWindow(other);
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(GetMessage(&msg, HWND(), 0, 0), FALSE);
}

TEST_F(Queue, PeekMessageWithNothingWaitingLetsTheScreenRepaint) {
    int idles = 0;
    user::Queue().setIdleHook([&] { ++idles; });
    MSG msg;
    // With no input source and nothing posted, the peek returns at once instead of waiting, and
    // the idle hook runs exactly once for it.
    EXPECT_EQ(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE), FALSE);
    EXPECT_EQ(idles, 1);
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(idles, 1) << "no repaint while messages wait";
}

TEST_F(Queue, MessagesCarryTheTimeTheyWerePosted) {
    DWORD before = GetTickCount();
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, HWND(), 0, 0), TRUE);
    // The clock is read before the post and again after the message is taken. Equal values are
    // accepted, since all of this can happen within one tick.
    EXPECT_GE(msg.time, before);
    EXPECT_LE(msg.time, GetTickCount());
}

TEST_F(Queue, TranslateMessagePostsTheCharacterOfAKey) {
    // Shift and caps lock cancel each other for letters, so 'A' with both gives 'a'. Control turns
    // 'C' (0x43) into its low five bits, 0x03, while control with '5' gives no character at all.
    struct Case {
        UINT message;
        UINT key;
        bool shift;
        bool control;
        bool capsLock;
        UINT expectedMessage; // 0: no character
        char expected;
    } cases[] = {
        {WM_KEYDOWN, 'A', false, false, false, WM_CHAR, 'a'},
        {WM_KEYDOWN, 'A', true, false, false, WM_CHAR, 'A'},
        {WM_KEYDOWN, 'A', false, false, true, WM_CHAR, 'A'},
        {WM_KEYDOWN, 'A', true, false, true, WM_CHAR, 'a'},
        {WM_KEYDOWN, 'C', false, true, false, WM_CHAR, '\x03'},
        {WM_KEYDOWN, '1', true, false, false, WM_CHAR, '!'},
        {WM_KEYDOWN, '0', false, false, false, WM_CHAR, '0'},
        {WM_KEYDOWN, 0xBF, true, false, false, WM_CHAR, '?'},
        {WM_KEYDOWN, 0xDB, false, true, false, WM_CHAR, '\x1B'},
        {WM_KEYDOWN, VK_RETURN, false, false, false, WM_CHAR, '\r'},
        {WM_KEYDOWN, VK_ESCAPE, false, false, false, WM_CHAR, '\x1B'},
        {WM_KEYDOWN, VK_BACK, false, false, false, WM_CHAR, '\b'},
        {WM_KEYDOWN, VK_SPACE, false, true, false, WM_CHAR, ' '},
        {WM_KEYDOWN, VK_NUMPAD0 + 7, false, false, false, WM_CHAR, '7'},
        {WM_SYSKEYDOWN, 'C', false, false, false, WM_SYSCHAR, 'c'},
        {WM_SYSKEYDOWN, 'C', false, true, false, 0, 0},
        {WM_KEYDOWN, VK_F1, false, false, false, 0, 0},
        {WM_KEYDOWN, VK_LEFT, true, false, false, 0, 0},
        {WM_KEYDOWN, VK_TAB, false, true, false, 0, 0},
        {WM_KEYDOWN, '5', false, true, false, 0, 0},
        {WM_KEYUP, 'A', false, false, false, 0, 0},
        {WM_CHAR, 'a', false, false, false, 0, 0},
    };
    user::KeyboardState& keyboard = user::Keyboard();
    for (const Case& c : cases) {
        // The key message carries no modifier state, so it must be set before TranslateMessage
        // runs. Every row sets all three keys, and nothing is left over from the row before.
        keyboard.setDown(VK_SHIFT, c.shift);
        keyboard.setDown(VK_CONTROL, c.control);
        keyboard.setToggled(VK_CAPITAL, c.capsLock);
        MSG key = Message(hwnd, c.message, WPARAM(c.key), 0x001E0001);
        BOOL translated = TranslateMessage(&key);
        MSG msg;
        // The key itself was never posted, so whatever is found here was made by TranslateMessage.
        // Removing it leaves the queue empty for the next row.
        BOOL posted = PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE);
        EXPECT_EQ(bool(translated), c.expectedMessage != 0) << "key 0x" << std::hex << c.key;
        ASSERT_EQ(bool(posted), c.expectedMessage != 0) << "key 0x" << std::hex << c.key;
        if (!posted)
            continue;
        EXPECT_EQ(msg.hwnd, hwnd);
        EXPECT_EQ(msg.message, c.expectedMessage) << "key 0x" << std::hex << c.key;
        // The cast through uint8_t keeps a char with its high bit set from widening to a negative
        // number where char is signed.
        EXPECT_EQ(msg.wParam, WPARAM(uint8_t(c.expected))) << "key 0x" << std::hex << c.key;
        EXPECT_EQ(msg.lParam, 0x001E0001) << "the key's lParam goes with its character";
    }
    EXPECT_EQ(TranslateMessage(nullptr), FALSE);
}
