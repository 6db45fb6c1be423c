// The window manager without input: focus and activation as message sequences, showing, hiding,
// enabling and minimising, z-order and hit-testing, geometry in cells and placement.
#include "wm_test_util.h"

#include "kernel/modules.h"
#include "user/core/resources.h"
#include "user/wm/wm_state.h"

#include <cstring>
#include <string>

namespace {

using Focus = WindowManagerTest;

// SetFocus answers with the window that had the focus before, so the three calls can be checked as
// a chain as well as through the log.
TEST_F(Focus, MovesWithKillFocusThenSetFocus) {
    HWND top = Top("Main", 0, 0, 40, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND a = Child(top, 1, 1, 1, 5, 1);
    HWND b = Child(top, 2, 1, 2, 5, 1);
    EXPECT_EQ(GetFocus(), top) << "showing a window activates it, and activation focuses it";
    Log().clear();

    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(SetFocus(b), b) << "no messages when the focus stays";
    // Three calls, four messages: the repeated one adds none. The loser is told first, and the
    // wParam names the other side: the window gaining the focus in WM_KILLFOCUS, the one losing it
    // in WM_SETFOCUS.
    EXPECT_EQ(Log(), (std::vector<Logged>{
                           {top, WM_KILLFOCUS, a.value, 0},
                           {a, WM_SETFOCUS, top.value, 0},
                           {a, WM_KILLFOCUS, b.value, 0},
                           {b, WM_SETFOCUS, a.value, 0},
                       }));
}

TEST_F(Focus, IsRefusedForDisabledOrMinimisedWindowsAndLeavesHiddenOrDestroyedOnes) {
    HWND top = Top("Main", 0, 0, 40, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND a = Child(top, 1, 1, 1, 5, 1);
    HWND b = Child(top, 2, 1, 2, 5, 1, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    SetFocus(a);
    Log().clear();
    // Null is the answer to a refusal. The old focus stays where it was and is not even told.
    EXPECT_EQ(SetFocus(b), HWND()) << "a disabled window";
    EXPECT_EQ(GetFocus(), a);
    EXPECT_TRUE(Log().empty());

    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top) << "a hidden child hands the focus to its parent";
    // The child is still hidden here and must take the focus all the same: otherwise top would not
    // lose it, and the count of two below would not be reached.
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top) << "so does a destroyed one";
    // One for the hiding and one for the destruction. What top received while it was created was
    // cleared from the log.
    EXPECT_EQ(LoggedBy(top, {WM_SETFOCUS}).size(), 2u);

    HWND c = Child(top, 3, 1, 3, 5, 1);
    HWND d = Child(top, 4, 1, 4, 5, 1);
    SetFocus(c);
    // Unlike hiding or destroying, disabling does not pass the focus to the parent: nobody has it
    // afterwards.
    EnableWindow(c, FALSE);
    EXPECT_EQ(GetFocus(), HWND()) << "a window being disabled loses the focus";

    ShowWindow(top, SW_MINIMIZE);
    // This child is itself visible and enabled, so the refusal can come only from its minimised
    // parent.
    EXPECT_EQ(SetFocus(d), HWND()) << "the child of an icon";
}

using Activation = WindowManagerTest;

TEST_F(Activation, ShowingAnotherWindowDeactivatesTheFirstAndMovesTheFocus) {
    HWND first = Top("First", 0, 0, 30, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND control = Child(first, 1, 1, 1, 5, 1);
    SetFocus(control);
    // Made without WS_VISIBLE, so that the activation comes from the ShowWindow call under test
    // and not from the creation.
    HWND second = Top("Second", 10, 5, 30, 10);
    Log().clear();

    EXPECT_EQ(ShowWindow(second, SW_SHOWNORMAL), FALSE);
    // The order is show, deactivate, activate, then focus. The focus is taken from the control
    // inside the first window, not from that window, so the control gets WM_KILLFOCUS.
    EXPECT_EQ(Log(), (std::vector<Logged>{
                           {second, WM_SHOWWINDOW, TRUE, 0},
                           {first, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(second.value, 0)},
                           {second, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(first.value, 0)},
                           {control, WM_KILLFOCUS, second.value, 0},
                           {second, WM_SETFOCUS, control.value, 0},
                       }));
    EXPECT_EQ(GetActiveWindow(), second);
    // The z-order runs from bottom to top, so the last entry is the topmost window.
    EXPECT_EQ(user::ZOrder().back(), second);

    // Hiding the active window gives the activation back to the one below.
    Log().clear();
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(LoggedOf({WM_ACTIVATE}),
              (std::vector<Logged>{
                  {second, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(first.value, 0)},
                  {first, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(second.value, 0)},
              }));
    // The focus goes to the window itself. The control that held it before the switch is not given
    // it back.
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(Activation, OwnedWindowsStayAboveTheirOwnerAndTakeOverWhenItGoes) {
    HWND owner = Top("Owner", 0, 0, 40, 12, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND dialog = Top("Dialog", 5, 3, 20, 6, WS_POPUP | WS_CAPTION | WS_VISIBLE, owner);
    HWND other = Top("Other", 30, 10, 20, 6, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    EXPECT_EQ(user::ZOrder(), (std::vector<HWND>{owner, dialog, other}));

    SetActiveWindow(owner);
    // Activating the owner lifts two windows past the third: {owner, dialog, other} becomes
    // {other, owner, dialog}. Raising the owner alone would put it over its own dialog.
    EXPECT_EQ(user::ZOrder(), (std::vector<HWND>{other, owner, dialog}))
        << "the owner comes up with what it owns above it";

    // The dialog must be the active window, or its destruction would leave the activation with
    // nothing to hand over.
    SetActiveWindow(dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner) << "the owner of a window that goes takes over";
    // This window has no owner to fall back on, so the remaining top-level window takes over.
    DestroyWindow(owner);
    EXPECT_EQ(GetActiveWindow(), other);
}

using Showing = WindowManagerTest;

TEST_F(Showing, ShowAndEnableReportTheStateBeforeAndTellTheWindow) {
    HWND top = Top("Main", 0, 0, 40, 10);
    HWND child = Child(top, 1, 1, 1, 10, 3);
    Log().clear();

    struct Step {
        const char* what;
        std::function<BOOL()> call;
        // The two calls count in opposite senses: ShowWindow answers TRUE if the window was
        // visible, EnableWindow if it was disabled.
        BOOL answer;
    } steps[] = {
        {"show a hidden window", [&] { return ShowWindow(top, SW_SHOW); }, FALSE},
        {"show it again", [&] { return ShowWindow(top, SW_SHOW); }, TRUE},
        {"disable it", [&] { return EnableWindow(top, FALSE); }, FALSE},
        {"disable it again", [&] { return EnableWindow(top, FALSE); }, TRUE},
        {"enable it", [&] { return EnableWindow(top, TRUE); }, TRUE},
        {"hide it", [&] { return ShowWindow(top, SW_HIDE); }, TRUE},
        {"hide it again", [&] { return ShowWindow(top, SW_HIDE); }, FALSE},
    };
    // The steps build on one another, each starting from the state the last one left, so their
    // order in the table matters.
    for (const Step& step : steps)
        EXPECT_EQ(step.call(), step.answer) << step.what;
    // Seven calls leave four messages, because showing, disabling or hiding a window that is
    // already so tells it nothing.
    EXPECT_EQ(LoggedBy(top, {WM_SHOWWINDOW, WM_ENABLE}), (std::vector<Logged>{
                                                           {top, WM_SHOWWINDOW, TRUE, 0},
                                                           {top, WM_ENABLE, FALSE, 0},
                                                           {top, WM_ENABLE, TRUE, 0},
                                                           {top, WM_SHOWWINDOW, FALSE, 0},
                                                       }));

    ShowWindow(top, SW_SHOW);
    EnableWindow(top, FALSE);
    EXPECT_EQ(IsWindowEnabled(child), TRUE) << "its own style";
    // Input has to be decided by this question and not by IsWindowEnabled, which does not look at
    // the parent.
    EXPECT_FALSE(user::IsReallyEnabled(child)) << "but a disabled parent takes its input";
    ShowWindow(top, SW_HIDE);
    // The child keeps its own WS_VISIBLE style. The answer takes the parents into account, unlike
    // that of IsWindowEnabled above.
    EXPECT_EQ(IsWindowVisible(child), FALSE) << "nor is it visible under a hidden parent";
}

TEST_F(Showing, AMinimisedWindowIsAnIconThatKeepsTheActivationWhenAlone) {
    HWND main = Top("Quorvel", 0, 0, 40, 10,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    HWND control = Child(main, 1, 1, 1, 5, 1);
    SetFocus(control);

    ShowWindow(main, SW_MINIMIZE);
    EXPECT_EQ(IsIconic(main), TRUE);
    // The control inside had the focus; an icon's child may not keep it, and the icon does not
    // take it over.
    EXPECT_EQ(GetFocus(), HWND());
    EXPECT_EQ(GetActiveWindow(), main) << "nothing else could take it, so Enter can restore it";
    user::CellRect icon = user::IconRect(main);
    // The screen has 24 rows, counted from 0, so the bottom one is 23.
    EXPECT_EQ(icon.y, 23) << "icons sit on the bottom row";
    POINT onIcon{int16_t(icon.x + 1), int16_t(icon.y)};
    EXPECT_EQ(WindowFromPoint(onIcon), main);
    // The point lies inside the 40 by 10 cells the window had before, so hit-testing must use the
    // icon's cells instead of the old rectangle.
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), HWND()) << "the window's rect is empty desktop now";

    HWND other = Top("Other", 0, 0, 20, 5, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ShowWindow(other, SW_MINIMIZE);
    // The first window is an icon already and is no candidate, so the activation stays with the
    // one just minimised.
    EXPECT_EQ(GetActiveWindow(), other) << "only icons are left";
    EXPECT_GT(user::IconRect(other).x, icon.x) << "a second icon beside the first";

    ShowWindow(main, SW_RESTORE);
    EXPECT_EQ(IsIconic(main), FALSE);
    EXPECT_EQ(GetActiveWindow(), main);
    // Restoring focuses the window itself, not the control that had the focus before it was
    // minimised.
    EXPECT_EQ(GetFocus(), main);
    // An icon reports size 0. Restored, 40 by 10 cells give a client area of 40 by 8, less the
    // caption row and the bottom edge. The log was not cleared, so the creation sent no WM_SIZE
    // either.
    EXPECT_EQ(LoggedBy(main, {WM_SIZE}), (std::vector<Logged>{
                                           {main, WM_SIZE, SIZE_MINIMIZED, 0},
                                           {main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(40, 8)},
                                       }));
}

using Geometry = WindowManagerTest;

TEST_F(Geometry, ClientAreasAreCellsInsideTheFrame) {
    HWND top = Top("Main", 10, 4, 30, 12);
    HWND bordered = Child(top, 1, 2, 3, 12, 6, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL);
    HWND plain = Top("Plain", 1, 1, 8, 4, WS_POPUP);

    struct Case {
        const char* what;
        HWND hwnd;
        RECT window;
        // The frame of a top-level window takes rows but no columns: 30 by 12 leaves 30 by 10. A
        // bordered child loses a cell on each side and a column for the scroll bar: 12 by 6 leaves
        // 9 by 4.
        RECT client;
    } cases[] = {
        {"caption row above, bottom edge below", top, {10, 4, 40, 16}, {0, 0, 30, 10}},
        {"a border round a child and a scroll bar column", bordered, {12, 8, 24, 14}, {0, 0, 9, 4}},
        {"a popup without a frame", plain, {1, 1, 9, 5}, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        RECT window;
        RECT client;
        GetWindowRect(c.hwnd, &window);
        GetClientRect(c.hwnd, &client);
        EXPECT_EQ((std::vector<int>{window.left, window.top, window.right, window.bottom}),
                  (std::vector<int>{c.window.left, c.window.top, c.window.right, c.window.bottom}))
            << c.what;
        EXPECT_EQ((std::vector<int>{client.right, client.bottom}),
                  (std::vector<int>{c.client.right, c.client.bottom}))
            << c.what;
    }
    POINT point{0, 0};
    // The child is at (2, 3) in a client area starting at (10, 5), so its corner is (12, 8), and
    // its border puts its own client origin at (13, 9).
    ClientToScreen(bordered, &point);
    EXPECT_EQ(point.x, 13);
    EXPECT_EQ(point.y, 9);
    // Taken back into the parent's cells: (13 - 10, 9 - 5) = (3, 4), one more each way than the
    // child's position because of the border.
    ScreenToClient(top, &point);
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);

    Log().clear();
    MoveWindow(bordered, 2, 3, 12, 7, FALSE);
    // The height goes from 6 to 7, so the client area is 9 by 5. The place is the same, so no
    // WM_MOVE is sent.
    EXPECT_EQ(LoggedBy(bordered, {WM_MOVE, WM_SIZE}),
              (std::vector<Logged>{{bordered, WM_SIZE, SIZE_RESTORED, MAKELPARAM(9, 5)}}))
        << "only the size changed";
    MoveWindow(bordered, 5, 3, 12, 7, FALSE);
    // WM_MOVE carries the client origin in the parent's cells, not the window's corner: (5, 3)
    // plus the border is (6, 4).
    EXPECT_EQ(LoggedBy(bordered, {WM_MOVE}),
              (std::vector<Logged>{{bordered, WM_MOVE, 0, MAKELPARAM(6, 4)}}));
}

TEST_F(Geometry, TheDesktopIsAsLargeAsTheScreenAndStays) {
    HWND desktop = GetDesktopWindow();
    ASSERT_TRUE(desktop);
    EXPECT_EQ(GetDesktopWindow(), desktop);
    RECT rect;
    GetWindowRect(desktop, &rect);
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int>{0, 0, 80, 24}));
    // The desktop cannot be destroyed by a program: the call answers FALSE and the handle stays
    // valid.
    EXPECT_EQ(DestroyWindow(desktop), FALSE);
    EXPECT_EQ(IsWindow(desktop), TRUE);
}

TEST_F(Geometry, DefaultPlacementCentresAndKeepsWindowsOnTheScreen) {
    struct Case {
        const char* what;
        int x, y, width, height;
        int placedX, placedY;
    } cases[] = {
        {"centred", CW_USEDEFAULT, 0, 40, 10, 20, 0},
        {"as wide as the screen: column 0", CW_USEDEFAULT, 0, 80, 24, 0, 0},
        {"wider than the screen (the main window's 81 columns)", CW_USEDEFAULT, 0, 81, 24, 0, 0},
        {"off the right edge: pulled back", 70, 20, 20, 6, 60, 18},
        {"off the top left: pulled in", -5, -3, 20, 6, 0, 0},
    };
    for (const Case& c : cases) {
        HWND hwnd = Top("W", c.x, c.y, c.width, c.height);
        RECT rect;
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ(rect.left, c.placedX) << c.what;
        EXPECT_EQ(rect.top, c.placedY) << c.what;
        DestroyWindow(hwnd);
    }
}

using HitTesting = WindowManagerTest;

LRESULT TransparentWhere(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The number 9 is the id given to the group frame in the test below, so that window alone lets
    // the hit test pass through.
    if (message == WM_NCHITTEST && GetDlgCtrlID(hwnd) == 9)
        return HTTRANSPARENT;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(HitTesting, TheTopmostVisibleWindowAndItsDeepestChild) {
    Reaction() = &TransparentWhere;
    // Covers columns 0 to 29 and rows 0 to 11, overlapping the next window in columns 20 to 29
    // from row 5 down. The next one is made later and so lies above it.
    HWND below = Top("Below", 0, 0, 30, 12, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND above = Top("Above", 20, 5, 30, 12, WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE);
    HWND field = Child(below, 1, 2, 2, 10, 3);
    HWND frame = Child(below, 9, 1, 1, 14, 6); // a group frame made after the field
    HWND hidden = Child(below, 3, 2, 6, 5, 1, WS_CHILD);
    HWND wide = Child(above, 4, 20, 0, 30, 2); // reaches past its parent's client area

    struct Case {
        const char* what;
        int x, y;
        HWND window;
        LRESULT hit;
    } cases[] = {
        {"a field inside a transparent frame", 4, 4, field, HTCLIENT},
        {"the transparent frame lets the parent be hit", 2, 7, below, HTCLIENT},
        {"a hidden child is passed by", 3, 7, below, HTCLIENT},
        {"where two windows overlap, the upper", 22, 8, above, HTCLIENT},
        {"the system box", 1, 0, below, HTSYSMENU},
        {"the caption", 10, 0, below, HTCAPTION},
        {"the minimise box", 48, 5, above, HTMINBUTTON},
        {"the bottom edge", 5, 11, below, HTBORDER},
        {"a child's part outside its parent is not there", 55, 6, HWND(), HTNOWHERE},
        {"a child's part inside", 45, 6, wide, HTCLIENT},
        {"the desktop", 70, 22, HWND(), HTNOWHERE},
    };
    for (const Case& c : cases) {
        // No row expects this value, so a call that failed to write the hit code would be noticed,
        // also where no window is found.
        LRESULT hit = -5;
        EXPECT_EQ(user::WindowAt(c.x, c.y, &hit), c.window) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
    }
    (void)hidden;
    (void)frame;
    // The program's own call must agree with the internal search, transparency included.
    EXPECT_EQ(WindowFromPoint(POINT{4, 4}), field);
}

} // namespace

namespace {

using Services = WindowManagerTest;

TEST_F(Services, TheHourglassIsTheScreensBusyMarkAndTheBellRings) {
    HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(wait);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(1)), HCURSOR()) << "no such cursor";

    // Gives the screen a known cursor first, so that the answer of the next call can be checked.
    SetCursor(arrow);
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(before, arrow);
    EXPECT_TRUE(screen.busy());
    EXPECT_EQ(SetCursor(wait), wait);
    // The busy mark follows changes of the cursor, not the number of calls, so one call with the
    // old cursor is enough to take it down.
    EXPECT_EQ(screen.busyCount(), 1) << "setting it twice puts it up once";
    SetCursor(before);
    EXPECT_FALSE(screen.busy()) << "the previous cursor set back takes it down";

    MessageBeep(0);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(screen.bells(), 2);
}

TEST_F(Services, IconsOfTheSystemAndOfTheProgramsResources) {
    // The table refers to these arrays by pointer, so they are static and stay alive for as long
    // as it is registered. The icon is 3 by 1 cells: one string of three characters, with a mark
    // for each.
    static const char32_t* const rows[] = {U"[Q]"};
    static const char* const marks[] = {"   "};
    static const user::IconResource icons[] = {{"APPICON", 3, 1, rows, marks}};
    static const user::ResourceTable table = {"QUORVEL", nullptr, 0, nullptr, 0, icons, 1};
    user::RegisterResourceTable(&table);
    HINSTANCE instance = kernel::EnterModule("QUORVEL", &table);

    // The resource is named in capitals and asked for in small letters: names are matched without
    // regard to case.
    HICON icon = LoadIcon(instance, "appicon");
    EXPECT_TRUE(icon);
    EXPECT_EQ(LoadIcon(instance, "APPICON"), icon) << "the same icon, the same handle";
    EXPECT_EQ(LoadIcon(instance, "OTHER"), HICON());
    EXPECT_TRUE(LoadIcon(HINSTANCE(), IDI_APPLICATION));
    EXPECT_EQ(LoadIcon(HINSTANCE(), "APPICON"), HICON()) << "instance 0 names the system's icons";
    // Taken out after the last lookup, so the test's table is not found by whatever runs later.
    user::UnregisterResourceTable(&table);
}

TEST_F(Services, WindowTextGoesThroughTheMessagesAndFitsTheBuffer) {
    std::string subclassed;
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The text arrives as a pointer in lParam. It is copied into a string here, so the check
        // after the call does not depend on the sender's buffer.
        if (message == WM_SETTEXT)
            subclassed = reinterpret_cast<const char*>(lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    HWND main = Top("", 0, 0, 30, 5);
    SetWindowText(main, "Quorvel");
    EXPECT_EQ(subclassed, "Quorvel") << "through WM_SETTEXT, so a window may see it";
    EXPECT_EQ(GetWindowTextLength(main), 7);

    struct Case {
        int16_t size;
        int16_t copied;
        const char* text;
    } cases[] = {{40, 7, "Quorvel"}, {8, 7, "Quorvel"}, {5, 4, "Quor"}, {1, 0, ""}};
    for (const Case& c : cases) {
        char buffer[40];
        // The filler makes a stray write visible. The byte checked below is the first after the
        // null, at index 8 or less, well inside the buffer.
        std::memset(buffer, 0xCC, sizeof buffer);
        EXPECT_EQ(GetWindowText(main, buffer, c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
        EXPECT_EQ(buffer[c.copied + 1], char(0xCC)) << "nothing written past the null";
    }
    char untouched = 'x';
    // With size 0 there is no room even for the null, so the buffer must be left as it is.
    EXPECT_EQ(GetWindowText(main, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(GetWindowText(HWND(0x7777), &untouched, 1), 0) << "no such window";
}

} // namespace
