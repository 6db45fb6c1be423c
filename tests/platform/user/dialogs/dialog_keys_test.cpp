// IsDialogMessage: Tab order, groups, mnemonics, the default button, Enter and Esc.
#include "dialog_fixture.h"

using namespace dialog_test;

namespace {

constexpr DWORD Visible = WS_VISIBLE;
constexpr DWORD Stop = WS_TABSTOP;
constexpr DWORD Group = WS_GROUP;

// Array order is the Tab order. WS_GROUP opens a new arrow-key group: 101 and 102 stand alone, 201
// to 203 belong together, and so do 1 and 2, whose group ends where 204 opens the next. Moving an
// item or its Group flag changes what the Tab and arrow tests expect.
const user::DialogItemTemplate KeyItems[] = {
    {"&Name:", 100, "TLabel", Visible, 4, 4, 30, 8},
    {"", 101, "TEdit", Visible | Stop | Group, 36, 4, 60, 12},
    {"", 102, "TList", Visible | Stop | Group, 4, 20, 60, 40},
    {"&Alpha", 201, "TPush", Visible | Stop | Group, 70, 20, 32, 12},
    {"&Beta", 202, "TPush", Visible | Stop, 70, 36, 32, 12},
    {"&Gamma", 203, "TPush", Visible | Stop | WS_DISABLED, 70, 52, 32, 12},
    {"OK", 1, "TPush", Visible | Stop | Group | 1, 20, 70, 32, 12},
    {"Cancel", 2, "TPush", Visible | Stop, 60, 70, 32, 12},
    {"&Hidden", 204, "TPush", Stop | Group, 100, 70, 32, 12},
    // Outside the dialog and no tab stop: reached by its mnemonic alone.
    {"&-", 205, "TPush", Visible | Group, 500, 8, 12, 12},
    {"&&Xray", 206, "TLabel", Visible | Group, 4, 84, 30, 8},
};

// Holds no control with identifier 1 or 2, so Enter and Esc have no button to press here.
const user::DialogItemTemplate PlainItems[] = {
    {"", 101, "TEdit", Visible | Stop, 4, 4, 60, 12},
    {"&Go", 201, "TPush", Visible | Stop, 4, 20, 32, 12},
};

constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
const user::DialogTemplate KeyTemplates[] = {
    {"KEYS", DialogStyle, 0, 0, 160, 96, "Keys", nullptr, nullptr, 0, KeyItems,
     int16_t(std::size(KeyItems))},
    {"PLAIN", DialogStyle, 0, 0, 80, 40, "Plain", nullptr, nullptr, 0, PlainItems, 2},
};

// The constructor runs during static initialisation, so the templates are registered before a
// test's SetUp asks for them by name.
struct RegisterOnce {
    RegisterOnce() { RegisterTemplates(KeyTemplates, int(std::size(KeyTemplates))); }
} registerOnce;

// Each test gets a fresh KEYS dialog and an empty log. Keys go in through Press; the outcome is
// read back from GetFocus and from the messages that the test procedures logged.
class DialogKeys : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = CreateDialog(instance, "KEYS", HWND(), &TestDialogProc);
        ASSERT_TRUE(dialog);
        // Creating the dialog logs messages of its own, such as WM_INITDIALOG. Without this, tests
        // that compare the whole log would see them.
        Log().clear();
    }
    HWND Item(int16_t id) const { return GetDlgItem(dialog, id); }
    // Sends one key message through IsDialogMessage, as the loop would.
    void Press(UINT message, WPARAM wParam, bool shift = false) {
        // Shift is not part of the message: it is read from the keyboard state, so it has to be
        // set before the call and released afterwards, or the next key would count as shifted.
        user::Keyboard().setDown(VK_SHIFT, shift);
        MSG msg = Key(GetFocus() ? GetFocus() : dialog, wParam, message);
        // TRUE is expected even for keys that move nothing or that the control keeps for itself,
        // such as a letter typed in the edit field.
        EXPECT_TRUE(IsDialogMessage(dialog, &msg));
        user::Keyboard().setDown(VK_SHIFT, false);
    }
    // Keeps the order of the log but drops the rest, so selection messages from focus changes do
    // not disturb a comparison.
    std::vector<Logged> Commands() const {
        std::vector<Logged> commands;
        for (const Logged& entry : Log())
            if (entry.message == WM_COMMAND)
                commands.push_back(entry);
        return commands;
    }
    // Builds the entry that a pressed button must leave: its identifier in wParam, its handle in
    // the low word of lParam and BN_CLICKED in the high word.
    Logged Clicked(int16_t id) const {
        return Logged{dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(Item(id).value, BN_CLICKED)};
    }
    HWND dialog;
};

TEST_F(DialogKeys, TabAndShiftTabVisitTheUsableTabStopsRound) {
    // Disabled (203) and hidden (204) stops are passed by; 205 is no tab stop.
    const int16_t forward[] = {101, 102, 201, 202, 1, 2, 101};
    SetFocus(Item(101));
    // Starts at 1 because forward[0] already has the focus. The closing 101 checks that Tab on the
    // last stop, 2, goes round to the first.
    for (size_t i = 1; i < std::size(forward); ++i) {
        Press(WM_KEYDOWN, VK_TAB);
        EXPECT_EQ(GetFocus(), Item(forward[i])) << "Tab number " << i;
    }
    // Relies on the first loop having ended on 101. With seven entries the first step back expects
    // forward[5], which is 2, so the wrap is checked in this direction too.
    for (size_t i = std::size(forward) - 1; i > 0; --i) {
        Press(WM_KEYDOWN, VK_TAB, true);
        EXPECT_EQ(GetFocus(), Item(forward[i - 1])) << "Shift+Tab back to " << forward[i - 1];
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogKeys, TabIntoAnEditFieldSelectsAllItsText) {
    // Cancel is the last tab stop, so one Tab brings the focus round to the edit field.
    SetFocus(Item(2));
    Press(WM_KEYDOWN, VK_TAB);
    // The selection runs from 0 to 0x7FFF, the largest signed 16-bit position, so the text length
    // need not be known. Comparing the whole log also shows that nothing else was logged.
    std::vector<Logged> expected = {{Item(101), 0x0401, 0, MAKELPARAM(0, 0x7FFF)}};
    EXPECT_EQ(Log(), expected);
}

TEST_F(DialogKeys, ArrowKeysMoveWithinTheGroupUnlessTheControlWantsThem) {
    struct Case {
        int16_t from;
        UINT key;
        int16_t to;
    };
    // Up from 201 also goes round, stepping back over disabled 203 to 202. Right on 2 returns to
    // 1, because 204 starts another group.
    const Case cases[] = {
        {201, VK_DOWN, 202}, {201, VK_RIGHT, 202}, {202, VK_DOWN, 201}, // 203 disabled: round
        {201, VK_UP, 202},   {1, VK_RIGHT, 2},     {2, VK_RIGHT, 1},
        {102, VK_DOWN, 102}, // the list keeps arrows
        {101, VK_DOWN, 101}, // alone in its group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        SetFocus(Item(c.from));
        Press(WM_KEYDOWN, c.key);
        EXPECT_EQ(GetFocus(), Item(c.to));
    }
}

TEST_F(DialogKeys, MnemonicsPressButtonsAndLabelsPassTheFocusOn) {
    struct Case {
        const char* what;
        int16_t focus;
        UINT message;
        char letter;
        int16_t pressed; // 0: no command
        int16_t focusAfter;
    };
    // Letters match without regard to case: 'a' finds &Alpha and 'B' finds &Beta. Buttons are
    // pressed without taking the focus, while the label &Name hands it to 101 and sends no
    // command.
    const Case cases[] = {
        {"Alt+letter from a list", 102, WM_SYSCHAR, 'a', 201, 102},
        {"Alt+letter in upper case", 101, WM_SYSCHAR, 'B', 202, 101},
        {"plain letter on a button", 201, WM_CHAR, 'b', 202, 201},
        {"plain letter in an edit field types", 101, WM_CHAR, 'b', 0, 101},
        {"plain letter in a list is its own", 102, WM_CHAR, 'a', 0, 102},
        {"a label's mnemonic focuses the next control", 201, WM_SYSCHAR, 'n', 0, 101},
        {"a disabled button is not pressed", 201, WM_SYSCHAR, 'g', 0, 201},
        {"a hidden button is not pressed", 201, WM_SYSCHAR, 'h', 0, 201},
        {"a button outside the dialog still is", 201, WM_SYSCHAR, '-', 205, 201},
        {"a doubled ampersand is no mnemonic", 201, WM_SYSCHAR, 'x', 0, 201},
        {"no control has it", 201, WM_SYSCHAR, 'z', 0, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        SetFocus(Item(c.focus));
        // The cast through unsigned char keeps a character above 127 from being sign-extended into
        // a huge wParam.
        Press(c.message, WPARAM(static_cast<unsigned char>(c.letter)));
        std::vector<Logged> expected;
        if (c.pressed)
            expected.push_back(Clicked(c.pressed));
        EXPECT_EQ(Commands(), expected);
        EXPECT_EQ(GetFocus(), Item(c.focusAfter));
    }
}

TEST_F(DialogKeys, EnterPressesTheFocusedButtonElseTheDefault) {
    // The log is not cleared between the three presses, so the final comparison checks their order
    // as well as their targets.
    SetFocus(Item(101));
    Press(WM_KEYDOWN, VK_RETURN);
    SetFocus(Item(201));
    Press(WM_KEYDOWN, VK_RETURN);
    SetFocus(Item(102));
    SendMessage(dialog, DM_SETDEFID, 202, 0);
    // The answer packs the identifier into the low word and DC_HASDEFID into the high word.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(202, DC_HASDEFID)));
    Press(WM_KEYDOWN, VK_RETURN);
    std::vector<Logged> expected = {Clicked(IDOK), Clicked(201), Clicked(202)};
    EXPECT_EQ(Commands(), expected);
}

TEST_F(DialogKeys, EnterWithTheDefaultButtonDisabledDoesNothing) {
    // Only the disabled bit is added; the other style bits are read back and kept. The default
    // button still exists, so Enter must not fall back to a bare IDOK as it does in a dialog
    // without one.
    SetWindowLong(Item(IDOK), GWL_STYLE, GetWindowLong(Item(IDOK), GWL_STYLE) | WS_DISABLED);
    SetFocus(Item(101));
    Press(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogKeys, EnterWithoutADefaultButtonIsIdOkAndEscIsIdCancel) {
    HWND plain = CreateDialog(instance, "PLAIN", HWND(), &TestDialogProc);
    Log().clear();
    SetFocus(GetDlgItem(plain, 101));
    // Zero lacks the DC_HASDEFID flag: the dialog has no default button, not one with identifier
    // 0.
    EXPECT_EQ(SendMessage(plain, DM_GETDEFID, 0, 0), 0);
    // Press is no help here, since it hands its messages to the KEYS dialog. The focus is read
    // anew for each key, so the dialog has to survive the IDOK command for Esc to be tried.
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        MSG msg = Key(GetFocus(), key);
        EXPECT_TRUE(IsDialogMessage(plain, &msg));
    }
    std::vector<Logged> expected = {{plain, WM_COMMAND, IDOK, MAKELPARAM(0, BN_CLICKED)},
                                    {plain, WM_COMMAND, IDCANCEL, MAKELPARAM(0, BN_CLICKED)}};
    EXPECT_EQ(Commands(), expected) << "with no such buttons, lParam names no control";
    DestroyWindow(plain);
}

TEST_F(DialogKeys, MessagesOfOtherWindowsAreLeftToTheCaller) {
    HWND other =
        CreateWindow("TEdit", "", WS_POPUP, 0, 0, 5, 1, HWND(), HMENU(), instance, nullptr);
    // Tab is a key the dialog would act on for its own controls, so FALSE can only come from the
    // target window being foreign.
    MSG msg = Key(other, VK_TAB);
    EXPECT_FALSE(IsDialogMessage(dialog, &msg));
    DestroyWindow(other);
}

} // namespace
