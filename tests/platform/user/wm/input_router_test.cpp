// The input router: keys to the focus (system keys with Alt and F10, or without a focus), key-ups
// made when the program next waits, clicks and double clicks timed on the screen's clock, no
// input for disabled windows or windows below a modal dialog, the capture, click activation.
#include "wm_test_util.h"

namespace {

using Keys = WindowManagerTest;

// Bit 29 of a key message's lParam, set while Alt is held. The low word is the repeat count, so
// one Alt press carries 1 | Alt.
constexpr LPARAM Alt = LPARAM(1) << 29;
// Bits 30 and 31: the key was down before and is now being released.
constexpr LPARAM Up = LPARAM(0xC0000000u);

// Two comparisons are enough because the key messages are numbered in one run: WM_KEYUP, WM_CHAR,
// WM_SYSKEYDOWN and WM_SYSKEYUP lie between these two ends.
bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

// Works on what GetMessage returned, not on the log, so messages sent straight to a window
// procedure do not appear. The order is kept, as the tests compare whole sequences.
std::vector<Logged> KeysTaken(const std::vector<Logged>& taken) {
    std::vector<Logged> keys;
    for (const Logged& m : taken) {
        if (IsKeyMessage(m.message))
            keys.push_back(m);
    }
    return keys;
}

TEST_F(Keys, GoToTheFocusAsKeyDownCharacterAndKeyUp) {
    HWND main = Top("Main", 0, 0, 40, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND field = Child(main, 1, 1, 1, 20, 1);
    SetFocus(field);
    bool shiftHeldAtTab = false;
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The modifier has to be read inside the handler: the message does not carry it, and by
        // the end of the loop Shift is up again.
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            shiftHeldAtTab = GetKeyState(VK_SHIFT) < 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    screen.type("a").key(VK_TAB, screen::Shift).alt('x').key(VK_F10);
    RunLoop();

    // WM_CHAR is put in by TranslateMessage and still comes before the key-up, which is not made
    // until the program waits again. Shift gives no message of its own here, and F10 is a system
    // key without the Alt bit or a character.
    EXPECT_EQ(KeysTaken(taken), (std::vector<Logged>{
                                    {field, WM_KEYDOWN, 'A', 1},
                                    {field, WM_CHAR, 'a', 1},
                                    {field, WM_KEYUP, 'A', 1 | Up},
                                    {field, WM_KEYDOWN, VK_TAB, 1},
                                    {field, WM_CHAR, '\t', 1},
                                    {field, WM_KEYUP, VK_TAB, 1 | Up},
                                    {field, WM_SYSKEYDOWN, 'X', 1 | Alt},
                                    {field, WM_SYSCHAR, 'x', 1 | Alt},
                                    {field, WM_SYSKEYUP, 'X', 1 | Alt | Up},
                                    {field, WM_SYSKEYDOWN, VK_F10, 1},
                                    {field, WM_SYSKEYUP, VK_F10, 1 | Up},
                                }));
    EXPECT_TRUE(shiftHeldAtTab) << "the modifiers are down while the key is handled";
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "and up again afterwards";
}

TEST_F(Keys, WithoutAFocusTheActiveWindowGetsSystemKeys) {
    HWND main = Top("Main", 0, 0, 40, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // Takes the focus away but leaves main active, so the keys have an active window to fall back
    // on.
    SetFocus(HWND());
    screen.key(VK_DOWN);
    RunLoop();
    // Down is no system key by itself. The lParam stays 1, without the Alt bit, which lets a
    // handler tell this case from a real Alt+Down.
    EXPECT_EQ(KeysTaken(taken), (std::vector<Logged>{
                                    {main, WM_SYSKEYDOWN, VK_DOWN, 1},
                                    {main, WM_SYSKEYUP, VK_DOWN, 1 | Up},
                                }));
}

TEST_F(Keys, AKeyStaysDownThroughTheIdleTimeOfALoopUntilTheProgramWaits) {
    HWND main = Top("Main", 0, 0, 40, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // The script is closed here because this test steps through the messages by hand and does not
    // call RunLoop.
    screen.key(VK_F1).close();
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    DispatchMessage(&msg);
    // A modal loop finds its queue dry and tells its owner: F1 is still held then.
    EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE));
    // The down state is the top bit of a 16-bit value, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_F1), 0);
    // This call has to wait, as the queue is empty, and that is what makes the key-up. The peek
    // above did not.
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(msg.hwnd, main);
    // Masked to the down bit, since the low bit is the toggle state and may differ after a press.
    EXPECT_EQ(GetKeyState(VK_F1) & 0x8000, 0);
}

using Mouse = WindowManagerTest;

screen::MouseEvent Press(int x, int y) {
    return screen::MouseEvent{screen::MouseAction::Press, screen::MouseButton::Left, x, y};
}
screen::MouseEvent Release(int x, int y) {
    return screen::MouseEvent{screen::MouseAction::Release, screen::MouseButton::Left, x, y};
}

// Gives the kinds without positions, so one list can be compared per case. The range runs from
// moves through the left and right buttons' double clicks.
std::vector<UINT> MouseTaken(const std::vector<Logged>& taken) {
    std::vector<UINT> kinds;
    for (const Logged& m : taken) {
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_RBUTTONDBLCLK)
            kinds.push_back(m.message);
    }
    return kinds;
}

TEST_F(Mouse, DoubleClicksAreTimedOnTheScreensClockForClassesThatAskForThem) {
    struct Case {
        const char* what;
        const char* className;
        // Time between the first release and the second press. The presses are 10 ms further
        // apart, so 400 and 600 put the limit between 410 and 610 ms.
        int gapMs;
        int secondX;
        std::vector<UINT> messages;
    } cases[] = {
        {"within the time, same cell",
         "Clicky",
         400,
         12,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"too late",
         "Clicky",
         600,
         12,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"another cell",
         "Clicky",
         50,
         13,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"a class without CS_DBLCLKS",
         "Noted",
         50,
         12,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        // A fresh screen, and so a fresh clock and script, for each case: the last click of one
        // case cannot pair with the first of the next.
        screen::MemoryScreen user(80, 24);
        screen::SetActiveScreen(&user);
        HWND main =
            Top("Main", 10, 5, 30, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE, HWND(), c.className);
        user.event(Press(12, 8), 1000).event(Release(12, 8), 10);
        user.event(Press(c.secondX, 8), c.gapMs).event(Release(c.secondX, 8), 10).close();
        taken.clear();
        MSG msg;
        // Written out instead of calling RunLoop, which would close the fixture's screen and not
        // this one.
        while (GetMessage(&msg, HWND(), 0, 0)) {
            taken.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            DispatchMessage(&msg);
        }
        EXPECT_EQ(MouseTaken(taken), c.messages) << c.what;
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.front().hwnd, main);
        // The window starts at (10, 5) and its caption takes one row, so the client area starts at
        // (10, 6) and the press at (12, 8) becomes (2, 2).
        EXPECT_EQ(taken.front().lParam, MAKELPARAM(2, 2)) << "client cells of the press";
        EXPECT_EQ(taken.front().wParam, MK_LBUTTON);
        // Destroyed while the case's screen still exists, as that goes at the end of the pass.
        DestroyWindow(main);
    }
    // The local screens are gone, so the fixture's must be active again before TearDown resets the
    // platform.
    screen::SetActiveScreen(&screen);
}

TEST_F(Mouse, DisabledWindowsAndWindowsBelowAModalDialogOnlyBeep) {
    HWND main = Top("Main", 0, 0, 40, 12, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND button = Child(main, 1, 2, 2, 6, 1);
    HWND dialog = Top("Dialog", 10, 4, 20, 6, WS_POPUP | WS_CAPTION | WS_VISIBLE, main);
    HWND help;
    // Steps given to then() run in their place in the script, so the state changes between the
    // clicks. The button covers columns 2 to 7 of row 3, which (3, 3) hits.
    screen.then([&] { EnableWindow(button, FALSE); })
        .click(3, 3) // the disabled button
        .then([&] {
            // Enabled again first, so the second beep can come only from the modal dialog.
            EnableWindow(button, TRUE);
            user::BeginModal(dialog);
        })
        .click(3, 3) // the button again, below the modal dialog
        .type("q")   // the focus is in the dialog: its keys still come
        .then([&] { help = Top("Help", 50, 2, 20, 6, WS_POPUP | WS_CAPTION | WS_VISIBLE); })
        .click(55, 4)  // a window made above the dialog takes clicks
        .click(12, 7); // and so does the dialog
    SetActiveWindow(dialog);
    RunLoop();

    // One beep for each of the two clicks on the button. The later clicks and the key add none.
    EXPECT_EQ(screen.bells(), 2);
    EXPECT_TRUE(LoggedBy(button, {WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(LoggedBy(main, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(LoggedBy(dialog, {WM_CHAR}).size(), 1u);
    EXPECT_EQ(LoggedBy(help, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(LoggedBy(dialog, {WM_LBUTTONDOWN}).size(), 1u);
    user::EndModal(dialog);
}

TEST_F(Mouse, TheCaptureTakesEveryClickInItsOwnCells) {
    HWND main = Top("Main", 10, 5, 40, 12, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND slider = Child(main, 1, 5, 5, 10, 1);
    HWND other = Top("Other", 60, 0, 15, 5, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    SetActiveWindow(main);
    SetCapture(slider);
    // The same click twice with the release between them, so the capture alone decides who gets
    // it.
    screen.click(62, 2).then([] { ReleaseCapture(); }).click(62, 2);
    RunLoop();

    std::vector<Logged> downs = LoggedOf({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, slider);
    // The slider's client area starts at (10 + 5, 6 + 5) = (15, 11), so the click is at (47, -9).
    // The negative row is stored as a 16-bit word, and a handler must read it back as signed.
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(WORD(62 - 15), WORD(2 - 11)))
        << "in the slider's own cells, however far away";
    EXPECT_EQ(downs[1].hwnd, other) << "after ReleaseCapture the window under the pointer";
}

TEST_F(Mouse, AClickOnAnotherWindowActivatesItFirst) {
    HWND first = Top("First", 0, 0, 30, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND second = Top("Second", 40, 0, 30, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    Log().clear();
    screen.click(5, 5);
    RunLoop();
    EXPECT_EQ(GetActiveWindow(), first);
    // The deactivation and activation are complete before the press arrives. WA_CLICKACTIVE tells
    // the window that the mouse caused it, and the press at row 5 is client row 4 below the
    // caption.
    EXPECT_EQ(LoggedOf({WM_ACTIVATE, WM_LBUTTONDOWN}),
              (std::vector<Logged>{
                  {second, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(first.value, 0)},
                  {first, WM_ACTIVATE, WA_CLICKACTIVE, MAKELPARAM(second.value, 0)},
                  {first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4)},
              }));
}

} // namespace

namespace {

TEST_F(Mouse, TheMinimiseBoxMinimises) {
    HWND main = Top("Quorvel", 10, 2, 40, 12,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    // The window covers columns 10 to 49, and the box is hit one cell in from the right end of the
    // caption row.
    screen.click(48, 2);
    RunLoop();
    EXPECT_EQ(IsIconic(main), TRUE);
}

TEST_F(Mouse, DraggingTheCaptionMovesTheWindow) {
    HWND main = Top("Quorvel", 10, 2, 40, 12, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND field = Child(main, 1, 2, 2, 10, 1);
    SetFocus(field);
    // The pointer goes 5 columns right and 2 rows down, so the corner moves from (10, 2) to (15,
    // 4). The key typed afterwards shows that the drag ends and leaves the focus with the field.
    screen.drag(20, 2, 25, 4).type("z");
    RunLoop();
    RECT rect;
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 4);
    EXPECT_EQ(GetCapture(), HWND()) << "the window lets the mouse go when the button is up";
    EXPECT_EQ(LoggedBy(field, {WM_CHAR}).size(), 1u);
    EXPECT_NE(screen.row(4).find("Quorvel"), std::string::npos) << "shown where it went";
}

} // namespace
