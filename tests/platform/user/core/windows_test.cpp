// Window classes and windows: registration, creation with WM_CREATE, the order of destruction,
// DefWindowProc on a window's text, and window longs with subclassing.
#include "support/message_log.h"
#include "platformhooks.h"
#include "user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Unlike a fixture that makes its windows up front, this one only registers the logging class.
// WM_CREATE entries from a test's own windows are therefore in the log, and a test must clear them
// or count them.
class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        ResetLog();
        RegisterLoggingClass();
    }
    void TearDown() override {
        ResetLog();
        PlatformReset();
    }
};

// Adds nothing to the default handling; it gives the class tests a procedure whose address they
// can recognise.
LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(Windows, ClassNamesIgnoreCaseAndCannotBeTakenTwice) {
    WNDCLASS record;
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = &Plain;
    record.cbWndExtra = 30;
    record.lpszClassName = "BorDlg_Quorvel";
    ASSERT_EQ(RegisterClass(&record), TRUE);
    // Only the case differs from the registered name, so the second registration must fail. The
    // lookup below uses a third spelling and must still return the first one, which shows that the
    // refused call replaced nothing.
    record.lpszClassName = "BORDLG_QUORVEL";
    EXPECT_EQ(RegisterClass(&record), FALSE);

    WNDCLASS found;
    ASSERT_EQ(GetClassInfo(HINSTANCE(), "bordlg_quorvel", &found), TRUE);
    EXPECT_STREQ(found.lpszClassName, "BorDlg_Quorvel");
    EXPECT_EQ(found.lpfnWndProc, &Plain);
    EXPECT_EQ(found.cbWndExtra, 30);
    EXPECT_EQ(found.style, CS_HREDRAW | CS_VREDRAW);

    // Each record lacks or spoils one thing and is otherwise complete, so a refusal can be put
    // down to what the row names. A null name and an empty one are tried separately.
    struct Case {
        const char* what;
        WNDCLASS record;
    } incomplete[] = {
        {"no name", WNDCLASS{0, &Plain, 0, 0, {}, {}, {}, {}, nullptr, nullptr}},
        {"empty name", WNDCLASS{0, &Plain, 0, 0, {}, {}, {}, {}, nullptr, ""}},
        {"no procedure", WNDCLASS{0, nullptr, 0, 0, {}, {}, {}, {}, nullptr, "A"}},
        {"negative extra", WNDCLASS{0, &Plain, 0, -2, {}, {}, {}, {}, nullptr, "B"}},
    };
    for (const Case& c : incomplete)
        EXPECT_EQ(RegisterClass(&c.record), FALSE) << c.what;
}

TEST_F(Windows, AClassInUseCannotBeUnregistered) {
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(hwnd);
    // The names here differ in case from "Logged" and must still find it. The live window alone
    // blocks this call: once it is destroyed, the same request succeeds, and a further one fails
    // because the class is gone.
    EXPECT_EQ(UnregisterClass("LOGGED", HINSTANCE()), FALSE);
    DestroyWindow(hwnd);
    EXPECT_EQ(UnregisterClass("logged", HINSTANCE()), TRUE);
    WNDCLASS found;
    EXPECT_EQ(GetClassInfo(HINSTANCE(), "Logged", &found), FALSE);
    EXPECT_FALSE(MakeWindow()) << "a window of a class that is gone";
    EXPECT_EQ(UnregisterClass("Logged", HINSTANCE()), FALSE);
}

TEST_F(Windows, CreateWindowSendsWmCreateWithItsArguments) {
    CREATESTRUCT seen;
    std::string seenName;
    int payload = 0;
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CREATE) {
            seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
            // The name is copied into a string while WM_CREATE is being handled, so the check
            // after CreateWindow does not depend on how long the pointer stays valid.
            seenName = seen.lpszName;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    HWND parent = MakeWindow("Main");
    ASSERT_TRUE(parent);
    // The parent's creation has also run the reaction and filled seen; the child's WM_CREATE
    // overwrites it. Clearing the log leaves only the child's messages to compare.
    Log().clear();
    // For a WS_CHILD window the menu argument is the control's id, so HMENU(260) is read back
    // below through GWL_ID as 260.
    HWND child = CreateWindow("logged", "Child", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, parent,
                              HMENU(260), HINSTANCE(0x1234), &payload);
    ASSERT_TRUE(child);
    // The log holds 0 as lParam for WM_CREATE, although the reaction receives the real
    // CREATESTRUCT pointer. This lets the entry be compared with a fixed value.
    ASSERT_EQ(Log(), (std::vector<Logged>{{child, WM_CREATE, 0, 0}}));
    EXPECT_EQ(seen.lpCreateParams, &payload);
    EXPECT_EQ(seen.hInstance, HINSTANCE(0x1234));
    EXPECT_EQ(seen.hMenu, HMENU(260));
    EXPECT_EQ(seen.hwndParent, parent);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.y, 2);
    EXPECT_EQ(seen.cx, 30);
    EXPECT_EQ(seen.cy, 40);
    EXPECT_EQ(DWORD(seen.style), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(seenName, "Child");
    // The structure carries the class name as the caller spelled it, not as it was registered.
    EXPECT_STREQ(seen.lpszClass, "logged");

    EXPECT_EQ(IsWindow(child), TRUE);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetParent(parent), HWND());
    EXPECT_EQ(GetWindowLong(child, GWL_ID), 260);
    // The length of "Child" is 5; the terminating null is not counted.
    EXPECT_EQ(SendMessage(child, WM_GETTEXTLENGTH, 0, 0), 5);
}

TEST_F(Windows, CreateWindowFailsForAMissingParentOrARefusedWmCreate) {
    EXPECT_FALSE(MakeWindow("", WS_CHILD)) << "a child without a parent";
    EXPECT_FALSE(MakeWindow("", WS_CHILD, HWND(0x4321))) << "a child of no window";
    EXPECT_FALSE(MakeWindow("", 0, HWND(0x4321))) << "owned by no window";
    // All three calls are turned down before any window exists, so no procedure has seen a
    // WM_CREATE.
    EXPECT_TRUE(Log().empty());

    Reaction() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // An answer of -1 to WM_CREATE refuses the window. By then it exists, so it is taken down
        // with the usual WM_DESTROY and WM_NCDESTROY.
        return message == WM_CREATE ? -1 : DefWindowProc(hwnd, message, wParam, lParam);
    };
    EXPECT_FALSE(MakeWindow("refused"));
    // MakeWindow returned a null handle, so the log is the only place to learn which window was
    // refused. The size must be asserted before the first entry is read.
    ASSERT_EQ(Log().size(), 3u);
    HWND refused = Log()[0].hwnd;
    EXPECT_EQ(Log(), (std::vector<Logged>{
                         {refused, WM_CREATE, 0, 0},
                         {refused, WM_DESTROY, 0, 0},
                         {refused, WM_NCDESTROY, 0, 0},
                     }));
    EXPECT_EQ(IsWindow(refused), FALSE);
    EXPECT_EQ(UnregisterClass("Logged", HINSTANCE()), TRUE) << "the refused window still counts";
}

TEST_F(Windows, DestroyWindowGoesDownTheTreeAndDropsWhatWasPosted) {
    HWND main = MakeWindow("main");
    HWND first = MakeWindow("first", WS_CHILD, main, 1);
    // The tree is main with children first and second, and inner inside first. That depth is
    // needed to tell a walk down the whole tree from one that visits only direct children.
    HWND inner = MakeWindow("inner", WS_CHILD, first, 2);
    HWND second = MakeWindow("second", WS_CHILD, main, 3);
    HWND popup = MakeWindow("popup", WS_POPUP, inner); // owned by main, inner's top level
    ASSERT_TRUE(main && first && inner && second && popup);
    EXPECT_EQ(GetParent(popup), main);
    for (HWND hwnd : {main, first, inner, second, popup})
        ASSERT_EQ(PostMessage(hwnd, WM_USER, 1, 2), TRUE);
    ASSERT_EQ(PostMessage(HWND(), WM_USER + 1, 0, 0), TRUE);
    Log().clear();

    // The owned popup is finished completely before main hears anything. WM_DESTROY then goes from
    // parent to child and WM_NCDESTROY from child to parent, so inner gets its last message before
    // first, and main gets the very last one.
    ASSERT_EQ(DestroyWindow(main), TRUE);
    EXPECT_EQ(Log(), (std::vector<Logged>{
                         {popup, WM_DESTROY, 0, 0},
                         {popup, WM_NCDESTROY, 0, 0},
                         {main, WM_DESTROY, 0, 0},
                         {first, WM_DESTROY, 0, 0},
                         {inner, WM_DESTROY, 0, 0},
                         {second, WM_DESTROY, 0, 0},
                         {inner, WM_NCDESTROY, 0, 0},
                         {first, WM_NCDESTROY, 0, 0},
                         {second, WM_NCDESTROY, 0, 0},
                         {main, WM_NCDESTROY, 0, 0},
                     }));
    for (HWND hwnd : {main, first, inner, second, popup}) {
        EXPECT_EQ(IsWindow(hwnd), FALSE) << hwnd.value;
        EXPECT_EQ(PostMessage(hwnd, WM_USER, 0, 0), FALSE) << hwnd.value;
    }
    MSG msg;
    // Six messages were posted, one to each of the five windows and one to the thread. The five
    // went with their windows.
    ASSERT_EQ(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(msg.message, WM_USER + 1) << "only the thread message is left";
    EXPECT_EQ(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE), FALSE);
}

TEST_F(Windows, ADestroyedHandleStaysDeadAndIsNotHandedOutAgainSoon) {
    HWND main = MakeWindow("main");
    HWND child = MakeWindow("child", WS_CHILD, main);
    // Both start as TRUE, so the checks for FALSE also fail if the reaction never reaches its
    // nested calls.
    BOOL again = TRUE;
    BOOL parentAgain = TRUE;
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // A procedure that destroys its own window again while it is being destroyed.
        if (message == WM_DESTROY && hwnd == child) {
            again = DestroyWindow(child);
            // WM_DESTROY reaches main before child, so main is already being destroyed here. Both
            // nested calls must return FALSE and must not start a second round of messages.
            parentAgain = DestroyWindow(main);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    ASSERT_EQ(DestroyWindow(main), TRUE);
    EXPECT_EQ(again, FALSE);
    EXPECT_EQ(parentAgain, FALSE);
    // The log was not cleared after the windows were made: two WM_CREATE, then WM_DESTROY and
    // WM_NCDESTROY for each of the two windows.
    EXPECT_EQ(Log().size(), 2u + 4u) << "two creations, then each message once";
    EXPECT_EQ(DestroyWindow(main), FALSE);
    Log().clear();
    EXPECT_EQ(SendMessage(main, WM_USER, 0, 0), 0);
    EXPECT_TRUE(Log().empty());

    // The set starts with the two dead handles. insert reports false for a value already present,
    // so the loop demands 50 new handles that differ from these and from one another, though each
    // window is destroyed before the next is made.
    std::set<uint16_t> handles{main.value, child.value};
    for (int i = 0; i < 50; ++i) {
        HWND hwnd = MakeWindow();
        ASSERT_TRUE(hwnd);
        EXPECT_TRUE(handles.insert(hwnd.value).second) << "handle " << hwnd.value << " again";
        DestroyWindow(hwnd);
    }
}

TEST_F(Windows, DefWindowProcKeepsTheTextAndClosesTheWindow) {
    HWND hwnd = MakeWindow("Copying");
    char buffer[16];
    // The filler makes any byte written past the allowed size visible.
    std::memset(buffer, 0xCC, sizeof buffer);
    // The size counts the terminating null: 5 leaves room for four characters of "Copying" and the
    // null in buffer[4]. The result, 4, leaves out the null, and buffer[5] must still hold the
    // filler.
    EXPECT_EQ(DefWindowProc(hwnd, WM_GETTEXT, 5, LPARAM(buffer)), 4);
    EXPECT_STREQ(buffer, "Copy");
    EXPECT_EQ(uint8_t(buffer[5]), 0xCC);
    EXPECT_EQ(DefWindowProc(hwnd, WM_GETTEXT, 0, LPARAM(buffer)), 0);

    EXPECT_EQ(SendMessage(hwnd, WM_SETTEXT, 0, LPARAM("Deleting")), TRUE);
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0), 8);
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 8);
    EXPECT_STREQ(buffer, "Deleting");
    // A null pointer is accepted as text and empties it, so the length that follows is 0.
    EXPECT_EQ(SendMessage(hwnd, WM_SETTEXT, 0, 0), TRUE);
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0), 0);

    EXPECT_EQ(DefWindowProc(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(DefWindowProc(hwnd, WM_COMMAND, 200, 0), 0);
    // WM_CLOSE answers 0 like an unhandled command, so only the IsWindow check shows that the
    // default handling destroyed the window. It has to come last for that reason.
    EXPECT_EQ(DefWindowProc(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(IsWindow(hwnd), FALSE);
}

namespace {

// A window procedure is a plain function and cannot capture anything, so the procedure to call on
// to is kept here. It must be set before Subclass is installed.
WNDPROC OldProc = nullptr;

// A list's subclass: takes WM_CHAR 'x' itself, doubles the answer to WM_USER, hands on the rest.
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Marks the subclass's own turn: WM_NULL as the message and the real message in wParam. An
    // entry from LoggingProc follows only if the call is handed on.
    Log().push_back({hwnd, WM_NULL, WPARAM(message), 0});
    if (message == WM_CHAR && wParam == 'x')
        return 7;
    LRESULT answer = CallWindowProc(OldProc, hwnd, message, wParam, lParam);
    return message == WM_USER ? 2 * answer : answer;
}

} // namespace

TEST_F(Windows, SetWindowLongSubclassesTheProcedure) {
    HWND hwnd = MakeWindow();
    Reaction() = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_USER ? 21 : 0;
    };
    OldProc = reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC));
    ASSERT_EQ(OldProc, &LoggingProc);
    EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<intptr_t>(&Subclass)),
              reinterpret_cast<intptr_t>(&LoggingProc));
    Log().clear();

    // LoggingProc answers 21 through the reaction and Subclass doubles it, giving 42. The 'x'
    // below is answered with 7 and never reaches LoggingProc, so it leaves a single entry in the
    // log.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 3, 4), 42);
    EXPECT_EQ(SendMessage(hwnd, WM_CHAR, 'x', 0), 7);
    PostMessage(hwnd, WM_CHAR, 'y', 5);
    MSG msg;
    ASSERT_EQ(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE), TRUE);
    // A dispatched message must go through the replaced procedure just as a sent one does, so 'y'
    // leaves the marker and then LoggingProc's entry.
    DispatchMessage(&msg);
    EXPECT_EQ(Log(), (std::vector<Logged>{
                         {hwnd, WM_NULL, WM_USER, 0},
                         {hwnd, WM_USER, 3, 4},
                         {hwnd, WM_NULL, WM_CHAR, 0},
                         {hwnd, WM_NULL, WM_CHAR, 0},
                         {hwnd, WM_CHAR, 'y', 5},
                     }));

    // Back to the old procedure; a null one is refused.
    SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<intptr_t>(OldProc));
    EXPECT_EQ(SetWindowLong(hwnd, GWL_WNDPROC, 0), 0);
    // The refused null must leave the restored procedure in place. The 21 that follows, no longer
    // doubled, shows that Subclass is out of the path.
    EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), reinterpret_cast<intptr_t>(&LoggingProc));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 21);
}

TEST_F(Windows, WindowLongsHoldTheStyleTheIdAndTheExtraBytes) {
    RegisterLoggingClass("WithExtra", 30);
    HWND main = MakeWindow("main", WS_CAPTION);
    HWND hwnd = CreateWindow("WithExtra", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, main, HMENU(5),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(GetWindowLong(main, GWL_STYLE), intptr_t(WS_CAPTION));
    // SetWindowLong returns the value it replaces, so each call here checks the old value and the
    // read after it checks the new one.
    EXPECT_EQ(SetWindowLong(hwnd, GWL_STYLE, intptr_t(WS_CHILD)), intptr_t(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), intptr_t(WS_CHILD));
    EXPECT_EQ(SetWindowLong(hwnd, GWL_ID, 6), 5);
    EXPECT_EQ(GetWindowLong(hwnd, GWL_ID), 6);

    // Extra bytes start at 0; each long is pointer-sized and must lie inside the 30 bytes.
    constexpr int16_t Last = 30 - int16_t(sizeof(intptr_t));
    // With an 8-byte intptr_t Last is 22, and a long there fills bytes 22 to 29, the end of the
    // 30. The long at 0 fills bytes 0 to 7, so the two do not overlap.
    EXPECT_EQ(GetWindowLong(hwnd, 0), 0);
    intptr_t pointer = reinterpret_cast<intptr_t>(&main);
    EXPECT_EQ(SetWindowLong(hwnd, 0, pointer), 0);
    EXPECT_EQ(SetWindowLong(hwnd, Last, -5), 0);
    EXPECT_EQ(GetWindowLong(hwnd, 0), pointer);
    EXPECT_EQ(GetWindowLong(hwnd, Last), -5);
    // Here 0 means refused, while in the two writes above it was the old content, so the result
    // alone cannot tell them apart. The reads below do: with 8-byte longs, offset 23 would end at
    // byte 31, and the -5 at 22 must be unchanged.
    EXPECT_EQ(SetWindowLong(hwnd, Last + 1, 9), 0) << "past the end";
    EXPECT_EQ(GetWindowLong(hwnd, Last + 1), 0);
    EXPECT_EQ(GetWindowLong(hwnd, Last), -5) << "a refused write touched the bytes";
    EXPECT_EQ(GetWindowLong(main, 0), 0) << "a class without extra bytes";
    // A negative index that names no window field gives 0, as does any index for a handle without
    // a window.
    EXPECT_EQ(GetWindowLong(hwnd, -30), 0);
    EXPECT_EQ(GetWindowLong(HWND(0x4321), GWL_STYLE), 0);
}
