// The list box: its messages, the extended selection as the keys and the mouse make it, the
// notifications a user's change brings, type-ahead, the scroll bar, and what it draws.
#include "controls_fixture.h"
#include "gdi.h"

#include <cstring>

namespace {

using controls_test::ControlsTest;
using controls_test::Note;
using controls_test::Notes;

constexpr DWORD FileList = LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL |
                           WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD DirList = LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;

class ListBox : public ControlsTest {
  protected:
    HWND list(DWORD style, std::initializer_list<const char*> texts, int height = 8) {
        HWND hwnd = make("LISTBOX", style, 2, 2, 20, height, 440);
        for (const char* text : texts)
            SendMessage(hwnd, LB_ADDSTRING, 0, LPARAM(text));
        return hwnd;
    }
    static std::vector<int> selected(HWND hwnd) {
        int16_t buffer[64];
        std::memset(buffer, 0xCC, sizeof buffer);
        LRESULT n = SendMessage(hwnd, LB_GETSELITEMS, 64, LPARAM(buffer));
        return std::vector<int>(buffer, buffer + std::max<LRESULT>(0, n));
    }
    static std::string text(HWND hwnd, int index) {
        char buffer[64];
        std::memset(buffer, 0xCC, sizeof buffer);
        LRESULT n = SendMessage(hwnd, LB_GETTEXT, WPARAM(index), LPARAM(buffer));
        return n < 0 ? "<err>" : std::string(buffer);
    }
    static int caret(HWND hwnd) { return int(SendMessage(hwnd, LB_GETCARETINDEX, 0, 0)); }
};

TEST_F(ListBox, MessagesOnASortedSingleSelectionList) {
    HWND hwnd = list(DirList, {"[games]", "[..]", "[Docs]", "[apps]"});
    struct Step {
        UINT message;
        WPARAM wParam;
        const char* text; // lParam
        LRESULT expected;
    } steps[] = {
        {LB_GETCOUNT, 0, nullptr, 4},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_ADDSTRING, 0, "[bin]", 2},        // [..] [apps] [bin] [Docs] [games]
        {LB_FINDSTRING, WPARAM(-1), "[d", 3}, // a prefix, without regard to case
        {LB_FINDSTRING, 3, "[d", 3},          // after index 3, round to the top
        {LB_FINDSTRING, WPARAM(-1), "[x", LB_ERR},
        {LB_FINDSTRINGEXACT, WPARAM(-1), "[BIN]", 2},
        {LB_SELECTSTRING, WPARAM(-1), "[g", 4},
        {LB_GETCURSEL, 0, nullptr, 4},
        {LB_GETSEL, 4, nullptr, 1},
        {LB_GETSEL, 9, nullptr, LB_ERR},
        {LB_SETSEL, TRUE, nullptr, LB_ERR}, // several selections only
        {LB_GETSELCOUNT, 0, nullptr, LB_ERR},
        {LB_INSERTSTRING, 0, "zzz", 0}, // never sorted
        {LB_GETCURSEL, 0, nullptr, 5},  // the selection moved with its item
        {LB_DELETESTRING, 0, nullptr, 5},
        {LB_DELETESTRING, 4, nullptr, 4}, // the selected item goes: nothing selected
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_DELETESTRING, 7, nullptr, LB_ERR},
        {LB_INSERTSTRING, 9, "x", LB_ERR},
        {LB_GETTEXTLEN, 0, nullptr, 4},
        {LB_SETCURSEL, 1, nullptr, 1},
        {LB_SETCURSEL, WPARAM(-1), nullptr, LB_ERR},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_RESETCONTENT, 0, nullptr, 0},
        {LB_GETCOUNT, 0, nullptr, 0},
        {LB_GETTEXT, 0, nullptr, LB_ERR},
    };
    for (const Step& step : steps) {
        LRESULT got = SendMessage(hwnd, step.message, step.wParam, LPARAM(step.text));
        EXPECT_EQ(got, step.expected)
            << "message 0x" << std::hex << step.message << " " << std::dec << step.wParam;
    }
    EXPECT_TRUE(Notes().empty()) << "messages are no user's change";
}

TEST_F(ListBox, TextsComeBackWhole) {
    HWND hwnd = list(LBS_SORT, {"b.txt", "A.TXT", "c.TXT"});
    EXPECT_EQ(text(hwnd, 0), "A.TXT");
    EXPECT_EQ(text(hwnd, 1), "b.txt");
    EXPECT_EQ(text(hwnd, 2), "c.TXT");
    EXPECT_EQ(text(hwnd, 3), "<err>");
}

// The refresh of the main window selects the first file and then sends Up: the first file is
// then the caret, the anchor and the only selected item, and nothing changed that a user did.
TEST_F(ListBox, UpAtTheFirstItemAfterSetSelChangesNothing) {
    HWND hwnd = list(FileList, {"a", "b", "c", "d"});
    ASSERT_EQ(SendMessage(hwnd, LB_SETSEL, TRUE, 0), 0);
    key(hwnd, VK_UP);
    EXPECT_EQ(selected(hwnd), std::vector<int>{0});
    EXPECT_EQ(caret(hwnd), 0);
    EXPECT_TRUE(Notes().empty());
    hold(VK_SHIFT, true);
    key(hwnd, VK_DOWN); // a Shift range starts at the anchor, item 0
    hold(VK_SHIFT, false);
    EXPECT_EQ(selected(hwnd), (std::vector<int>{0, 1}));
    EXPECT_EQ(Notes(), (std::vector<Note>{{440, LBN_SELCHANGE}}));
}

TEST_F(ListBox, ExtendedSelectionFromKeys) {
    HWND hwnd = list(FileList, {"a", "b", "c", "d", "e", "f"});
    struct Step {
        UINT key;
        bool shift, control;
        std::vector<int> selection;
        int caret;
        bool notified;
    } steps[] = {
        {VK_DOWN, false, false, {1}, 1, true},   // no selection yet: Down goes to item 1
        {VK_DOWN, true, false, {1, 2}, 2, true}, // Shift extends from the anchor
        {VK_DOWN, true, false, {1, 2, 3}, 3, true},
        {VK_UP, true, false, {1, 2}, 2, true},    // and shrinks back towards it
        {VK_DOWN, false, true, {1, 2}, 3, false}, // Ctrl moves the caret alone
        {VK_DOWN, false, true, {1, 2}, 4, false},
        {VK_SPACE, false, true, {1, 2, 4}, 4, true},  // Ctrl+Space toggles and anchors
        {VK_DOWN, true, true, {1, 2, 4, 5}, 5, true}, // Ctrl+Shift adds the range 4..5
        {VK_SPACE, false, false, {5}, 5, true},       // Space alone: that item only
        {VK_SPACE, false, false, {5}, 5, false},
        {VK_HOME, true, false, {0, 1, 2, 3, 4, 5}, 0, true},
        {VK_END, false, false, {5}, 5, true},
        {VK_DOWN, false, false, {5}, 5, false}, // at the end: nothing moves
    };
    int n = 0;
    for (const Step& step : steps) {
        Notes().clear();
        hold(VK_SHIFT, step.shift);
        hold(VK_CONTROL, step.control);
        key(hwnd, step.key);
        EXPECT_EQ(selected(hwnd), step.selection) << "step " << n;
        EXPECT_EQ(caret(hwnd), step.caret) << "step " << n;
        EXPECT_EQ(Notes().size(), step.notified ? 1u : 0u) << "step " << n;
        n++;
    }
    hold(VK_SHIFT, false);
    hold(VK_CONTROL, false);
    EXPECT_EQ(SendMessage(hwnd, LB_GETSELCOUNT, 0, 0), 1);
}

TEST_F(ListBox, ExtendedSelectionFromClicks) {
    HWND hwnd = list(FileList, {"a", "b", "c", "d", "e", "f"});
    // The list's client area starts inside its border: row y shows item y.
    struct Step {
        int row;
        WPARAM keys;
        std::vector<int> selection;
    } steps[] = {
        {2, 0, {2}},
        {4, MK_SHIFT, {2, 3, 4}},
        {0, MK_SHIFT, {0, 1, 2}},      // the anchor stays at the plain click
        {4, MK_CONTROL, {0, 1, 2, 4}}, // Ctrl toggles and moves the anchor
        {1, MK_CONTROL, {0, 2, 4}},
        {5, MK_SHIFT | MK_CONTROL, {0, 1, 2, 3, 4, 5}}, // the range from the anchor 1, added
        {3, 0, {3}},
        {7, 0, {3}}, // below the last item: nothing
    };
    int n = 0;
    for (const Step& step : steps) {
        click(hwnd, 3, step.row, MK_LBUTTON | step.keys);
        EXPECT_EQ(selected(hwnd), step.selection) << "step " << n;
        n++;
    }
    EXPECT_EQ(SendMessage(hwnd, GetFocus() == hwnd ? LB_GETCOUNT : LB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(GetFocus(), hwnd) << "a click takes the focus";
}

// The directory list's right click: down, up, double click, up. The selection is told once, the
// double click once, and the last release adds nothing.
TEST_F(ListBox, ADoubleClickIsToldOnceAfterTheSelection) {
    HWND hwnd = list(DirList, {"[a]", "[b]", "[c]"});
    LPARAM where = MAKELPARAM(2, 1);
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessage(hwnd, WM_LBUTTONUP, 0, where);
    SendMessage(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    SendMessage(hwnd, WM_LBUTTONUP, 0, where);
    EXPECT_EQ(Notes(),
              (std::vector<Note>{{440, LBN_SETFOCUS}, {440, LBN_SELCHANGE}, {440, LBN_DBLCLK}}));
    EXPECT_EQ(SendMessage(hwnd, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, WithoutNotifyTheParentHearsNothing) {
    HWND hwnd = list(LBS_SORT, {"a", "b"});
    click(hwnd, 1, 1);
    key(hwnd, VK_UP);
    EXPECT_EQ(SendMessage(hwnd, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ListBox, TypeAheadGoesToTheNextItemWithThatLetter) {
    HWND hwnd = list(DirList, {"[..]", "apple", "Banana", "berry", "cherry"});
    struct Step {
        char typed;
        LRESULT selection;
    } steps[] = {{'b', 2}, {'B', 3}, {'b', 2}, {'c', 4}, {'x', 4}, {'a', 1}};
    for (const Step& step : steps) {
        SendMessage(hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(step.typed)), 0);
        EXPECT_EQ(SendMessage(hwnd, LB_GETCURSEL, 0, 0), step.selection) << step.typed;
    }
}

TEST_F(ListBox, MultipleSelectionToggles) {
    HWND hwnd = list(LBS_MULTIPLESEL, {"a", "b", "c"});
    click(hwnd, 0, 0);
    click(hwnd, 0, 2);
    EXPECT_EQ(selected(hwnd), (std::vector<int>{0, 2}));
    click(hwnd, 0, 0);
    key(hwnd, VK_DOWN);
    key(hwnd, VK_SPACE);
    EXPECT_EQ(selected(hwnd), (std::vector<int>{1, 2}));
    EXPECT_EQ(SendMessage(hwnd, LB_SETSEL, FALSE, LPARAM(-1)), 0);
    EXPECT_EQ(SendMessage(hwnd, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(ListBox, SelItemsStopsAtTheRoomGiven) {
    HWND hwnd = list(FileList, {"a", "b", "c", "d"});
    SendMessage(hwnd, LB_SETSEL, TRUE, LPARAM(-1));
    int16_t buffer[3];
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(SendMessage(hwnd, LB_GETSELITEMS, 2, LPARAM(buffer)), 2);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(uint16_t(buffer[2]), 0xCCCC) << "no write past the room";
}

// --- on the screen -------------------------------------------------------------------------

std::string Trim(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST_F(ListBox, DrawsTheItemsInViewWithTabsAndTheScrollBar) {
    HWND hwnd = make("LISTBOX", LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER, 2, 2, 28, 6, 260);
    for (const char* text : {"A:\tFloppy", "C:\tFixed", "D:\tCD", "H:\tHome", "Z:\tRoot"})
        SendMessage(hwnd, LB_INSERTSTRING, WPARAM(-1), LPARAM(text));
    // Rows 3..6 are the four rows inside the border; the bar is the column before the right edge.
    // Tabs stop every 14 columns.
    EXPECT_EQ(cells(3, 3, 26), "A:            Floppy     ▲");
    EXPECT_EQ(cells(3, 4, 26), "C:            Fixed      █");
    EXPECT_EQ(cells(3, 6, 26), "H:            Home       ▼");
    SendMessage(hwnd, LB_SETTOPINDEX, 3, 0);
    EXPECT_EQ(SendMessage(hwnd, LB_GETTOPINDEX, 0, 0), 1) << "the last page stays full";
    EXPECT_EQ(Trim(cells(3, 6, 24)), "Z:            Root");
}

TEST_F(ListBox, DrawsWithTheColoursTheParentGives) {
    HWND hwnd = list(DirList, {"[a]", "[b]"});
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    controls_test::CtlColor() = [&](HDC dc, HWND from, WORD kind) -> LRESULT {
        EXPECT_EQ(from, hwnd);
        EXPECT_EQ(kind, CTLCOLOR_LISTBOX);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkMode(dc, TRANSPARENT);
        return LRESULT(face.value);
    };
    SendMessage(hwnd, LB_SETCURSEL, 1, 0);
    user::RedrawNow();
    screen::CellStyle plain = screen.style(3, 3);
    EXPECT_EQ(plain.background, user::NearestColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(plain.foreground, user::NearestColor(GetSysColor(COLOR_BTNTEXT)));
    EXPECT_EQ(screen.style(3, 4), user::HighlightStyle()) << "the selected item stands out";
    DeleteObject(face);
}

// A subclass that swallows the mouse in the client area (the drive information list) leaves
// the scroll bar working: it is outside the client area.
LRESULT SwallowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC OldListProc = nullptr;
LRESULT SwallowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
        return 0;
    return CallWindowProc(OldListProc, hwnd, message, wParam, lParam);
}

TEST_F(ListBox, ScrollBarByClicksAndDragsUnderASubclass) {
    HWND hwnd = make("LISTBOX", WS_VSCROLL | WS_BORDER, 2, 2, 12, 12, 260);
    for (int i = 0; i < 100; i++) {
        std::string text = "item " + std::to_string(i);
        SendMessage(hwnd, LB_INSERTSTRING, WPARAM(-1), LPARAM(text.c_str()));
    }
    OldListProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<intptr_t>(&SwallowingProc)));
    // The list is at (2,2) 12x12: rows 3..12 inside the border, the bar in column 12.
    const int bar = 12;
    std::vector<LRESULT> tops;
    auto top = [&] { tops.push_back(SendMessage(hwnd, LB_GETTOPINDEX, 0, 0)); };
    screen.click(bar, 12).then(top); // the down arrow: one line
    screen.click(bar, 12).then(top);
    screen.click(bar, 3).then(top);  // the up arrow
    screen.click(bar, 11).then(top); // the track below the thumb: a page (9 lines)
    // At line 10 of 90 the one-cell thumb stands in the second cell of the track (row 5).
    screen.drag(bar, 5, bar, 11).then(top); // the thumb to the bottom of the track
    screen.drag(bar, 11, bar, 4).then(top); // and back to the top
    screen.click(5, 5).then(top);           // a click on an item: swallowed
    run();
    EXPECT_EQ(tops, (std::vector<LRESULT>{1, 2, 1, 10, 90, 0, 0}));
    EXPECT_EQ(SendMessage(hwnd, LB_GETCURSEL, 0, 0), LB_ERR);
}

} // namespace
