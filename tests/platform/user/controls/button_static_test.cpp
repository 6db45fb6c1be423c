// Buttons and static texts: the check messages, a click as a press and a release inside,
// Space, the dialog codes, the default look; the layout of static texts and what they draw.
#include "controls_fixture.h"
#include "user/controls/static_layout.h"

namespace {

using controls_test::ControlsTest;
using controls_test::Note;
using controls_test::Notes;

class Button : public ControlsTest {};

// The parent usually reads the check while it handles BN_CLICKED, so the box must have toggled by
// then. Reading it after the click would not show a wrong order.
TEST_F(Button, AnAutomaticCheckBoxTogglesBeforeItsParentHears) {
    HWND box = make("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 2, 2, 20, 1, 208, "Run &Minimized");
    std::vector<LRESULT> seen;
    // Runs while the parent is being told and stores the state it would read at that moment:
    // checked on the first click, unchecked on the second.
    controls_test::OnNote() = [&](Note) { seen.push_back(SendMessage(box, BM_GETCHECK, 0, 0)); };
    click(box, 1, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    click(box, 1, 0);
    EXPECT_EQ(seen, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED}));
    EXPECT_EQ(Notes(), (std::vector<Note>{{208, BN_CLICKED}, {208, BN_CLICKED}}));

    CheckDlgButton(parent, 208, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent, 208), BST_CHECKED);
    // BST_INDETERMINATE is 2. A box with two states takes a value other than zero as checked
    // instead of storing it.
    SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "two states only";
}

TEST_F(Button, AClickIsAPressAndAReleaseInside) {
    HWND button = make("BUTTON", BS_PUSHBUTTON, 10, 2, 10, 3, 1, "OK");
    HWND check = make("BUTTON", BS_CHECKBOX, 10, 6, 10, 1, 2, "Plain");
    // Where the button comes up, counted from the control's own corner, and the clicks that should
    // follow. The button is 10 by 3 cells, so 9, 2 is its last cell and still inside, while 30, 1
    // lies to the right and 3, -1 above.
    struct Step {
        int upX, upY;
        size_t clicks;
    } steps[] = {{3, 1, 1}, {30, 1, 0}, {3, -1, 0}, {9, 2, 1}};
    for (const Step& step : steps) {
        Notes().clear();
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
        EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
        // The WORD casts keep a negative coordinate within its half of the LPARAM: -1 is sent as
        // 0xFFFF. The control has to read it back as signed, or a release above it would look like
        // one far below.
        SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(step.upX), WORD(step.upY)));
        SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(WORD(step.upX), WORD(step.upY)));
        EXPECT_EQ(Notes().size(), step.clicks) << step.upX << "," << step.upY;
        // The pressed state ends with the release even when it lies outside and makes no click.
        EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    }
    // Space presses while it is down and clicks when it comes up; a plain check box leaves its
    // check to the parent.
    Notes().clear();
    // Sends the key going down and nothing more, so the pressed state can be looked at before the
    // WM_KEYUP that makes the click.
    key(check, VK_SPACE);
    EXPECT_TRUE(SendMessage(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(Notes().empty());
    SendMessage(check, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Notes(), (std::vector<Note>{{2, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(GetFocus(), button) << "the mouse gave the button the focus";
    // Compares the whole state, so a pressed or checked bit left over from the steps above would
    // fail too.
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0), LRESULT(BST_FOCUS));
}

// The dialog code tells the dialog manager how to treat a control, such as which button Enter
// presses. It must follow the present style, so it is asked again after BM_SETSTYLE has made a
// plain button the default one.
TEST_F(Button, DialogCodesAndTheDefaultStyle) {
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND hwnd = make("BUTTON", c.style, 0, 0, 8, 1, 5, "x");
        EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(hwnd);
    }
    HWND ok = make("BUTTON", BS_PUSHBUTTON, 2, 2, 10, 1, 1, "&OK");
    EXPECT_EQ(cells(2, 2, 10), "<   OK   >");
    // The label is centred without its '&': the button starts at column 2 and the O is its fifth
    // cell, column 6.
    EXPECT_TRUE(screen.style(6, 2).underline) << "the mnemonic";
    SendMessage(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(cells(2, 2, 10), "»   OK   «");
    // BM_SETSTYLE replaces the button type alone. Overwriting the whole style word would lose
    // WS_CHILD and WS_VISIBLE.
    EXPECT_EQ(GetWindowLong(ok, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    HWND box = make("BUTTON", BS_AUTOCHECKBOX, 2, 4, 16, 1, 2, "File &replace");
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(cells(2, 4, 16), "[X] File replace");
    EXPECT_TRUE(screen.style(11, 4).underline);
}

using user::controls::Align;
using user::controls::LayoutText;

TEST(StaticLayout, LinesWrapAndAlign) {
    // Turns the layout back into text: `start` and `length` point into the original string and `x`
    // becomes leading spaces, so one comparison covers breaks and alignment.
    auto lines = [](std::string_view text, int width, Align align, bool wrap) {
        std::vector<std::string> out;
        for (const auto& line : LayoutText(text, width, align, wrap))
            out.push_back(std::string(size_t(line.x), ' ') +
                          std::string(text.substr(line.start, line.length)));
        return out;
    };
    using Lines = std::vector<std::string>;
    // Breaks at the last space that fits in 12: "readme.txt to" would need 13. The space at a
    // break belongs to neither line.
    EXPECT_EQ(lines("Copying readme.txt to C:\\TEMP", 12, Align::Left, true),
              (Lines{"Copying", "readme.txt", "to C:\\TEMP"}));
    // The free cells are halved and rounded down: 12 - 7 leaves 5, so "Copying" starts at 2.
    EXPECT_EQ(lines("Copying readme.txt", 12, Align::Center, true),
              (Lines{"  Copying", " readme.txt"}));
    EXPECT_EQ(lines("C:\\A\\VERY\\LONG\\PATH", 8, Align::Left, true),
              (Lines{"C:\\A\\VER", "Y\\LONG\\P", "ATH"}))
        << "a word longer than the line is broken";
    // LF, CR LF and a lone CR each end one line; CR LF must not leave an empty line between.
    EXPECT_EQ(lines("one\ntwo\r\nthree\rfour", 10, Align::Right, true),
              (Lines{"       one", "       two", "     three", "      four"}));
    EXPECT_EQ(lines("Copy Files\nMove Files", 6, Align::Left, false), (Lines{"Copy F", "Move F"}))
        << "no word wrap: cut at the right";
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(lines("", 5, Align::Left, true), (Lines{""}));
}

class Static : public ControlsTest {};

// The status control is 10 cells wide, yet its text runs on over free cells up to the next
// control. It starts at column 2 and "beyond" at column 40, so 38 characters of the longer text
// show.
TEST_F(Static, DrawsItsTextAndRepaintsOnSetText) {
    HWND label = make("STATIC", SS_LEFT, 2, 2, 12, 1, -1, "&Editor");
    // SS_NOPREFIX keeps '&' as an ordinary character, so "A&B" is drawn in full, while in the
    // label above it marks the underlined letter.
    HWND status = make("STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 4, 10, 1, 350, "");
    make("STATIC", SS_LEFT, 40, 4, 8, 1, -1, "beyond");
    EXPECT_EQ(cells(2, 2, 6), "Editor");
    EXPECT_TRUE(screen.style(2, 2).underline);
    SetDlgItemText(parent, 350, "1 file(s), 24 bytes - Selected");
    EXPECT_EQ(cells(2, 4, 30), "1 file(s), 24 bytes - Selected") << "whole where nothing stands";
    SetDlgItemText(parent, 350, "1 file(s), 1,024 bytes - Selected and more besides");
    EXPECT_EQ(cells(2, 4, 44), "1 file(s), 1,024 bytes - Selected and beyond")
        << "cut where the next control starts";
    EXPECT_EQ(cells(40, 4, 6), "beyond");
    SetWindowText(status, "A&B");
    EXPECT_EQ(cells(2, 4, 3), "A&B");
    EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

} // namespace
