// The single-line edit field: typing with its limit, case and character set, the editing keys
// and the selection, the selection messages, the notifications, and the text scrolling under
// the caret.
#include "controls_fixture.h"

#include <cstring>

namespace {

using controls_test::ControlsTest;
using controls_test::Note;
using controls_test::Notes;

// Drives the single-line field from outside, by messages and window calls, and checks what a
// program could see: its text, its selection, the parent's notifications and the composed cells.
// Each test makes its own field through the fixture, changes it, then reads it back with the
// helpers below. The notification list and the held keys are shared state that builds up within a
// test, so a test clears the list before a part whose notifications it compares, and sets Shift
// and Ctrl anew for each key.
constexpr DWORD NameField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LOWERCASE | ES_OEMCONVERT;

class Edit : public ControlsTest {
  protected:
    // The buffer starts as 0xCC rather than zeros, so a missing terminator would show up as stray
    // characters instead of passing unnoticed.
    static std::string text(HWND hwnd) {
        char buffer[256];
        std::memset(buffer, 0xCC, sizeof buffer);
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    // Sends WM_CHAR straight to the window, so neither the focus nor the message loop matters. The
    // cast to unsigned char keeps 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
    static void type(HWND hwnd, std::string_view chars) {
        for (char c : chars)
            SendMessage(hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    }
    // EM_GETSEL packs the start into the low word and the end into the high word; two equal
    // numbers mean a bare caret.
    static std::pair<int, int> selection(HWND hwnd) {
        LRESULT sel = SendMessage(hwnd, EM_GETSEL, 0, 0);
        return {LOWORD(sel), HIWORD(sel)};
    }
};

TEST_F(Edit, TypedLettersBecomeLowerCaseAndStopAtTheLimit) {
    HWND hwnd = make("EDIT", NameField, 2, 2, 20, 3, 400);
    SendMessage(hwnd, EM_LIMITTEXT, 12, 0);
    type(hwnd, "README.TXT");
    EXPECT_EQ(text(hwnd), "readme.txt");
    EXPECT_EQ(Notes().size(), 20u) << "EN_UPDATE and EN_CHANGE for every character";
    EXPECT_EQ(Notes().back(), (Note{400, EN_CHANGE}));
    Notes().clear();
    int bells = screen.bells();
    // Ten of the twelve places are taken: A and B fit and bring two notifications each, while C
    // and D bring only EN_MAXTEXT and a beep.
    type(hwnd, "ABCD");
    EXPECT_EQ(text(hwnd), "readme.txtab") << "12 characters and no more";
    EXPECT_EQ(screen.bells() - bells, 2) << "each refused character beeps";
    EXPECT_EQ(Notes(), (std::vector<Note>{{400, EN_UPDATE},
                                          {400, EN_CHANGE},
                                          {400, EN_UPDATE},
                                          {400, EN_CHANGE},
                                          {400, EN_MAXTEXT},
                                          {400, EN_MAXTEXT}}));
    // A selection that the typed character replaces makes room for it.
    SendMessage(hwnd, EM_SETSEL, 0, MAKELPARAM(0, 6));
    // The field is full at twelve characters; the six of "readme" go and one comes, which leaves
    // seven.
    type(hwnd, "X");
    EXPECT_EQ(text(hwnd), "x.txtab");
}

TEST_F(Edit, CharactersGoThroughTheDiskCharacterSet) {
    HWND oem = make("EDIT", ES_AUTOHSCROLL | ES_OEMCONVERT, 2, 2, 20, 1, 401);
    HWND plain = make("EDIT", ES_AUTOHSCROLL | ES_UPPERCASE, 2, 4, 20, 1, 402);
    // 0xE9 (e acute) exists in the disk's set; 0xBE (three quarters) does not.
    type(oem, "\xE9\xBE");
    type(plain, "a\xE9");
    std::string crossed = text(oem);
    // Stops the test here if the length is wrong, because the next checks index both characters.
    ASSERT_EQ(crossed.size(), 2u);
    EXPECT_EQ(crossed[0], '\xE9');
    EXPECT_NE(crossed[1], '\xBE') << "a character the disk cannot name does not stay";
    EXPECT_EQ(text(plain), "A\xC9");
}

TEST_F(Edit, EditingKeysAndTheSelection) {
    HWND hwnd = make("EDIT", ES_AUTOHSCROLL, 2, 2, 20, 1, 400);
    SetWindowText(hwnd, "hello world");
    // The steps build on each other, so their order matters. For example, Shift+Left from 11
    // selects 10..11, Ctrl+Shift+Left stretches that to the start of "world" at 6, and the '!'
    // then replaces 6..11 and leaves the caret at 7.
    struct Step {
        UINT key; // 0: the character `typed`
        bool shift, control;
        char typed;
        const char* text;
        std::pair<int, int> selection;
    } steps[] = {
        {VK_END, false, false, 0, "hello world", {11, 11}},
        {VK_LEFT, true, false, 0, "hello world", {10, 11}},
        {VK_LEFT, true, true, 0, "hello world", {6, 11}}, // Ctrl: a word
        {0, false, false, '!', "hello !", {7, 7}},        // typing replaces the selection
        {VK_HOME, true, false, 0, "hello !", {0, 7}},
        {VK_RIGHT, false, false, 0, "hello !", {7, 7}}, // an arrow ends the selection
        {0, false, false, '\b', "hello ", {6, 6}},
        {VK_HOME, false, false, 0, "hello ", {0, 0}},
        {VK_DELETE, false, false, 0, "ello ", {0, 0}},
        {VK_RIGHT, false, true, 0, "ello ", {5, 5}},
        {VK_DELETE, false, false, 0, "ello ", {5, 5}}, // nothing after the caret
    };
    int n = 0;
    for (const Step& step : steps) {
        // The key message carries no modifiers, so Shift and Ctrl have to be set in the keyboard
        // state before it is sent.
        hold(VK_SHIFT, step.shift);
        hold(VK_CONTROL, step.control);
        if (step.key)
            key(hwnd, step.key);
        else
            type(hwnd, std::string_view(&step.typed, 1));
        EXPECT_EQ(text(hwnd), step.text) << "step " << n;
        EXPECT_EQ(selection(hwnd), step.selection) << "step " << n;
        n++;
    }
    hold(VK_SHIFT, false);
    hold(VK_CONTROL, false);
}

TEST_F(Edit, SelectionMessages) {
    HWND hwnd = make("EDIT", ES_AUTOHSCROLL | ES_LOWERCASE, 2, 2, 20, 1, 400);
    SetWindowText(hwnd, "Editor.EXE");
    EXPECT_EQ(text(hwnd), "Editor.EXE") << "the program's own text keeps its case";
    // Each step starts from the caret the last one left. The pair 4, 2 reads back as 2..4 but
    // leaves the caret at 2, which is why the -1 step after it gives {2, 2}.
    struct Step {
        LPARAM lParam;
        std::pair<int, int> selection;
    } steps[] = {
        {MAKELPARAM(0, 0x7FFF), {0, 10}}, // all, as the dialog manager asks
        {MAKELPARAM(2, 4), {2, 4}},         {MAKELPARAM(4, 2), {2, 4}}, // reported low to high
        {MAKELPARAM(WORD(-1), 0), {2, 2}}, // -1: no selection, the caret stays
        {MAKELPARAM(3, WORD(-1)), {3, 10}},
    };
    for (const Step& step : steps) {
        SendMessage(hwnd, EM_SETSEL, 0, step.lParam);
        EXPECT_EQ(selection(hwnd), step.selection);
    }
    Notes().clear();
    // The last step left 3..10 selected, so "tor.EXE" is replaced. "Edi" keeps its capital: only
    // the incoming text is folded.
    SendMessage(hwnd, EM_REPLACESEL, 0, LPARAM("OR.COM"));
    EXPECT_EQ(text(hwnd), "Edior.com") << "a replacement takes the case of the field";
    EXPECT_EQ(Notes(), (std::vector<Note>{{400, EN_UPDATE}, {400, EN_CHANGE}}));
    EXPECT_EQ(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0), 9);
}

TEST_F(Edit, AShortBorderedFieldShowsItsTextBetweenSideEdges) {
    // A name field of 12 dialog units is one or two rows: its border must not hide the text.
    for (int16_t rows : {1, 2}) {
        HWND hwnd = make("EDIT", NameField, 2, 2, 12, rows, 400);
        SetWindowText(hwnd, "abc");
        user::RedrawNow();
        // The two brackets take the outer cells of the twelve, which leaves ten for the text:
        // three letters and seven blanks.
        EXPECT_EQ(cells(2, 2, 12), "[abc       ]") << rows << " rows";
        // The next field is made at the same place, so this one has to go first.
        DestroyWindow(hwnd);
    }
}

TEST_F(Edit, AFieldWithoutAutoScrollHoldsWhatItShows) {
    HWND hwnd = make("EDIT", 0, 2, 2, 5, 1, 400);
    type(hwnd, "abcdefg");
    EXPECT_EQ(text(hwnd), "abcd") << "four characters and the caret fill five cells";
}

TEST_F(Edit, TheTextScrollsUnderTheCaret) {
    HWND hwnd = make("EDIT", ES_AUTOHSCROLL, 2, 2, 6, 1, 400);
    SetFocus(hwnd);
    type(hwnd, "abcdefghij");
    // The caret stands at position 10 and six cells are in view, so the view starts at position 5:
    // five letters, then the caret in column 2 + 5 = 7.
    EXPECT_EQ(cells(2, 2, 6), "fghij ") << "the end in view, the caret after it";
    EXPECT_TRUE(screen.style(7, 2).reverse) << "the caret";
    key(hwnd, VK_HOME);
    EXPECT_EQ(cells(2, 2, 6), "abcdef");
    SendMessage(hwnd, EM_SETSEL, 0, MAKELPARAM(1, 3));
    // Reading a style does not compose the picture, as cells() does, so it has to be redrawn
    // first. Positions 1 and 2 are selected, in columns 3 and 4; column 5 is the first cell past
    // them.
    user::RedrawNow();
    EXPECT_EQ(screen.style(3, 2), user::HighlightStyle());
    EXPECT_EQ(screen.style(5, 2), user::FieldStyle());
}

TEST_F(Edit, AClickPlacesTheCaretAndTakesTheFocus) {
    HWND other = make("EDIT", ES_AUTOHSCROLL, 2, 4, 20, 1, 401);
    HWND hwnd = make("EDIT", ES_AUTOHSCROLL, 2, 2, 20, 1, 400);
    SetWindowText(hwnd, "some text");
    SetFocus(other);
    // With everything selected and the focus elsewhere, the click has to both end the selection
    // and move the focus to pass.
    SendMessage(hwnd, EM_SETSEL, 0, MAKELPARAM(0, WORD(-1)));
    screen.click(6, 2);
    // The click is only part of the screen's script until the loop runs and dispatches it. Column
    // 6 is four cells into a field that starts at column 2, hence the caret at 4.
    run();
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(selection(hwnd), (std::pair<int, int>{4, 4}));
}

} // namespace
