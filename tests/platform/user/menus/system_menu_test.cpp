// The system menu: the program's edits of it, opening it by Alt+Space and by a click on the system
// box, its own loop (keys never reach the program's loop, WM_ENTERIDLE with MSGF_MENU), a grayed
// Close refused, Move by the arrow keys, Minimize and restore, Alt+F4.
#include "platform/user/wm/wm_test_util.h"

#include "kernel.h"
#include "user/wm/wm_state.h"

#include <cstring>
#include <string>

namespace {

// Scripts keys and clicks on `screen`, lets RunLoop play them against a captioned window whose
// child has the focus, then checks what came of them. Two records are compared: Log() holds what
// the window procedures received, and `taken` is searched for the keys that the program's own loop
// got. A key missing from `taken` was therefore used up inside the menu's or the move's loop. The
// script must be queued before RunLoop; its `then` steps run between the inputs, while a menu or
// an icon is still there to look at.
constexpr UINT VK_F4 = VK_F1 + 3;

class SystemMenu : public WindowManagerTest {
  protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // The top left corner, column 10 and row 2, is where the system box is drawn, so the
        // clicks at (10, 2) depend on this position, as do the rows and the final rectangle
        // checked in the tests. Changing it means changing those too.
        main = Top("Quorvel", 10, 2, 40, 12,
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
        field = Child(main, 1, 2, 2, 10, 1);
        SetFocus(field);
        // Cleared last, so that the messages of creating the windows and setting the focus don't
        // mix with those a test causes.
        Log().clear();
    }

    // The items by position, as "id text" (separators as "-").
    static std::vector<std::string> Items(HMENU menu) {
        std::vector<std::string> items;
        // A destroyed menu counts -1 items, so the loop doesn't run and the result is empty.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) {
                items.push_back("-");
                continue;
            }
            char text[40];
            // Filled with non-zero bytes so that a text left without its terminator shows up as a
            // wrong string, rather than passing on memory that happened to be zero.
            std::memset(text, 0xCC, sizeof text);
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
        return items;
    }

    // The system commands that reached the main window, in order of arrival. Those sent to other
    // windows are left out, so a test also proves which window got the command.
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> commands;
        for (const Logged& m : Log()) {
            if (m.message == WM_SYSCOMMAND && m.hwnd == main)
                commands.push_back(m.wParam);
        }
        return commands;
    }

    // Both key messages count, because a key pressed with Alt arrives as WM_SYSKEYDOWN: the Space
    // of Alt+Space would be missed otherwise. Letters are looked up by their capital, which is
    // their virtual key code.
    bool LoopTookKey(UINT virtualKey) const {
        for (const Logged& m : taken) {
            if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == virtualKey)
                return true;
        }
        return false;
    }

    HWND main;
    HWND field;
};

TEST_F(SystemMenu, TheProgramsEditsAndTheQueries) {
    HMENU menu = GetSystemMenu(main, FALSE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetSystemMenu(main, FALSE), menu) << "the window's one copy";
    EXPECT_EQ(Items(menu),
              (std::vector<std::string>{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-",
                                        "&Close\tAlt+F4", "-", "S&witch To...\tCtrl+Esc"}));

    EXPECT_EQ(RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND), TRUE);
    EXPECT_EQ(RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND), TRUE);
    EXPECT_EQ(RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND), FALSE) << "gone already";
    // An insertion goes in front of the item it names. As these name Close in turn, they end up
    // above it in the order of the calls: Help, Settings, separator, About, separator, Close.
    EXPECT_EQ(InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, 98, "&Help\tF1"), TRUE);
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, 97, "&Settings...");
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, 99, "&About...");
    InsertMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    EXPECT_EQ(InsertMenu(menu, 4711, MF_BYCOMMAND | MF_STRING, 1, "x"), FALSE) << "no such item";
    EXPECT_EQ(AppendMenu(menu, MF_STRING, 96, "&Last"), TRUE);
    EXPECT_EQ(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 95, "&First"), TRUE);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"&First", "&Restore", "&Move", "Mi&nimize",
                                                     "-", "&Help\tF1", "&Settings...", "-",
                                                     "&About...", "-", "&Close\tAlt+F4", "-",
                                                     "S&witch To...\tCtrl+Esc", "&Last"}));

    // The rows run in order on one menu, and `before` is the state that EnableMenuItem returns
    // from before its change. Each of the Close rows therefore relies on the one above it: graying
    // twice gives MF_ENABLED, then MF_GRAYED, and enabling gives MF_GRAYED once more. Reordering
    // them breaks the table.
    struct Case {
        const char* what;
        UINT item;
        UINT flags;
        BOOL before;
    } cases[] = {
        {"gray Close", SC_CLOSE, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
        {"gray it again", SC_CLOSE, MF_BYCOMMAND | MF_GRAYED, MF_GRAYED},
        {"enable it", SC_CLOSE, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
        {"by position", 0, MF_BYPOSITION | MF_DISABLED, MF_ENABLED},
        {"no such command", 4711, MF_BYCOMMAND | MF_GRAYED, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnableMenuItem(menu, c.item, c.flags), c.before) << c.what;
    // Item 95 was inserted at position 0, so this shows that the by-position row of the table hit
    // the right item.
    EXPECT_EQ(GetMenuState(menu, 95, MF_BYCOMMAND), MF_DISABLED);
    EXPECT_EQ(GetMenuState(menu, 4711, MF_BYCOMMAND), UINT(0xFFFF));

    // Room for four characters and the terminator; the count returned leaves the terminator out.
    char small[5];
    EXPECT_EQ(GetMenuString(menu, 97, small, sizeof small, MF_BYCOMMAND), 4);
    EXPECT_STREQ(small, "&Set") << "cut to the buffer";

    // Reverting returns no handle and ends the old one, so a program must call GetSystemMenu again
    // with FALSE before editing further.
    EXPECT_EQ(GetSystemMenu(main, TRUE), HMENU()) << "revert";
    EXPECT_EQ(GetMenuItemCount(menu), -1) << "the copy is gone";
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(main, FALSE)), 9) << "a fresh classic one";

    HWND plain = Top("Plain", 0, 0, 10, 5, WS_POPUP | WS_CAPTION);
    EXPECT_EQ(GetSystemMenu(plain, FALSE), HMENU()) << "no WS_SYSMENU, no system menu";
}

TEST_F(SystemMenu, AltSpaceOpensItAndItsKeysStayInItsOwnLoop) {
    HWND popup;
    screen.alt(' ')
        .then([&] {
            // Below the system box, with the items' texts and their keys.
            EXPECT_EQ(screen.row(3).substr(0, 10 + 3), std::string(10, ' ') + "┌");
            // The menu's top border is on row 3, just under the caption, and its items start on
            // row 4. Close is the seventh item, counting the separator, hence row 10.
            EXPECT_NE(screen.row(10).find("Close"), std::string::npos) << screen.text();
            EXPECT_NE(screen.row(10).find("Alt+F4"), std::string::npos);
            // Noted while the menu is open, as its window is the last in the order only then; the
            // handle is needed later for WM_ENTERIDLE's lParam and to see that the window is gone.
            popup = user::ZOrder().back();
        })
        .key(VK_DOWN)
        .key('N');
    RunLoop();

    // Opening the menu is itself a system command, so the choice is the second entry.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{SC_KEYMENU, SC_MINIMIZE}));
    EXPECT_EQ(IsIconic(main), TRUE);
    EXPECT_FALSE(LoopTookKey(VK_DOWN)) << "the menu's keys never reach the program's loop";
    EXPECT_FALSE(LoopTookKey('N'));
    EXPECT_TRUE(LoopTookKey(VK_SPACE)) << "the key that opened it did";

    std::vector<Logged> menuMessages = LoggedOf({WM_INITMENU, WM_ENTERIDLE});
    // Only a lower bound, as the number of idle messages isn't what is tested; the two entries
    // read below must exist.
    ASSERT_GE(menuMessages.size(), 2u);
    EXPECT_EQ(menuMessages[0].message, WM_INITMENU) << "before anything else";
    EXPECT_EQ(menuMessages[0].wParam, GetSystemMenu(main, FALSE).value);
    EXPECT_EQ(menuMessages[1], (Logged{main, WM_ENTERIDLE, MSGF_MENU, LPARAM(popup.value)}));
    EXPECT_FALSE(IsWindow(popup)) << "the menu is gone once it closed";
}

TEST_F(SystemMenu, AClickOnTheSystemBoxOpensItAndAClickOnAnItemChooses) {
    screen.click(10, 2).clickText("Close");
    RunLoop();
    EXPECT_TRUE(screen.missedClicks().empty());
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{SC_MOUSEMENU, SC_CLOSE}));
    EXPECT_FALSE(IsWindow(main)) << "Close sent WM_CLOSE, and DefWindowProc destroyed it";
}

TEST_F(SystemMenu, ADoubleClickOnTheSystemBoxCloses) {
    // The first click already opens the menu, which is why SC_MOUSEMENU comes before the SC_CLOSE
    // of the double click.
    screen.doubleClick(10, 2);
    RunLoop();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{SC_MOUSEMENU, SC_CLOSE}));
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(SystemMenu, AGrayedCloseCannotBeChosenNorReachedByItsKeys) {
    EnableMenuItem(GetSystemMenu(main, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    screen.alt(' ')
        .key('C')       // its letter
        .key(VK_END)    // Switch To...
        .key(VK_UP)     // over the separator onto Close
        .key(VK_RETURN) // refused: the menu stays open
        .then([&] { EXPECT_NE(screen.text().find("Alt+F4"), std::string::npos) << "still open"; })
        .clickText("Close") // refused as well
        .key(VK_ESCAPE)
        .key(VK_F4, screen::Alt) // refused too
        .doubleClick(10, 2);     // a double click on the system box is Close: refused

    // Can be read after the script is written, since nothing of it is played until RunLoop. Just
    // two beeps are expected, so the refusals inside the open menu must be silent.
    int bellsBefore = screen.bells();
    RunLoop();

    for (WPARAM command : Commands())
        EXPECT_NE(command, SC_CLOSE);
    // Checked apart from the commands, so that a WM_CLOSE sent by some other way would be noticed
    // too.
    EXPECT_TRUE(LoggedBy(main, {WM_CLOSE}).empty());
    EXPECT_EQ(IsWindow(main), TRUE);
    EXPECT_EQ(screen.bells() - bellsBefore, 2) << "Alt+F4 and the double click beep";
}

TEST_F(SystemMenu, MoveTakesArrowKeysUntilEnterAndEscPutsTheWindowBack) {
    // From (10, 2), two steps right and one down give (12, 3), which Enter keeps. The second move
    // goes to (11, 2), and Esc returns it to (12, 3), not to where the test began.
    screen.alt(' ').key('M').key(VK_RIGHT).key(VK_RIGHT).key(VK_DOWN).key(VK_RETURN);
    screen.alt(' ').key('M').key(VK_LEFT).key(VK_UP).key(VK_ESCAPE);
    screen.type("z");
    RunLoop();
    RECT rect;
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.left, 12);
    EXPECT_EQ(rect.top, 3);
    EXPECT_FALSE(LoopTookKey(VK_RIGHT));
    EXPECT_EQ(LoggedBy(field, {WM_CHAR}), (std::vector<Logged>{{field, WM_CHAR, 'z', 1}}))
        << "after the move the keys go to the focus again";
}

TEST_F(SystemMenu, MinimiseToAnIconThatEnterOrADoubleClickRestores) {
    screen.alt(' ')
        .key('N')
        .then([&] {
            EXPECT_EQ(IsIconic(main), TRUE);
            EXPECT_NE(screen.row(23).find("■ Quorvel"), std::string::npos) << screen.text();
            EXPECT_EQ(screen.row(2).find("Quorvel"), std::string::npos);
        })
        .key(VK_RETURN)
        .then([&] {
            EXPECT_EQ(IsIconic(main), FALSE) << "Enter restores the active icon";
            // Minimized by a direct call this time, to give the double click that follows an icon
            // to restore.
            ShowWindow(main, SW_MINIMIZE);
        })
        .doubleClick(3, 23)
        .then([&] { EXPECT_EQ(IsIconic(main), FALSE) << "a double click on the icon too"; })
        .alt(' ')
        .then([&] {
            // The window is restored at this point, so Restore has nothing to do and is gray,
            // while Minimize can be chosen.
            HMENU menu = GetSystemMenu(main, FALSE);
            EXPECT_TRUE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
            EXPECT_FALSE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
        })
        .key(VK_ESCAPE);
    RunLoop();
    EXPECT_EQ(IsIconic(main), FALSE);
}

TEST_F(SystemMenu, AltF4IsCloseFromAnyControl) {
    // The focus is in the child, yet Commands() counts only what the main window got: the key has
    // to be passed up to it. No SC_KEYMENU is expected, as the menu isn't opened.
    screen.key(VK_F4, screen::Alt);
    RunLoop();
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_FALSE(IsWindow(main));
}

} // namespace
