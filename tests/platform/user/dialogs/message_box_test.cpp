// The message box: its buttons and default for each style, Enter, Esc and the letters, the owner
// disabled while it is open, and the breaking of its text.
#include "dialog_fixture.h"

#include "user/dialogs/message_box.h"

#include <string>

using namespace dialog_test;

namespace {

// Plays scripted input against MessageBox, which does not return until the box is answered. The
// batches are therefore queued with input.add before the call. A batch runs while the box is open,
// where it can inspect the box or post a key to the control with the focus, and the return value
// tells which button answered. Variables captured by reference carry what a batch saw to the
// checks after the call. The breaking of the text is tested apart, through user::MessageLines,
// without a window.
class MessageBoxes : public DialogTest {
  protected:
    // The box that is open: the parent of the focus.
    static HWND OpenBox() { return GetParent(GetFocus()); }

    // Runs a box that meets one key message, posted to the focus once it is open.
    int16_t Answer(UINT type, UINT message, WPARAM key, HWND owner = HWND()) {
        // GetFocus() is evaluated when the batch runs, not here, so the key goes to the button
        // that has the focus in the open box.
        input.add({}, [=] { PostMessage(GetFocus(), message, key, 0); });
        return MessageBox(owner, "Text", "Caption", type);
    }
};

struct StyleCase {
    UINT type;
    std::vector<std::string> buttons; // in order, as their texts
    int16_t enterAnswer;              // the default button
    int16_t escAnswer;                // 0: Esc does nothing
};

// Esc gives IDCANCEL where there is a Cancel button and IDOK for a lone OK; Yes/No and
// Abort/Retry/Ignore have neither, hence their 0.
const StyleCase StyleCases[] = {
    {MB_OK, {"OK"}, IDOK, IDOK},
    {MB_OKCANCEL, {"OK", "Cancel"}, IDOK, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "Cancel"}, IDCANCEL, IDCANCEL},
    {MB_YESNO, {"&Yes", "&No"}, IDYES, 0},
    {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, {"&Yes", "&No"}, IDNO, 0},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, {"&Yes", "&No", "Cancel"}, IDCANCEL, IDCANCEL},
    {MB_YESNOCANCEL | MB_DEFBUTTON2, {"&Yes", "&No", "Cancel"}, IDNO, IDCANCEL},
    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"&Abort", "&Retry", "&Ignore"}, IDRETRY, 0},
    {MB_RETRYCANCEL, {"&Retry", "Cancel"}, IDRETRY, IDCANCEL},
    // A default beyond the buttons falls back to the last one.
    {MB_OK | MB_DEFBUTTON3, {"OK"}, IDOK, IDOK},
};

TEST_F(MessageBoxes, EachStyleHasItsButtonsAndDefaultAndAnswersEnterAndEsc) {
    for (const StyleCase& c : StyleCases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        std::vector<std::string> seen;
        input.add({}, [&] {
            HWND box = OpenBox();
            char text[32];
            // Buttons are probed by id, so Yes/No/Cancel is collected as "Cancel", "&Yes", "&No".
            // Both lists are sorted before they are compared for that reason.
            for (int16_t id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
                if (GetDlgItem(box, id)) {
                    GetDlgItemText(box, id, text, sizeof text);
                    seen.push_back(text);
                }
            }
            // DM_GETDEFID returns the id in the low word and a flag in the high word, so the high
            // word has to be dropped.
            EXPECT_EQ(LOWORD(SendMessage(box, DM_GETDEFID, 0, 0)), WORD(c.enterAnswer));
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.enterAnswer) << "the default has the focus";
            PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_EQ(MessageBox(HWND(), "Text", "Caption", c.type), c.enterAnswer);
        std::vector<std::string> sorted = c.buttons;
        std::sort(sorted.begin(), sorted.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, sorted);

        // Esc, then Enter: a box that ignores Esc is still open for the Enter.
        input.add({}, [] { PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); });
        // With MB_YESNO the Esc is ignored and this Enter answers IDYES; with MB_OKCANCEL the Esc
        // answers IDCANCEL and this batch is never played.
        input.add({}, [] { PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); });
        EXPECT_EQ(MessageBox(HWND(), "Text", "Caption", c.type),
                  c.escAnswer ? c.escAnswer : c.enterAnswer);
        // A batch left over when Esc answered: drop it.
        input = ScriptedInput();
        // A leftover Enter would answer the next style's box before the batch that inspects it had
        // run.
        user::Queue().setInputSource(&input);
    }
}

TEST_F(MessageBoxes, TheButtonsLettersAnswerWithAltAndWithoutIt) {
    struct Case {
        UINT type;
        UINT message;
        char letter;
        int16_t answer;
    };
    // The character messages are posted ready-made, with no key translation involved. WM_SYSCHAR
    // stands for the letter with Alt, and 'n' and 'N' must both find "&No".
    const Case cases[] = {
        {MB_YESNO, WM_CHAR, 'n', IDNO},
        {MB_YESNO, WM_SYSCHAR, 'y', IDYES},
        {MB_YESNOCANCEL, WM_CHAR, 'N', IDNO},
        {MB_ABORTRETRYIGNORE, WM_CHAR, 'i', IDIGNORE},
        {MB_RETRYCANCEL, WM_SYSCHAR, 'r', IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " letter " << c.letter);
        EXPECT_EQ(Answer(c.type, c.message, WPARAM(c.letter)), c.answer);
    }
}

TEST_F(MessageBoxes, TheOwnerIsDisabledWhileTheBoxIsOpenAndHearsEnterIdle) {
    HWND owner = MakeOwner();
    bool disabledWhileOpen = false;
    HWND box;
    input.add({}, [&] {
        box = OpenBox();
        disabledWhileOpen = !IsWindowEnabled(owner);
        PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(MessageBox(owner, "Sure?", "Question", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    ASSERT_FALSE(Log().empty());
    // The owner's first logged message must be WM_ENTERIDLE, with the box's handle in lParam. The
    // handle value can still be compared after the box is gone.
    EXPECT_EQ(Log().front(), (Logged{owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(box.value)}));
}

TEST_F(MessageBoxes, TheBoxIsCentredAndKeptOnTheScreen) {
    RECT rect{};
    input.add({}, [&] {
        GetWindowRect(OpenBox(), &rect);
        PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    });
    MessageBox(HWND(), "A line of text", "Title", MB_OK);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // One cell of tolerance allows either rounding of an odd remainder: a box 17 wide leaves 63
    // columns, so its left edge may be 31 or 32.
    EXPECT_LE(std::abs(rect.left - (80 - width) / 2), 1);
    EXPECT_LE(std::abs(rect.top - (24 - height) / 2), 1);

    std::string longText(2000, 'x');
    // Breaks at 10, 21, 32 and so on leave lines of ten letters: 182 lines for a screen of 24
    // rows.
    for (size_t i = 10; i < longText.size(); i += 11)
        longText[i] = '\n';
    input.add({}, [&] {
        GetWindowRect(OpenBox(), &rect);
        PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(MessageBox(HWND(), longText.c_str(), "Long", MB_OK), IDOK);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, 24) << "a text taller than the screen is cut, the buttons stay";
}

TEST(MessageLines, BreakAtEachKindOfLineEndAndWrapAtSpaces) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // CR LF is one break, so two in a row leave one empty line between the texts. At width 22, "Do
    // you want to replace" fits exactly, and the two spaces before it vanish at the break. A word
    // wider than the line is cut, and an empty text still gives one empty line.
    const Case cases[] = {
        {"one\ntwo\rthree\r\nfour", 20, {"one", "two", "three", "four"}},
        {"a\r\n\r\nb", 20, {"a", "", "b"}},
        {"\n", 20, {"", ""}},
        {"File already exists.  Do you want to replace it?",
         22,
         {"File already exists.", "Do you want to replace", "it?"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(user::MessageLines(c.text, c.width), c.lines);
    }
}

} // namespace
