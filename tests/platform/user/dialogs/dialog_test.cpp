// Dialogs from templates, the modal runner and the dialog item helpers.
#include "dialog_fixture.h"

#include "user/dialogs/dialog_units.h"

#include <cstring>

using namespace dialog_test;

namespace {

constexpr DWORD Visible = WS_VISIBLE;
constexpr DWORD Stop = WS_TABSTOP;
constexpr DWORD Group = WS_GROUP;

// 205 lies at 500 units in a dialog 160 wide, so it is out of sight though its style is visible.
// 206 is 16 units, or 4 cells, wide for a text of 5 characters, which exercises the widening of
// labels.
const user::DialogItemTemplate FormItems[] = {
    {"&Name:", 100, "TLabel", Visible, 4, 4, 30, 8},
    {"", 101, "TEdit", Visible | Stop | Group, 36, 4, 60, 12},
    {"", 102, "TList", Visible | Stop | Group, 4, 20, 60, 40},
    {"&Alpha", 201, "TPush", Visible | Stop | Group, 70, 20, 32, 12},
    {"&Beta", 202, "TPush", Visible | Stop, 70, 36, 32, 12},
    {"&Gamma", 203, "TPush", Visible | Stop | WS_DISABLED, 70, 52, 32, 12},
    {"OK", 1, "TPush", Visible | Stop | Group | 1, 20, 70, 32, 12},
    {"Cancel", 2, "TPush", Visible | Stop, 60, 70, 32, 12},
    {"&Hidden", 204, "TPush", Stop, 100, 70, 32, 12},
    {"&Off", 205, "TPush", Visible, 500, 8, 12, 12},
    {"#1200", 206, "TLabel", Visible, 4, 84, 16, 8},
};

const user::DialogItemTemplate BareItems[] = {
    {"", 101, "TEdit", Visible | Stop, 4, 4, 60, 12},
};

// The first item could be made on its own; the second names an unregistered class. One bad item
// must make the whole dialog fail.
const user::DialogItemTemplate BrokenItems[] = {
    {"", 101, "TEdit", Visible | Stop, 4, 4, 60, 12},
    {"", 102, "NoSuchClass", Visible, 4, 20, 60, 12},
};

constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The variants differ in one respect each test needs: FORM is created hidden, SHOWN is visible and
// centred, OWNCLASS uses the window class that the fixture registers, and NOCLASS names one that
// is not registered.
const user::DialogTemplate Templates[] = {
    {"FORM", DialogStyle, 8, 16, 160, 96, "Form", nullptr, nullptr, 0, FormItems,
     int16_t(std::size(FormItems))},
    {"BARE", DialogStyle, 8, 16, 80, 40, "Bare", nullptr, nullptr, 0, BareItems, 1},
    {"OWNCLASS", DialogStyle, 0, 0, 80, 40, "Own", "TOwnDialog", nullptr, 0, BareItems, 1},
    {"BROKEN", DialogStyle, 0, 0, 80, 40, "Broken", nullptr, nullptr, 0, BrokenItems, 2},
    {"NOCLASS", DialogStyle, 0, 0, 80, 40, "None", "NoSuchDialogClass", nullptr, 0, BareItems, 1},
    {"SHOWN", DialogStyle | WS_VISIBLE, CW_USEDEFAULT, 0, 160, 40, "Shown", nullptr, nullptr, 0,
     BareItems, 1},
};

// Runs during static initialisation, so every test can find the templates by name.
struct RegisterOnce {
    RegisterOnce() { RegisterTemplates(Templates, int(std::size(Templates))); }
} registerOnce;

// Global because a window procedure has no other way to reach the test. SetUp empties it, so
// counts do not carry over between tests.
std::vector<UINT> OwnClassMessages;
// Records the message and then lets DefDlgProc handle it, so a window of this class still behaves
// as a dialog.
LRESULT OwnDialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    OwnClassMessages.push_back(message);
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// Tests steer the dialog procedure through DialogReaction, feed the modal loop through input, and
// check the log, the window states and the returned codes.
class Dialogs : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        OwnClassMessages.clear();
        WNDCLASS record;
        record.lpfnWndProc = &OwnDialogClassProc;
        // DefDlgProc keeps the dialog's state in these extra window bytes, so a class that dialogs
        // are made from must reserve them.
        record.cbWndExtra = DLGWINDOWEXTRA;
        record.lpszClassName = "TOwnDialog";
        RegisterClass(&record);
    }
    std::vector<Logged> Commands() const {
        std::vector<Logged> commands;
        for (const Logged& entry : Log())
            if (entry.message == WM_COMMAND)
                commands.push_back(entry);
        return commands;
    }
};

TEST_F(Dialogs, ControlsAreMadeInTemplateOrderWithTheirIdsStylesTextsAndCells) {
    // Asking for "form" finds "FORM": template names are matched without regard to case.
    HWND dialog = CreateDialog(instance, "form", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(GetWindowLong(dialog, GWL_STYLE) & WS_VISIBLE) << "the template is not visible";
    char text[32];
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Form");
    for (const user::DialogItemTemplate& item : FormItems) {
        SCOPED_TRACE(item.id);
        HWND control = GetDlgItem(dialog, item.id);
        ASSERT_TRUE(control);
        EXPECT_EQ(GetDlgCtrlID(control), item.id);
        // Creation adds WS_CHILD to the template's style and changes no other bit. The cast avoids
        // comparing a signed value with an unsigned one.
        EXPECT_EQ(DWORD(GetWindowLong(control, GWL_STYLE)), item.style | WS_CHILD);
        GetDlgItemText(dialog, item.id, text, sizeof text);
        EXPECT_STREQ(text, item.text);
        RECT rect;
        GetWindowRect(control, &rect);
        // Sizes follow from rounded edges, not from the rounded size. Item 201 spans 20 to 32
        // units down: 20/8 = 2.5 becomes 3 and 32/8 is 4, so its 12 units end up one row high.
        user::CellRect cells = user::DialogUnitsToCells(item.x, item.y, item.width, item.height);
        // A label whose text is longer than its cells takes the free cells beside it.
        int width = item.id == 206 ? int(std::strlen(item.text)) : cells.width;
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, cells.height);
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 203)));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, DialogUnitsRoundEachEdgeAndKeepAtLeastOneCell) {
    struct Case {
        int x, y, cx, cy;
        user::CellRect cells;
    };
    // Across, a cell is 4 units: 98/4 = 24.5 gives 25 and 130/4 = 32.5 gives 33, hence width 8.
    // For the line at 156, both 19.5 and 19.625 round to 20, which leaves no row, so row 19, where
    // unit 156 lies, is taken. The negative case rounds halves away from zero: -1.5 becomes -2 and
    // -0.5 becomes -1.
    const Case cases[] = {
        {324 - 324, 0, 324, 176, {0, 0, 81, 22}}, // the main window
        {12, 162, 300, 8, {3, 20, 75, 1}},        // the status line
        {98, 52, 32, 20, {25, 7, 8, 2}}, // the progress box's Cancel: 52/8 and 72/8 round up
        {0, 43, 228, 1, {0, 5, 57, 1}},  // a line one unit high keeps a row
        {0, 156, 324, 1, {0, 19, 81, 1}}, // the one that holds its first unit, not the next
        {1, 1, 1, 1, {0, 0, 1, 1}},
        {-6, -12, 4, 8, {-2, -2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
        EXPECT_EQ(user::DialogUnitsToCells(c.x, c.y, c.cx, c.cy), c.cells);
    }
}

TEST_F(Dialogs, ADialogIsPlacedByItsTemplateOnTheOwnersClientAreaAndKeptOnTheScreen) {
    HWND owner = MakeOwner();
    struct Case {
        int ownerX, ownerY;
        int left, top;
    };
    // FORM is at 8,16 units (2,2 cells), 40 cells wide and 12 + 2 rows high.
    const Case cases[] = {{0, 0, 2, 2}, {10, 3, 12, 5}, {70, 20, 40, 10}};
    // The second owner gives 10 + 2 and 3 + 2. The third would put the dialog at 72,22, where 40
    // columns and 14 rows do not fit, so it is moved back to 40,10 and ends at column 80 and row
    // 24.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner at " << c.ownerX << "," << c.ownerY);
        MoveWindow(owner, int16_t(c.ownerX), int16_t(c.ownerY), 20, 10, FALSE);
        HWND dialog = CreateDialog(instance, "FORM", owner, &TestDialogProc);
        RECT rect;
        GetWindowRect(dialog, &rect);
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        EXPECT_EQ(rect.right - rect.left, 40);
        EXPECT_EQ(rect.bottom - rect.top, 14);
        DestroyWindow(dialog);
    }
    // SHOWN is 160 units, or 40 cells, wide; centred on 80 columns it starts at (80 - 40) / 2 =
    // 20.
    HWND centred = CreateDialog(instance, "SHOWN", HWND(), &TestDialogProc);
    RECT rect;
    GetWindowRect(centred, &rect);
    EXPECT_EQ(rect.left, 20) << "CW_USEDEFAULT across is centred";
    EXPECT_TRUE(IsWindowVisible(centred)) << "a visible template is shown";
    DestroyWindow(centred);
}

TEST_F(Dialogs, InitDialogIsSentOnceAfterTheControlsAndItsTrueAnswerFocusesTheFirstTabStop) {
    HWND controlsSeen;
    DialogReaction() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
        // 206 is the last item of the template, so finding it here proves that the controls before
        // it exist too.
        if (message == WM_INITDIALOG)
            controlsSeen = GetDlgItem(dialog, 206);
        // TRUE leaves the focus to the dialog code, which puts it on the control named in wParam.
        return message == WM_INITDIALOG;
    };
    HWND dialog = CreateDialogParam(instance, "FORM", HWND(), &TestDialogProc, 1234);
    ASSERT_TRUE(dialog);
    HWND edit = GetDlgItem(dialog, 101);
    // wParam carries the first tab stop. That is 101, not 100, since the label has no WS_TABSTOP.
    // The 1234 given at creation arrives unchanged as lParam.
    std::vector<Logged> expected = {{dialog, WM_INITDIALOG, WPARAM(edit.value), 1234},
                                    {edit, 0x0401, 0, MAKELPARAM(0, 0x7FFF)}};
    EXPECT_EQ(Log(), expected) << "WM_INITDIALOG once, then the edit field's text selected";
    EXPECT_TRUE(controlsSeen);
    EXPECT_EQ(GetFocus(), edit);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, AFalseAnswerLeavesTheFocusWhereTheProcedurePutIt) {
    DialogReaction() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
        // 202 is deliberately not the first tab stop: had the FALSE answer been ignored, the focus
        // would have ended on 101.
        if (message == WM_INITDIALOG)
            SetFocus(GetDlgItem(dialog, 202));
        return FALSE;
    };
    HWND dialog = CreateDialog(instance, "FORM", HWND(), &TestDialogProc);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 202));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, WithoutADialogProcedureTheClassGetsEveryMessageAndNoInitDialog) {
    // With a null dialog procedure, the class's own window procedure is the one place where
    // messages can be observed.
    HWND dialog = CreateDialog(instance, "OWNCLASS", HWND(), nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(std::count(OwnClassMessages.begin(), OwnClassMessages.end(), WM_CREATE), 1);
    // WM_INITDIALOG is meant for a dialog procedure, so creation does not send it when there is
    // none.
    EXPECT_EQ(std::count(OwnClassMessages.begin(), OwnClassMessages.end(), WM_INITDIALOG), 0);
    // The program sends it itself, once.
    SendMessage(dialog, WM_INITDIALOG, 0, 0);
    EXPECT_EQ(std::count(OwnClassMessages.begin(), OwnClassMessages.end(), WM_INITDIALOG), 1);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, WhatCannotBeMadeGivesZeroOrMinusOneAndLeavesNoWindow) {
    HWND owner = MakeOwner();
    // Three separate causes: no such template, a control of an unknown class, and a dialog of an
    // unknown class.
    for (const char* name : {"MISSING", "BROKEN", "NOCLASS"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CreateDialog(instance, name, owner, &TestDialogProc));
        // -1 tells a dialog that could not be made from one that ended with code 0.
        EXPECT_EQ(DialogBox(instance, name, owner, &TestDialogProc), -1);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    }
    EXPECT_TRUE(Log().empty()) << "no dialog procedure ran";
}

TEST_F(Dialogs, ItemHelpersWorkByIdentifierAndBoundTheirBuffers) {
    HWND dialog = CreateDialog(instance, "FORM", HWND(), &TestDialogProc);
    SetDlgItemText(dialog, 101, "Hello");
    char buffer[8];
    // A known fill byte makes a write beyond the given size visible.
    std::memset(buffer, 0xCC, sizeof buffer);
    // The size of 4 counts the terminating zero, so three characters fit and the return value
    // leaves the zero out.
    EXPECT_EQ(GetDlgItemText(dialog, 101, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Hel");
    // The cast matters where plain char is signed: the element would then be -52 and never equal
    // the integer 0xCC.
    EXPECT_EQ(buffer[4], char(0xCC)) << "nothing written past the size given";
    EXPECT_EQ(GetDlgItemText(dialog, 999, buffer, sizeof buffer), 0);
    // An unknown identifier still empties the buffer, so callers do not read text left from an
    // earlier call.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(SendDlgItemMessage(dialog, 101, WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(SendDlgItemMessage(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(GetDlgItem(dialog, 999));
    EXPECT_EQ(GetDlgCtrlID(dialog), 0) << "a top-level window has no identifier";
    DestroyWindow(dialog);
}

// --- the modal runner ---

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndReturnsTheEndDialogCode) {
    HWND owner = MakeOwner();
    bool ownerDisabledInside = false;
    HWND seen;
    // DialogBox returns only after the dialog is gone, so the procedure is where its handle and
    // the owner's state during the run can be caught.
    DialogReaction() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) {
            seen = dialog;
            ownerDisabledInside = !IsWindowEnabled(owner);
        }
        if (message == WM_COMMAND && wParam == IDOK) {
            EndDialog(dialog, 7);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    // Enter in the edit field, waiting when the loop starts.
    input.add({}, [&] {
        EXPECT_TRUE(IsWindowVisible(seen)) << "shown while it runs";
        // Posted, not sent: the message has to pass through the modal loop, whose dialog handling
        // turns Enter into IDOK. That command then ends the dialog with 7.
        PostMessage(GetDlgItem(seen, 101), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(DialogBox(instance, "FORM", owner, &TestDialogProc), 7);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again before DialogBox returned";
    EXPECT_FALSE(IsWindow(seen)) << "the dialog is destroyed";
}

TEST_F(Dialogs, ModalLoopSendsEnterIdleToTheOwnerEachTimeTheQueueRunsDry) {
    HWND owner = MakeOwner();
    HWND dialog;
    DialogReaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG)
            dialog = hwnd;
        // 205 lies outside the dialog and is no tab stop, so the command comes from its mnemonic,
        // the O of &Off.
        if (message == WM_COMMAND && wParam == 205) {
            EndDialog(hwnd, 3);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    // Two idle periods: an empty batch, then one that presses the mnemonic Alt+O.
    input.add({}, [] {});
    // Each batch is taken when the queue is empty, so two batches mean two idle periods. The
    // second ends the dialog, and no third follows.
    input.add({}, [&] { PostMessage(GetDlgItem(dialog, 101), WM_SYSCHAR, 'o', 0); });
    EXPECT_EQ(DialogBox(instance, "FORM", owner, &TestDialogProc), 3);
    std::vector<Logged> idle;
    for (const Logged& entry : Log())
        if (entry.message == WM_ENTERIDLE)
            idle.push_back(entry);
    // The owner receives the message, and lParam tells it which dialog is waiting.
    std::vector<Logged> expected(2,
                                 Logged{owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dialog.value)});
    EXPECT_EQ(idle, expected);
}

TEST_F(Dialogs, NestedModalLoopsEachReturnTheirOwnCode) {
    HWND owner = MakeOwner();
    HWND outer;
    bool outerDisabledDuringInner = false;
    int16_t innerResult = 0;
    DialogReaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) {
            // An empty handle marks the first WM_INITDIALOG as the outer dialog's; the next one
            // belongs to the inner dialog. Both share this one reaction.
            if (!outer) {
                outer = hwnd;
                PostMessage(GetDlgItem(hwnd, 101), WM_SYSCHAR, 'a', 0);
            } else {
                outerDisabledDuringInner = !IsWindowEnabled(outer);
                // BARE has no Cancel button, yet Esc still produces IDCANCEL, which the last
                // branch answers.
                PostMessage(GetDlgItem(hwnd, 101), WM_KEYDOWN, VK_ESCAPE, 0);
            }
            return TRUE;
        }
        if (message == WM_COMMAND && hwnd == outer && wParam == 201) {
            // The inner loop runs to its end inside the outer dialog's command handler. The outer
            // dialog is ended only after that, so each DialogBox call must return its own code:
            // IDCANCEL here and 5 below.
            innerResult = DialogBox(instance, "BARE", outer, &TestDialogProc);
            EndDialog(hwnd, 5);
            return TRUE;
        }
        if (message == WM_COMMAND && wParam == IDCANCEL) {
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBox(instance, "FORM", owner, &TestDialogProc), 5);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_TRUE(outerDisabledDuringInner);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, InputThatEndsForGoodEndsTheDialogAsCancel) {
    HWND owner = MakeOwner();
    struct Case {
        const char* what;
        bool procedureEndsOnCancel;
    };
    // No input batch is added, so the source is already at its end when the modal loop first
    // waits.
    for (Case c :
         {Case{"as its Cancel button", true}, Case{"even when the procedure refuses", false}}) {
        SCOPED_TRACE(c.what);
        Log().clear();
        DialogReaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> BOOL {
            if (message == WM_COMMAND && wParam == IDCANCEL && c.procedureEndsOnCancel) {
                EndDialog(hwnd, 2);
                return TRUE;
            }
            return message == WM_INITDIALOG;
        };
        // EndDialog is given 2, the value of IDCANCEL, so both cases return the same code; in the
        // second, the loop supplies it itself.
        EXPECT_EQ(DialogBox(instance, "FORM", owner, &TestDialogProc), IDCANCEL);
        // A procedure that ignores the cancel is not asked again, otherwise the loop would never
        // finish.
        EXPECT_EQ(Commands().size(), 1u) << "the dialog heard IDCANCEL once";
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(Dialogs, EndDialogDuringInitDialogReturnsAtOnce) {
    DialogReaction() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> BOOL {
        // The dialog is ended before its loop begins, so the loop has to notice this before it
        // first waits for input.
        if (message == WM_INITDIALOG)
            EndDialog(hwnd, 9);
        return TRUE;
    };
    EXPECT_EQ(DialogBox(instance, "BARE", HWND(), &TestDialogProc), 9);
    EXPECT_EQ(input.waits, 0) << "no input was waited for";
}

TEST_F(Dialogs, TheFocusComesBackToItsControlWhenAModalDialogOverItEnds) {
    HWND form = CreateDialog(instance, "FORM", HWND(), &TestDialogProc);
    // FORM's template is not visible, so it has to be shown before it can serve as the window
    // beneath the modal dialog.
    ShowWindow(form, SW_SHOWNORMAL);
    SetFocus(GetDlgItem(form, 202));
    DialogReaction() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> BOOL {
        // The Esc is queued while the dialog is being set up, so the loop finds it at once and no
        // input batch is needed.
        if (message == WM_INITDIALOG)
            PostMessage(GetDlgItem(hwnd, 101), WM_KEYDOWN, VK_ESCAPE, 0);
        if (message == WM_COMMAND) {
            EndDialog(hwnd, 2);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBox(instance, "BARE", form, &TestDialogProc), IDCANCEL);
    // 202 is not the first tab stop, so this fails if the focus were merely reset to the start of
    // the form.
    EXPECT_EQ(GetFocus(), GetDlgItem(form, 202));
    DestroyWindow(form);
}

TEST_F(Dialogs, CloseBecomesCancelThroughTheDefaultProcedure) {
    HWND dialog = CreateDialog(instance, "FORM", HWND(), &TestDialogProc);
    // Drops what creation logged, as the whole log is compared below.
    Log().clear();
    SendMessage(dialog, WM_CLOSE, 0, 0);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // The command looks like a press of the Cancel button: its handle is in the low word of
    // lParam, and the high word is 0, the value of BN_CLICKED.
    std::vector<Logged> expected = {{dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, 0)}};
    EXPECT_EQ(Log(), expected);
    EXPECT_TRUE(IsWindow(dialog)) << "closing is the procedure's to decide";
    DestroyWindow(dialog);
}

} // namespace
