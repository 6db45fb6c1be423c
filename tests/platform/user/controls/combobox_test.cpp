// The combo box: a drop-down list whose selection the arrow keys change while it is closed
// (each change told as CBN_SELCHANGE), opened by F4, Alt+Down and a click and closed by Enter, a
// click or the focus leaving; and the drop-down field with its edit part.
#include "controls_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using controls_test::ControlsTest;
using controls_test::Note;
using controls_test::Notes;

// CBS_SORT decides the indices: they follow the sorted order, not the order in which strings were
// added.
constexpr DWORD DriveBox = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD RunLine = CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

class ComboBox : public ControlsTest {
  protected:
    // Adds the drives out of order. Sorted they are a, c, h, z at 0 to 3, which are the indices
    // the tests expect. Nothing is selected yet.
    HWND drives() {
        HWND hwnd = make("COMBOBOX", DriveBox, 2, 2, 8, 12, 420);
        for (const char* drive : {"[-h-]", "[-c-]", "[-a-]", "[-z-]"})
            SendMessage(hwnd, CB_ADDSTRING, 0, LPARAM(drive));
        return hwnd;
    }
    static std::string text(HWND hwnd) {
        char buffer[100];
        // Filled with bytes other than zero, so a missing terminator shows up as garbage instead
        // of being hidden by a buffer that happened to be zero.
        std::memset(buffer, 0xCC, sizeof buffer);
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    static LRESULT current(HWND hwnd) { return SendMessage(hwnd, CB_GETCURSEL, 0, 0); }
    static bool dropped(HWND hwnd) { return SendMessage(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_F(ComboBox, ArrowKeysChangeTheSelectionWhileClosed) {
    HWND hwnd = drives();
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 1) << "the field alone; the rest of the height is the list";
    // A start of -1 searches the list from its beginning. The result is the index of the match,
    // which also becomes the selection.
    EXPECT_EQ(SendMessage(hwnd, CB_SELECTSTRING, WPARAM(-1), LPARAM("[-c-]")), 1);
    EXPECT_EQ(text(hwnd), "[-c-]");
    EXPECT_EQ(SendMessage(hwnd, CB_SELECTSTRING, WPARAM(-1), LPARAM("[-q-]")), CB_ERR);
    EXPECT_EQ(current(hwnd), 1) << "a string not found leaves the selection";
    EXPECT_TRUE(Notes().empty()) << "messages are no user's change";
    SetFocus(hwnd);
    // Gaining the focus sends a note of its own, which is not part of the steps.
    Notes().clear();
    struct Step {
        UINT key;
        LRESULT selection;
        // Whether the parent hears of the key. The third Down finds the last drive already
        // selected, so nothing changes and nothing is sent. Right moves forward like Down, from 0
        // to 1.
        bool told;
    } steps[] = {{VK_DOWN, 2, true}, {VK_DOWN, 3, true}, {VK_DOWN, 3, false},
                 {VK_UP, 2, true},   {VK_HOME, 0, true}, {VK_RIGHT, 1, true}};
    for (const Step& step : steps) {
        Notes().clear();
        key(hwnd, step.key);
        EXPECT_EQ(current(hwnd), step.selection);
        EXPECT_EQ(Notes().size(), step.told ? 1u : 0u);
        // The count above does not stop the test when it fails, and `back` on an empty vector is
        // undefined.
        if (step.told && !Notes().empty()) {
            EXPECT_EQ(Notes().back(), (Note{420, CBN_SELCHANGE}));
        }
        EXPECT_FALSE(dropped(hwnd));
    }
    char buffer[16];
    // The length leaves out the terminator. Reading item 3 does not select it, so the field still
    // shows item 1.
    EXPECT_EQ(SendMessage(hwnd, CB_GETLBTEXT, 3, LPARAM(buffer)), 5);
    EXPECT_STREQ(buffer, "[-z-]");
    EXPECT_EQ(text(hwnd), "[-c-]");
    EXPECT_EQ(SendMessage(hwnd, CB_LIMITTEXT, 5, 0), CB_ERR) << "no edit part";
}

// While the list is open it needs Enter and Esc itself; without DLGC_WANTALLKEYS a dialog would
// take them for its default and cancel buttons.
TEST_F(ComboBox, OpenedByKeysAndClosedByEnterOrTheFocusLeaving) {
    HWND hwnd = drives();
    HWND other = make("EDIT", 0, 20, 2, 10, 1, 400);
    SetFocus(hwnd);
    key(hwnd, VK_F1 + 3);
    EXPECT_TRUE(dropped(hwnd));
    EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS)
        << "Enter and Esc belong to the open list";
    // With no selection yet, Down goes to the first item, index 0.
    key(hwnd, VK_DOWN);
    key(hwnd, VK_RETURN);
    EXPECT_FALSE(dropped(hwnd));
    EXPECT_EQ(current(hwnd), 0);
    // The whole list is compared because the order matters: the selection is told before the list
    // is reported closed.
    EXPECT_EQ(
        Notes(),
        (std::vector<Note>{
            {420, CBN_SETFOCUS}, {420, CBN_DROPDOWN}, {420, CBN_SELCHANGE}, {420, CBN_CLOSEUP}}));
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so Alt+Down does not come through the plain
    // key handling.
    SendMessage(hwnd, WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(dropped(hwnd));
    SetFocus(other);
    EXPECT_FALSE(dropped(hwnd));
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Note{420, CBN_KILLFOCUS}), 1);
}

// The field covers columns 2 to 9 of row 2, with the arrow in column 9. The list starts in row 3,
// so a click in row 5 hits index 2, the drive h.
TEST_F(ComboBox, AClickOpensTheListAboveEverythingAndAClickOnAnItemPicksIt) {
    HWND hwnd = drives();
    make("STATIC", SS_LEFT, 2, 3, 20, 4, -1, "under the list");
    SendMessage(hwnd, CB_SETCURSEL, 0, 0);
    std::vector<std::string> seen;
    // Clicks are queued here and played by `run`. The function given to `then` looks at the screen
    // between two clicks, which the checks after `run` no longer can.
    screen.click(9, 2).then([&] { seen.push_back(cells(2, 3, 8)); }); // the arrow opens it
    screen.click(4, 5);                                               // the third drive
    screen.click(9, 2).then([&] { seen.push_back(dropped(hwnd) ? "open" : "closed"); });
    screen.click(40, 20); // outside: it closes
    run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "[-a-]  ▲") << "the list lies over the label, with its scroll bar";
    EXPECT_EQ(seen[1], "open");
    EXPECT_FALSE(dropped(hwnd));
    EXPECT_EQ(current(hwnd), 2);
    EXPECT_EQ(text(hwnd), "[-h-]");
    // Picking the item is the one change. Opening the list again and closing it by a click outside
    // must not tell the parent of another.
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Note{420, CBN_SELCHANGE}), 1);
    // The label was covered by the list and has to be painted again once the list is gone.
    EXPECT_EQ(cells(2, 3, 14), "under the list");
}

TEST_F(ComboBox, TheWheelScrollsTheDroppedListAndPicksNothing) {
    HWND hwnd = make("COMBOBOX", DriveBox, 2, 2, 8, 12, 420);
    for (int i = 0; i < 30; ++i) {
        char item[8];
        // Two digits with a leading zero make the sorted order the same as the numeric one.
        std::snprintf(item, sizeof item, "i%02d", i);
        SendMessage(hwnd, CB_ADDSTRING, 0, LPARAM(item));
    }
    SendMessage(hwnd, CB_SETCURSEL, 0, 0);
    std::vector<std::string> seen;
    screen.click(9, 2);
    screen.wheel(4, 5, true).then([&] { seen.push_back(cells(2, 3, 3)); });
    // One notch moves three lines, so the top goes from i03 to i06 and back to i03. The selection
    // stays at 0 throughout, since scrolling is not choosing.
    screen.wheel(4, 5, true).wheel(4, 5, false).then([&] {
        seen.push_back(cells(2, 3, 3));
        seen.push_back(dropped(hwnd) ? "open" : "closed");
    });
    screen.key(VK_ESCAPE);
    run();
    EXPECT_EQ(seen, (std::vector<std::string>{"i03", "i03", "open"}));
    EXPECT_EQ(current(hwnd), 0);
}

// Here the keyboard works on a child edit control, while the text, the notes and the open state
// belong to the combo box. Keys are therefore sent to `edit` and the results read from `hwnd`.
TEST_F(ComboBox, TheDropDownFieldTypesIntoItsEditPart) {
    HWND hwnd = make("COMBOBOX", RunLine, 2, 2, 32, 8, 410);
    EXPECT_EQ(SendMessage(hwnd, CB_LIMITTEXT, 80, 0), TRUE);
    for (const char* line : {"write", "notepad readme.txt", "Calc"})
        SendMessage(hwnd, CB_ADDSTRING, 0, LPARAM(line));
    SetFocus(hwnd);
    HWND edit = GetFocus();
    ASSERT_NE(edit, hwnd) << "the focus goes to the edit part";
    EXPECT_EQ(GetParent(edit), hwnd);
    for (char c : std::string("edit x"))
        SendMessage(edit, WM_CHAR, WPARAM(c), 0);
    EXPECT_EQ(text(hwnd), "edit x");
    // One note for each of the six characters typed, the space included.
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Note{410, CBN_EDITCHANGE}), 6);
    Notes().clear();
    key(edit, VK_DOWN); // the list's first line, in sorted order, comes into the field
    EXPECT_EQ(text(hwnd), "Calc");
    // A line brought in from the list is told as a selection change alone, with no CBN_EDITCHANGE,
    // which is for typing.
    EXPECT_EQ(Notes(), (std::vector<Note>{{410, CBN_SELCHANGE}}));
    SendMessage(edit, WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(dropped(hwnd));
    key(edit, VK_ESCAPE);
    EXPECT_FALSE(dropped(hwnd));
    // Emptying the list also clears the field, though its text is held by the edit part.
    SendMessage(hwnd, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(hwnd, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(text(hwnd), "");

    // The focus leaving the edit part for another control closes the list.
    HWND other = make("EDIT", 0, 40, 2, 10, 1, 400);
    SendMessage(edit, WM_SYSKEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(dropped(hwnd));
    Notes().clear();
    SetFocus(other);
    EXPECT_FALSE(dropped(hwnd));
    // Moving between the parts is no loss of focus for the combo box. Leaving it altogether is,
    // and is told once although both the edit part and the open list are affected.
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Note{410, CBN_KILLFOCUS}), 1);
}

} // namespace
