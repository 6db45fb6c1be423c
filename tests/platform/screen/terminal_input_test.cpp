// The terminal input decoder: byte sequences as xterm-style terminals send them, and the timing
// that tells a lone ESC from the start of a sequence.
#include "event_text.h"
#include "screen/terminal_input.h"
#include "user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using screen::InputEvent;
using screen::KeyEvent;
using screen::MouseAction;
using screen::MouseButton;
using screen::MouseEvent;
using screen::TerminalInput;

// The values are single bits, so a case can join them: S | A is 5 and sets both flags. They are
// the tests' own numbering and differ from the modifier numbers that terminals send, where Alt
// comes before Ctrl.
enum Mods : unsigned { None = 0, S = 1, C = 2, A = 4 };

// Builds the expected key event. A vk of 0 stands for a character that has no key, and a character
// of 0 for a key that types nothing. The modifier bits become the three separate flags that the
// decoder reports.
InputEvent Key(UINT vk, char32_t character, unsigned mods = None) {
    return KeyEvent{uint16_t(vk), character, (mods & S) != 0, (mods & C) != 0, (mods & A) != 0};
}

// Takes cells counted from 0, while the reports in the byte strings count from 1. That is why
// "10;5" in a report is expected here as 9, 4.
InputEvent Mouse(MouseAction action, MouseButton button, int x, int y, unsigned mods = None) {
    return MouseEvent{action, button, x, y, (mods & S) != 0, (mods & C) != 0, (mods & A) != 0};
}

// Most times below are written relative to this. A few are fixed: two Esc bytes 100 ms apart must
// count as separate keys and pieces of a sequence 10 ms apart as one, so a default above 100 or
// not above 10 would break those cases.
constexpr int Delay = TerminalInput::DefaultEscapeDelayMs;

// Asks at one fixed time until the decoder has nothing more to give, keeping the order of the
// events. Bytes still undecided at `when` stay inside the decoder, so a later call with a later
// time can bring out the rest.
std::vector<InputEvent> Drain(TerminalInput& input, int64_t when) {
    std::vector<InputEvent> events;
    while (auto event = input.next(when))
        events.push_back(*event);
    return events;
}

// Everything that the bytes decode to once no more can come.
std::vector<InputEvent> Decode(std::string_view bytes) {
    // A fresh decoder, because it holds state between calls: unfinished bytes and the mouse button
    // last pressed. All bytes arrive at time 0 and are asked for ten delays later, so nothing is
    // still waiting for its delay.
    TerminalInput input;
    input.feed(bytes, 0);
    return Drain(input, 10 * Delay);
}

struct Case {
    const char* name;
    // A string and not a char pointer, so that a case can hold a NUL byte, as Ctrl+Space does.
    std::string bytes;
    std::vector<InputEvent> expected;
};

// Runs each case twice, whole and in single bytes, and wants the same events. The outcome may
// therefore not depend on how the reads happen to cut the input.
void CheckCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
        // Split into single bytes arriving together, the same keys come out.
        TerminalInput input;
        std::vector<InputEvent> pieces;
        for (char byte : c.bytes) {
            input.feed(std::string_view(&byte, 1), 0);
            // Asking after each byte, with no time passed, catches a decoder that decides too
            // early. For ESC [ A the first two calls must give nothing and the third gives Up; an
            // ESC let out at once would fail here.
            for (const InputEvent& e : Drain(input, 0))
                pieces.push_back(e);
        }
        // Now the delay has passed, so whatever was still held back is settled: turned into keys
        // or dropped.
        for (const InputEvent& e : Drain(input, 10 * Delay))
            pieces.push_back(e);
        EXPECT_EQ(pieces, c.expected) << c.name << " (byte by byte)";
    }
}

// The key and Shift are worked back from the character by the US layout: '!' becomes the key '1'
// with Shift, '?' the key 0xBF with Shift. Characters beyond ASCII come as one event with key 0,
// however many bytes they took.
TEST(TerminalInput_Characters, TypedKeysCarryTheirKeyAndCharacter) {
    CheckCases({
        {"lower letter", "a", {Key('A', 'a')}},
        {"upper letter is Shift", "Z", {Key('Z', 'Z', S)}},
        {"digit", "7", {Key('7', '7')}},
        {"shifted digit", "!", {Key('1', '!', S)}},
        {"space", " ", {Key(VK_SPACE, ' ')}},
        {"punctuation", ";", {Key(0xBA, ';')}},
        {"shifted punctuation", "?", {Key(0xBF, '?', S)}},
        {"backslash", "\\", {Key(0xDC, '\\')}},
        {"two-byte UTF-8 has no key", "\xC3\xA9", {Key(0, U'é')}},
        {"three-byte UTF-8", "\xE2\x82\xAC", {Key(0, U'€')}},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", {Key(0, U'\U0001F600')}},
        {"several in one read", "ab ", {Key('A', 'a'), Key('B', 'b'), Key(VK_SPACE, ' ')}},
    });
}

// Codes 1 to 26 are Ctrl with a letter, the letter being the code plus 64: 0x1A is 26, and 26 + 64
// is 'Z'. Backspace, Tab, LF and CR lie in the same range and must be picked out first, or Tab
// would come out as Ctrl+I.
TEST(TerminalInput_Characters, ControlCodesAreTheirKeys) {
    CheckCases({
        {"Enter", "\r", {Key(VK_RETURN, '\r')}},
        {"Tab", "\t", {Key(VK_TAB, '\t')}},
        {"Backspace as DEL", "\x7F", {Key(VK_BACK, '\b')}},
        {"Backspace as BS", "\b", {Key(VK_BACK, '\b')}},
        {"Ctrl+Space is NUL", std::string(1, '\0'), {Key(VK_SPACE, ' ', C)}},
        {"Ctrl+A", "\x01", {Key('A', 1, C)}},
        {"Ctrl+Z", "\x1A", {Key('Z', 26, C)}},
        {"Ctrl+Enter is LF", "\n", {Key(VK_RETURN, '\n', C)}},
        {"Ctrl+backslash", "\x1C", {Key(0xDC, 0x1C, C)}},
    });
}

// A bad lead byte must not take the next byte with it: after 0xC3 the '(' is still typed. The
// overlong forms would both decode to '/', ED A0 80 to U+D800 and F4 90 80 80 to U+110000, so
// checking the lead and continuation bits alone is not enough.
TEST(TerminalInput_Characters, BrokenUtf8IsDroppedAndWhatFollowsKept) {
    CheckCases({
        {"stray continuation", "\x80x", {Key('X', 'x')}},
        {"byte that never starts a character", "\xFFx", {Key('X', 'x')}},
        {"lead without continuation", "\xC3(", {Key(0x39, '(', S)}},
        {"overlong slash", "\xC0\xAF", {}},
        {"overlong three-byte", "\xE0\x80\xAF", {}},
        {"surrogate", "\xED\xA0\x80", {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"cut short at the end", "x\xE2\x82", {Key('X', 'x')}},
    });
}

// The same key can arrive as ESC [ or ESC O and with different codes, and must give the same
// event. Cursor keys carry character 0, but Tab, Enter and the keypad digits carry what they type.
// Keypad digits count from 'p' for 0, so 'q' is 1.
TEST(TerminalInput_Sequences, CursorAndEditingKeys) {
    CheckCases({
        {"up", "\x1B[A", {Key(VK_UP, 0)}},
        {"down", "\x1B[B", {Key(VK_DOWN, 0)}},
        {"right", "\x1B[C", {Key(VK_RIGHT, 0)}},
        {"left", "\x1B[D", {Key(VK_LEFT, 0)}},
        {"up in application mode", "\x1BOA", {Key(VK_UP, 0)}},
        {"home", "\x1B[H", {Key(VK_HOME, 0)}},
        {"end", "\x1B[F", {Key(VK_END, 0)}},
        {"home as 1~", "\x1B[1~", {Key(VK_HOME, 0)}},
        {"end as 4~", "\x1B[4~", {Key(VK_END, 0)}},
        {"home as 7~ (rxvt)", "\x1B[7~", {Key(VK_HOME, 0)}},
        {"end in application mode", "\x1BOF", {Key(VK_END, 0)}},
        {"insert", "\x1B[2~", {Key(VK_INSERT, 0)}},
        {"delete", "\x1B[3~", {Key(VK_DELETE, 0)}},
        {"page up", "\x1B[5~", {Key(VK_PRIOR, 0)}},
        {"page down", "\x1B[6~", {Key(VK_NEXT, 0)}},
        {"Shift+Tab", "\x1B[Z", {Key(VK_TAB, '\t', S)}},
        {"keypad Enter", "\x1BOM", {Key(VK_RETURN, '\r')}},
        {"keypad digit", "\x1BOq", {Key(VK_NUMPAD0 + 1, '1')}},
    });
}

// The tilde numbers have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11, so one
// subtraction cannot cover them all. In the console form the second '[' would normally end a
// sequence; taken so, the letter after it would be typed as text.
TEST(TerminalInput_Sequences, FunctionKeys) {
    CheckCases({
        {"F1", "\x1BOP", {Key(VK_F1, 0)}},
        {"F4", "\x1BOS", {Key(VK_F1 + 3, 0)}},
        {"F1 as 11~", "\x1B[11~", {Key(VK_F1, 0)}},
        {"F1 on the console", "\x1B[[A", {Key(VK_F1, 0)}},
        {"F5 on the console", "\x1B[[E", {Key(VK_F1 + 4, 0)}},
        {"F5", "\x1B[15~", {Key(VK_F1 + 4, 0)}},
        {"F6", "\x1B[17~", {Key(VK_F1 + 5, 0)}},
        {"F9", "\x1B[20~", {Key(VK_F1 + 8, 0)}},
        {"F10", "\x1B[21~", {Key(VK_F10, 0)}},
        {"F11", "\x1B[23~", {Key(VK_F1 + 10, 0)}},
        {"F12", "\x1B[24~", {Key(VK_F1 + 11, 0)}},
    });
}

// The parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6 is 1 + 5, Shift and
// Ctrl, and 9 is 1 + 8, Meta. In the form ending in 'u' the character code comes first and the
// modifier second; in the 27 form the modifier is second and the code third.
TEST(TerminalInput_Sequences, ModifierParameter) {
    CheckCases({
        {"Shift+Up", "\x1B[1;2A", {Key(VK_UP, 0, S)}},
        {"Alt+Down", "\x1B[1;3B", {Key(VK_DOWN, 0, A)}},
        {"Ctrl+Right", "\x1B[1;5C", {Key(VK_RIGHT, 0, C)}},
        {"Ctrl+Shift+Left", "\x1B[1;6D", {Key(VK_LEFT, 0, S | C)}},
        {"Meta counts as Alt", "\x1B[1;9H", {Key(VK_HOME, 0, A)}},
        {"Shift+End", "\x1B[1;2F", {Key(VK_END, 0, S)}},
        {"Alt+Delete", "\x1B[3;3~", {Key(VK_DELETE, 0, A)}},
        {"Shift+PgDn", "\x1B[6;2~", {Key(VK_NEXT, 0, S)}},
        {"Shift+F1", "\x1B[1;2P", {Key(VK_F1, 0, S)}},
        {"Ctrl+F5", "\x1B[15;5~", {Key(VK_F1 + 4, 0, C)}},
        {"Ctrl+Tab as CSI u", "\x1B[9;5u", {Key(VK_TAB, 0, C)}},
        {"Ctrl+a as CSI u", "\x1B[97;5u", {Key('A', 1, C)}},
        {"modifyOtherKeys Ctrl+Enter", "\x1B[27;5;13~", {Key(VK_RETURN, '\n', C)}},
    });
}

// What a second ESC means depends on the byte after it: before '[' or 'O' it starts a sequence and
// the first ESC adds Alt, before a plain letter the first is a key of its own. Some literals are
// split in two because a C++ hex escape would take a following 'c' or '3' as more digits.
TEST(TerminalInput_Sequences, EscapeThenKeyIsAlt) {
    CheckCases({
        {"Alt+c",
         "\x1B"
         "c",
         {Key('C', 'c', A)}},
        {"Alt+Shift+C",
         "\x1B"
         "C",
         {Key('C', 'C', S | A)}},
        {"Alt+digit",
         "\x1B"
         "3",
         {Key('3', '3', A)}},
        {"Alt+Space", "\x1B ", {Key(VK_SPACE, ' ', A)}},
        {"Alt+Enter", "\x1B\r", {Key(VK_RETURN, '\r', A)}},
        {"Alt+Backspace", "\x1B\x7F", {Key(VK_BACK, '\b', A)}},
        {"Alt+Up as ESC and the key", "\x1B\x1B[A", {Key(VK_UP, 0, A)}},
        {"Alt+F4 as ESC and the key", "\x1B\x1BOS", {Key(VK_F1 + 3, 0, A)}},
        {"Alt+accented letter", "\x1B\xC3\xA9", {Key(0, U'é', A)}},
        {"two Esc keys and a letter", "\x1B\x1Bx", {Key(VK_ESCAPE, 0x1B), Key('X', 'x', A)}},
    });
}

// The 'x' after a sequence shows where decoding resumes: an end found too early would type
// leftovers, one found too late would lose the 'x'. A control byte inside a sequence cancels it
// and still counts as a key, so the CR gives Enter.
TEST(TerminalInput_Sequences, UnknownSequencesAreSwallowedWhole) {
    CheckCases({
        {"unknown tilde code", "\x1B[99~x", {Key('X', 'x')}},
        {"device attributes report", "\x1B[?1;2cx", {Key('X', 'x')}},
        {"bracketed paste marker", "\x1B[200~", {}},
        {"colour report by OSC and BEL", "\x1B]11;rgb:0000/0000/0000\ax", {Key('X', 'x')}},
        {"OSC ended by ESC backslash", "\x1B]2;title\x1B\\x", {Key('X', 'x')}},
        {"unknown SS3", "\x1BOzx", {Key('X', 'x')}},
        {"sequence cut by a control byte", "\x1B[1;\rx", {Key(VK_RETURN, '\r'), Key('X', 'x')}},
        {"sideways wheel", "\x1B[<66;1;1M", {}},
        {"ninth mouse button", "\x1B[<128;1;1M", {}},
    });
}

TEST(TerminalInput_Sequences, EndlessSequencesAreDroppedInPiecesHoweverTheyArrive) {
    // Garbage that never ends must neither be held for ever nor decode differently when it
    // comes in other pieces.
    std::string endlessString = "\x1B]" + std::string(600, 'x');
    // The string is given up after 512 bytes. ESC and ] are two of them, so 510 of the 600 letters
    // go with it and the other 90 are typed.
    std::vector<InputEvent> rest(600 - 510, Key('X', 'x'));
    std::string endlessCsi = "\x1B[" + std::string(100, '1');
    // Parameters are given up after 64 bytes: ESC, [ and 62 digits. The remaining 38 digits come
    // out as keys.
    std::vector<InputEvent> digits(100 - 62, Key('1', '1'));
    CheckCases({
        {"string without an end", endlessString, rest},
        {"parameters without an end", endlessCsi, digits},
    });
}

// The first number holds the button in its low two bits, 3 meaning none, plus 4 for Shift, 8 for
// Alt, 16 for Ctrl, 32 for motion and 64 for the wheel. So 35 is 32 + 3, a move with no button. A
// final 'M' is a press and 'm' a release. Coordinates stop at 99999, which is 99998 counted from
// 0.
TEST(TerminalInput_Mouse, SgrReports) {
    CheckCases({
        {"left press", "\x1B[<0;10;5M", {Mouse(MouseAction::Press, MouseButton::Left, 9, 4)}},
        {"left release", "\x1B[<0;10;5m", {Mouse(MouseAction::Release, MouseButton::Left, 9, 4)}},
        {"middle press", "\x1B[<1;1;1M", {Mouse(MouseAction::Press, MouseButton::Middle, 0, 0)}},
        {"right press", "\x1B[<2;80;24M", {Mouse(MouseAction::Press, MouseButton::Right, 79, 23)}},
        {"drag with left", "\x1B[<32;11;5M", {Mouse(MouseAction::Move, MouseButton::Left, 10, 4)}},
        {"move without button",
         "\x1B[<35;2;3M",
         {Mouse(MouseAction::Move, MouseButton::None, 1, 2)}},
        {"wheel up", "\x1B[<64;3;3M", {Mouse(MouseAction::WheelUp, MouseButton::None, 2, 2)}},
        {"wheel down", "\x1B[<65;3;3M", {Mouse(MouseAction::WheelDown, MouseButton::None, 2, 2)}},
        {"Shift+click", "\x1B[<4;1;1M", {Mouse(MouseAction::Press, MouseButton::Left, 0, 0, S)}},
        {"Alt+click", "\x1B[<8;1;1M", {Mouse(MouseAction::Press, MouseButton::Left, 0, 0, A)}},
        {"Ctrl+click", "\x1B[<16;1;1M", {Mouse(MouseAction::Press, MouseButton::Left, 0, 0, C)}},
        {"columns past 223",
         "\x1B[<0;300;2M",
         {Mouse(MouseAction::Press, MouseButton::Left, 299, 1)}},
        {"absurd coordinates are held, not overflowed",
         "\x1B[<0;99999999999;1M",
         {Mouse(MouseAction::Press, MouseButton::Left, 99998, 0)}},
        {"click among keys",
         "a\x1B[<0;1;1Mb",
         {Key('A', 'a'), Mouse(MouseAction::Press, MouseButton::Left, 0, 0), Key('B', 'b')}},
    });
}

// The decoder has to remember the last press to name the released button, so press and release
// share one case. In the right-button report '"' is 34 and gives 2, '*' is 42 and gives column 10,
// or 9 from 0. Byte 0xC8 is 200 and gives 168; it must be read as unsigned and not as the start of
// a UTF-8 character.
TEST(TerminalInput_Mouse, LegacyReportsNameTheReleasedButton) {
    // ESC [ M and three bytes, each 32 more than its value; a release says only "a button".
    CheckCases({
        {"left press and release",
         "\x1B[M !!\x1B[M#!!",
         {Mouse(MouseAction::Press, MouseButton::Left, 0, 0),
          Mouse(MouseAction::Release, MouseButton::Left, 0, 0)}},
        {"right press and release",
         "\x1B[M\"*%\x1B[M#*%",
         {Mouse(MouseAction::Press, MouseButton::Right, 9, 4),
          Mouse(MouseAction::Release, MouseButton::Right, 9, 4)}},
        {"drag", "\x1B[M@+&", {Mouse(MouseAction::Move, MouseButton::Left, 10, 5)}},
        {"wheel down", "\x1B[Ma!!", {Mouse(MouseAction::WheelDown, MouseButton::None, 0, 0)}},
        {"column byte past 127",
         "\x1B[M \xC8!",
         {Mouse(MouseAction::Press, MouseButton::Left, 167, 0)}},
    });
}

// The timing of ESC: bytes and times in, events out.
struct Arrival {
    std::string bytes;
    // Milliseconds on a clock the test makes up. The times are handed in with the bytes, so the
    // cases run without waiting.
    int64_t at;
};

struct TimingCase {
    const char* name;
    std::vector<Arrival> arrivals;
    // When the events are asked for.
    int64_t askAt;
    std::vector<InputEvent> expected;
};

// The delay counts from the arrival at 100 and its end is included: nothing at 100 + Delay - 1,
// the key at 100 + Delay.
TEST(TerminalInput_EscapeTiming, LoneEscapeWaitsForTheDelay) {
    TerminalInput input;
    input.feed("\x1B", 100);
    EXPECT_EQ(Drain(input, 100 + Delay - 1), std::vector<InputEvent>{}) << "before the delay";
    // This time is earlier than the one just drained at. The answer must follow from the arrival
    // and the time passed in, not from the latest call.
    EXPECT_EQ(input.msUntilDue(100 + 10), Delay - 10);
    EXPECT_EQ(Drain(input, 100 + Delay), std::vector<InputEvent>{Key(VK_ESCAPE, 0x1B)});
    EXPECT_EQ(input.msUntilDue(100 + Delay), -1) << "nothing held back once decided";
}

// Running out of time has three outcomes: a lone ESC is Esc, ESC with one more byte is Alt with
// that key, and a longer unfinished sequence is dropped. If the late 'A' were joined to ESC [ 1 ;
// 5 it would be Ctrl+Up instead of a typed letter.
TEST(TerminalInput_EscapeTiming, Cases) {
    const std::vector<TimingCase> cases = {
        {"ESC and a letter within the delay is Alt",
         {{"\x1B", 0}, {"x", Delay - 1}},
         Delay - 1,
         {Key('X', 'x', A)}},
        {"ESC and a letter after the delay are two keys, even unasked between",
         {{"\x1B", 0}, {"x", Delay + 50}},
         Delay + 50,
         {Key(VK_ESCAPE, 0x1B), Key('X', 'x')}},
        {"a sequence split across reads",
         {{"\x1B[", 0}, {"1;5", 5}, {"C", 10}},
         10,
         {Key(VK_RIGHT, 0, C)}},
        {"ESC [ alone is Alt+[", {{"\x1B[", 0}}, 2 * Delay, {Key(0xDB, '[', A)}},
        {"ESC O alone is Alt+Shift+O", {{"\x1BO", 0}}, 2 * Delay, {Key('O', 'O', S | A)}},
        {"ESC ESC alone is Alt+Esc", {{"\x1B\x1B", 0}}, 2 * Delay, {Key(VK_ESCAPE, 0x1B, A)}},
        {"a sequence cut off by the delay is dropped, what follows is typed",
         {{"\x1B[1;5", 0}, {"A", 2 * Delay}},
         2 * Delay,
         {Key('A', 'A', S)}},
        {"UTF-8 split across reads", {{"\xC3", 0}, {"\xA9", 5}}, 5, {Key(0, U'é')}},
        {"a mouse report split across reads",
         {{"\x1B[<0;1", 0}, {"2;3M", 1}},
         1,
         {Mouse(MouseAction::Press, MouseButton::Left, 11, 2)}},
        {"Esc typed twice slowly",
         {{"\x1B", 0}, {"\x1B", 100}},
         200,
         {Key(VK_ESCAPE, 0x1B), Key(VK_ESCAPE, 0x1B)}},
    };
    for (const TimingCase& c : cases) {
        TerminalInput input;
        std::vector<InputEvent> got;
        // All pieces go in before anything is asked for. The decoder must therefore settle a held
        // ESC by the arrival time of the next bytes, and not wait for a call to `next` to notice
        // that the delay is over.
        for (const Arrival& arrival : c.arrivals)
            input.feed(arrival.bytes, arrival.at);
        got = Drain(input, c.askAt);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The gap of 150 ms lies within this decoder's own 200, so the two bytes join into Alt+x.
TEST(TerminalInput_EscapeTiming, DelayIsTheDecodersOwn) {
    TerminalInput patient(200);
    patient.feed("\x1B", 0);
    patient.feed("x", 150);
    EXPECT_EQ(Drain(patient, 150), std::vector<InputEvent>{Key('X', 'x', A)});
}

TEST(TerminalInput_KeyOf, CharactersAndVirtualKeysAgree) {
    // Every printable character has a key, and that key types it back.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        KeyEvent typed = screen::KeyOfCharacter(c);
        // Shift has to be passed on, since '1' and '!' share a key and differ in nothing else.
        // Ctrl and Alt stay off because Ctrl would change the character.
        KeyEvent again = screen::KeyOfVirtualKey(typed.virtualKey, typed.shift, false, false);
        EXPECT_NE(typed.virtualKey, 0) << "char " << char(c);
        EXPECT_EQ(again.character, c) << "char " << char(c);
    }
    EXPECT_EQ(screen::KeyOfCharacter('\n').virtualKey, VK_RETURN);
    // A key that types nothing gives character 0, with Shift held as well.
    EXPECT_EQ(screen::KeyOfVirtualKey(VK_LEFT, true, false, false).character, 0u);
}

} // namespace
