/*
 * Turns the bytes a terminal sends into key and mouse events. feed() appends bytes to held_, and
 * decide() has parse() take them apart step by step, queueing the events in ready_ for next() to
 * hand out in order. An incomplete sequence stays in held_ until more bytes come or escapeDelayMs_
 * has passed; then it is parsed with final set, which makes a lone ESC the Escape key. The caller
 * supplies the time, and msUntilDue() tells it how long it can wait before held bytes are due.
 */
#include "screen/terminal_input.h"

#include "user.h"
#include "user/core/keyboard.h"

#include <algorithm>
#include <array>
#include <vector>

namespace screen {

namespace {

constexpr uint8_t Esc = 0x1B;
// Escape sequences longer than this are garbage, not keys: they are dropped rather than held.
constexpr size_t LongestSequence = 64;
constexpr size_t LongestString = 512;
// Mouse coordinates beyond any terminal's size are held here, not overflowed.
constexpr int LargestNumber = 99999;

// The key for each ASCII character, found once by asking the keyboard which key and Shift
// state type it, so that the layout lives in one place.
struct AsciiKey {
    uint16_t virtualKey = 0;
    bool shift = false;
};

// The shifted pass runs first so that the plain pass overwrites it: a character typed both with
// and without Shift ends up as the key without it. Within a pass the higher key code wins. A
// character that no key types keeps virtualKey 0.
std::array<AsciiKey, 128> BuildAsciiKeys() {
    std::array<AsciiKey, 128> keys{};
    for (int shift = 1; shift >= 0; --shift) {
        for (unsigned vk = 1; vk < 256; ++vk) {
            auto typed = user::CharacterOfKey(vk, shift != 0, false, false);
            // The keypad's keys type digits and signs too; the main keys take precedence.
            if (!typed || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE))
                continue;
            unsigned char c = static_cast<unsigned char>(*typed);
            if (c < 128)
                keys[c] = AsciiKey{uint16_t(vk), shift != 0};
        }
    }
    return keys;
}

const std::array<AsciiKey, 128>& AsciiKeys() {
    static const std::array<AsciiKey, 128> keys = BuildAsciiKeys();
    return keys;
}

KeyEvent Key(UINT vk, bool shift = false, bool control = false, bool alt = false) {
    return KeyOfVirtualKey(uint16_t(vk), shift, control, alt);
}

KeyEvent WithAlt(KeyEvent key) {
    key.alt = true;
    return key;
}

// The key of one control character: what a terminal sends for Ctrl with a key, and for the
// keys that have a control code of their own.
KeyEvent ControlKey(uint8_t byte) {
    switch (byte) {
    case 0x00:
        return Key(VK_SPACE, false, true);
    case 0x08:
    case 0x7F:
        return Key(VK_BACK);
    case 0x09:
        return Key(VK_TAB);
    case 0x0D:
        return Key(VK_RETURN);
    // Kept apart from the Enter key's 0x0D, so a raw line feed is read as Ctrl+Enter and not as
    // Ctrl+J.
    case 0x0A:
        return Key(VK_RETURN, false, true);
    case 0x1B:
        return Key(VK_ESCAPE);
    case 0x1C:
        return Key(0xDC, false, true); // Ctrl+backslash
    case 0x1D:
        return Key(0xDD, false, true); // Ctrl+right bracket
    case 0x1E:
        return Key('6', true, true); // Ctrl+^
    case 0x1F:
        return Key(0xBD, true, true); // Ctrl+_
    default:
        return Key('A' + byte - 1, false, true);
    }
}

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;
};

// The xterm modifier parameter: 1 plus a bit mask of Shift 1, Alt 2, Ctrl 4, Meta 8.
Modifiers ModifiersOf(int parameter) {
    // 6 leaves 5, which is Shift and Ctrl; 1 or less leaves no modifier. The mask 10 is 2 + 8, so
    // Meta counts as Alt.
    int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// The numbers of a CSI's parameters; a missing one is -1. Sub-parameters after ':' are ignored.
std::vector<int> Numbers(std::string_view parameters) {
    std::vector<int> numbers;
    // -1 tells an empty parameter from a written 0: "1;5" gives {1, 5}, ";5" gives {-1, 5}, and no
    // text at all gives {-1}.
    int value = -1;
    bool inSub = false;
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(value);
            value = -1;
            inSub = false;
        } else if (c == ':') {
            inSub = true;
        } else if (c >= '0' && c <= '9' && !inSub) {
            // The cap is applied at each digit, so the product stays below a million and cannot
            // overflow.
            value = std::min(LargestNumber, (value < 0 ? 0 : value) * 10 + (c - '0'));
        }
    }
    numbers.push_back(value);
    return numbers;
}

int Number(const std::vector<int>& numbers, size_t index, int missing) {
    // The default covers both a parameter past the end and one left empty.
    return index < numbers.size() && numbers[index] >= 0 ? numbers[index] : missing;
}

std::optional<InputEvent> KeyWith(UINT vk, Modifiers mods) {
    return Key(vk, mods.shift, mods.control, mods.alt);
}

// The function and editing keys of CSI n ~.
std::optional<UINT> TildeKey(int code) {
    switch (code) {
    case 1:
    case 7:
        return VK_HOME;
    case 2:
        return VK_INSERT;
    case 3:
        return VK_DELETE;
    case 4:
    case 8:
        return VK_END;
    case 5:
        return VK_PRIOR;
    case 6:
        return VK_NEXT;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        // The codes skip 16 and 22, hence an offset for each range: 15 is F5, 17 is F6, 21 is F10
        // and 23 is F11.
        return VK_F1 + UINT(code - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return VK_F1 + 5 + UINT(code - 17);
    case 23:
    case 24:
        return VK_F1 + 10 + UINT(code - 23);
    }
    return std::nullopt;
}

// The cursor keys and F1-F4 by the final letter they share in CSI and SS3 forms.
std::optional<UINT> LetterKey(char letter) {
    switch (letter) {
    case 'A':
        return VK_UP;
    case 'B':
        return VK_DOWN;
    case 'C':
        return VK_RIGHT;
    case 'D':
        return VK_LEFT;
    case 'H':
        return VK_HOME;
    case 'F':
        return VK_END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return VK_F1 + UINT(letter - 'P');
    }
    return std::nullopt;
}

// A key given by its character code and modifiers (CSI u, and xterm's CSI 27 ; m ; c ~).
std::optional<InputEvent> CodeKey(int code, Modifiers mods) {
    switch (code) {
    case 9:
        return KeyWith(VK_TAB, mods);
    case 13:
        return KeyWith(VK_RETURN, mods);
    case 27:
        return KeyWith(VK_ESCAPE, mods);
    case 127:
    case 8:
        return KeyWith(VK_BACK, mods);
    }
    if (code < 32 || code > 0x10FFFF)
        return std::nullopt;
    // The character only finds the key; the event is then built anew with the modifiers added, so
    // that its character is asked for with them. Code 97 with modifier parameter 6 becomes the A
    // key with Shift and Ctrl.
    KeyEvent key = KeyOfCharacter(char32_t(code));
    // With no key to apply them to, Shift and Ctrl are dropped; Alt is kept beside the character.
    if (key.virtualKey == 0) {
        key.alt = mods.alt;
        return key;
    }
    return Key(key.virtualKey, key.shift || mods.shift, mods.control, mods.alt);
}

// `code` holds the button in its two low bits, then Shift 4, Alt 8, Ctrl 16, motion 32 and wheel
// 64. Columns and rows count from 1, cells from 0. Code 20 is 16 + 4 + 0, the left button with
// Ctrl and Shift.
std::optional<InputEvent> MouseReport(int code, int column, int row, bool pressed) {
    MouseEvent mouse;
    mouse.x = column > 0 ? column - 1 : 0;
    mouse.y = row > 0 ? row - 1 : 0;
    mouse.shift = (code & 4) != 0;
    mouse.alt = (code & 8) != 0;
    mouse.control = (code & 16) != 0;
    int low = code & 3;
    // Buttons 8 and up (code bit 128) and the sideways wheel are not ours.
    if (code & 128)
        return std::nullopt;
    // Tested before the button table, because the low bits are a direction here: 64 is up, 65 is
    // down. A release form is ignored, so it cannot count as a second turn.
    if (code & 64) {
        if (!pressed || low > 1)
            return std::nullopt;
        mouse.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
        mouse.button = MouseButton::None;
        return mouse;
    }
    constexpr MouseButton Buttons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                       MouseButton::None};
    // The protocol numbers the middle button before the right one. 3 is no button, as in code 35,
    // a move with nothing held down.
    mouse.button = Buttons[low];
    if (code & 32)
        mouse.action = MouseAction::Move;
    else
        mouse.action = pressed ? MouseAction::Press : MouseAction::Release;
    return mouse;
}

// `parameters` is the text between ESC [ and the final byte. With '<' in front it is a mouse
// report: "<0;12;5" with M is a left press at cell (11, 4), and with m the release there.
std::optional<InputEvent> InterpretCsi(std::string_view parameters, char final) {
    if (!parameters.empty() && parameters[0] == '<') {
        std::vector<int> n = Numbers(parameters.substr(1));
        if ((final != 'M' && final != 'm') || n.size() != 3 || n[0] < 0)
            return std::nullopt;
        return MouseReport(n[0], Number(n, 1, 1), Number(n, 2, 1), final == 'M');
    }
    // Other private parameters are reports we never asked for.
    if (!parameters.empty() &&
        (parameters[0] == '?' || parameters[0] == '>' || parameters[0] == '='))
        return std::nullopt;
    std::vector<int> n = Numbers(parameters);
    // The modifiers are the second parameter: "1;5" with C is Ctrl+Right. When it is missing, 1
    // stands for no modifiers.
    Modifiers mods = ModifiersOf(Number(n, 1, 1));
    if (auto vk = LetterKey(final))
        return KeyWith(*vk, mods);
    switch (final) {
    case 'Z':
        mods.shift = true;
        return KeyWith(VK_TAB, mods);
    case 'a':
    case 'b':
    case 'c':
    case 'd': // rxvt's Shift+arrows
        mods.shift = true;
        // LetterKey has a key for each of 'A' to 'D', so the result can be dereferenced unchecked.
        return KeyWith(*LetterKey(char(final - 'a' + 'A')), mods);
    case 'u':
        return CodeKey(Number(n, 0, 0), mods);
    case '~': {
        int code = Number(n, 0, 0);
        // In this form the third parameter is the character code: "27;5;13" is Ctrl+Enter.
        if (code == 27 && n.size() >= 3)
            return CodeKey(Number(n, 2, 0), ModifiersOf(Number(n, 1, 1)));
        if (auto vk = TildeKey(code))
            return KeyWith(*vk, mods);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<InputEvent> Ss3Key(char letter) {
    if (auto vk = LetterKey(letter))
        return Key(*vk);
    // The keypad's digits in application mode: 's' is three past 'p', so it is the keypad's 3.
    if (letter >= 'p' && letter <= 'y')
        return Key(VK_NUMPAD0 + UINT(letter - 'p'));
    if (letter >= 'a' && letter <= 'd') // rxvt's Ctrl+arrows
        return Key(*LetterKey(char(letter - 'a' + 'A')), false, true);
    switch (letter) {
    case 'M':
        return Key(VK_RETURN);
    case 'j':
        return Key(VK_MULTIPLY);
    case 'k':
        return Key(VK_ADD);
    case 'm':
        return Key(VK_SUBTRACT);
    case 'n':
        return Key(VK_DECIMAL);
    case 'o':
        return Key(VK_DIVIDE);
    }
    return std::nullopt;
}

} // namespace

KeyEvent KeyOfVirtualKey(uint16_t virtualKey, bool shift, bool control, bool alt) {
    KeyEvent key;
    key.virtualKey = virtualKey;
    key.shift = shift;
    key.control = control;
    key.alt = alt;
    // Alt is passed as false, so a key with Alt still carries the character it types without it.
    // The cast to unsigned keeps a char above 0x7F from being sign-extended into a huge code.
    auto typed = user::CharacterOfKey(virtualKey, shift, control, false);
    key.character = typed ? char32_t(static_cast<unsigned char>(*typed)) : 0;
    return key;
}

KeyEvent KeyOfCharacter(char32_t character) {
    KeyEvent key;
    key.character = character;
    // Text ends a line with '\n', while Enter types '\r'; without this the character would end up
    // as Ctrl+Enter or some other key.
    if (character == '\n')
        key.character = '\r';
    if (key.character < 128) {
        const AsciiKey& ascii = AsciiKeys()[key.character];
        key.virtualKey = ascii.virtualKey;
        key.shift = ascii.shift;
    }
    // A control character that no key types by itself is taken as the terminal would send it, so
    // 0x01 becomes Ctrl+A.
    if (key.virtualKey == 0 && key.character < 0x20)
        return ControlKey(uint8_t(key.character));
    return key;
}

TerminalInput::TerminalInput(int escapeDelayMs) : escapeDelayMs_(escapeDelayMs) {}

void TerminalInput::feed(std::string_view bytes, int64_t nowMs) {
    // Overdue bytes are settled before the new ones join them; otherwise an Escape pressed long
    // ago and an 'a' typed now would merge into Alt+A.
    if (!held_.empty() && nowMs - heldSince_ >= escapeDelayMs_)
        decide(true);
    if (bytes.empty())
        return;
    held_ += bytes;
    // The delay starts afresh with each batch of bytes, so it measures the silence since the last
    // one, not the age of the sequence.
    heldSince_ = nowMs;
    decide(false);
}

std::optional<InputEvent> TerminalInput::next(int64_t nowMs) {
    // Time alone can settle held bytes: without this, an Escape with nothing typed after it would
    // not come out.
    if (ready_.empty() && !held_.empty() && nowMs - heldSince_ >= escapeDelayMs_)
        decide(true);
    if (ready_.empty())
        return std::nullopt;
    InputEvent event = ready_.front();
    ready_.pop_front();
    return event;
}

// -1 means that nothing is held and there is no deadline. With bytes held since 1000 and a delay
// of 50, a call at 1030 gives 20, and from 1050 on it gives 0. ready_ is not looked at, so drain
// the queue with next() before waiting on this.
int TerminalInput::msUntilDue(int64_t nowMs) const {
    if (held_.empty())
        return -1;
    int64_t left = heldSince_ + escapeDelayMs_ - nowMs;
    return left > 0 ? int(left) : 0;
}

// Each finished step consumes at least one byte, which is what ends the loop; a new parse branch
// must keep to that. With final set no step asks for more, so held_ ends up empty. A step without
// an event still moves on, which drops its bytes.
void TerminalInput::decide(bool final) {
    size_t at = 0;
    while (at < held_.size()) {
        Step step = parse(std::string_view(held_).substr(at), final);
        if (step.outcome == Outcome::NeedMore)
            break;
        if (step.event)
            ready_.push_back(*step.event);
        at += step.consumed;
    }
    held_.erase(0, at);
}

// `bytes` must hold at least one byte.
TerminalInput::Step TerminalInput::parse(std::string_view bytes, bool final) {
    if (uint8_t(bytes[0]) == Esc)
        return parseEscape(bytes, final);
    return parsePlain(bytes, final);
}

TerminalInput::Step TerminalInput::parsePlain(std::string_view bytes, bool final) {
    uint8_t lead = uint8_t(bytes[0]);
    if (lead < 0x20 || lead == 0x7F)
        return {Outcome::Done, 1, ControlKey(lead)};
    if (lead < 0x80)
        return {Outcome::Done, 1, KeyOfCharacter(lead)};

    // 0x80 to 0xC1 and 0xF5 up cannot start a UTF-8 character; they get length 0 and are dropped
    // singly.
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0)
        return {Outcome::Done, 1, std::nullopt};
    // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. C3 A9 starts
    // with 3 and becomes 3 * 64 + 0x29, which is U+00E9.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return final ? Step{Outcome::Done, bytes.size(), std::nullopt}
                         : Step{Outcome::NeedMore, 0, std::nullopt};
        uint8_t next = uint8_t(bytes[i]);
        // A bad continuation, an overlong form, a surrogate or a code past U+10FFFF: the lead
        // byte is dropped and the rest read again.
        bool bad = (next & 0xC0) != 0x80;
        // The second byte is enough to tell these: E0 80 is overlong, ED A0 begins a surrogate, F4
        // 90 lies past the last code.
        if (i == 1) {
            bad = bad || (lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) ||
                  (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next >= 0x90);
        }
        if (bad)
            return {Outcome::Done, 1, std::nullopt};
        code = (code << 6) | (next & 0x3F);
    }
    return {Outcome::Done, length, KeyOfCharacter(code)};
}

TerminalInput::Step TerminalInput::parseEscape(std::string_view bytes, bool final) {
    const Step needMore{Outcome::NeedMore, 0, std::nullopt};
    if (bytes.size() == 1)
        return final ? Step{Outcome::Done, 1, Key(VK_ESCAPE)} : needMore;

    char introducer = bytes[1];
    if (introducer == '[')
        return parseCsi(bytes, final);

    if (introducer == 'O') {
        // Alt with a capital O sends the same two bytes that introduce an SS3 key; silence after
        // them decides for Alt+O.
        if (bytes.size() == 2)
            return final ? Step{Outcome::Done, 2, WithAlt(KeyOfCharacter('O'))} : needMore;
        return {Outcome::Done, 3, Ss3Key(bytes[2])};
    }

    // Strings (OSC, DCS, APC, PM) run to BEL or ESC \; they are answers we did not ask for.
    if (introducer == ']' || introducer == 'P' || introducer == '_' || introducer == '^') {
        size_t limit = std::min(bytes.size(), LongestString);
        for (size_t i = 2; i < limit; ++i) {
            if (bytes[i] == '\a')
                return {Outcome::Done, i + 1, std::nullopt};
            if (uint8_t(bytes[i]) == Esc) {
                // This ESC may be the first half of the terminator, so its next byte is awaited.
                if (i + 1 >= bytes.size() && !final)
                    return needMore;
                bool terminator = i + 1 < bytes.size() && bytes[i + 1] == '\\';
                // An ESC that no backslash follows begins something new, so it is left for the
                // next step.
                return {Outcome::Done, terminator ? i + 2 : i, std::nullopt};
            }
        }
        // A string that never ends is dropped a fixed length at a time, however it arrives.
        if (bytes.size() >= LongestString)
            return {Outcome::Done, LongestString, std::nullopt};
        // The introducer with nothing after it was typed by hand, as Alt+] for instance.
        if (bytes.size() == 2 && final)
            return {Outcome::Done, 2, WithAlt(KeyOfCharacter(char32_t(introducer)))};
        if (final)
            return {Outcome::Done, bytes.size(), std::nullopt};
        return needMore;
    }

    if (uint8_t(introducer) == Esc) {
        if (bytes.size() == 2)
            return final ? Step{Outcome::Done, 2, WithAlt(Key(VK_ESCAPE))} : needMore;
        // Some terminals send Alt with a cursor key as ESC and the key's own sequence.
        if (bytes[2] == '[' || bytes[2] == 'O') {
            // The inner bytes start with ESC [ or ESC O, so this goes only one level deep. For ESC
            // ESC [ A the inner step is Up with 3 bytes, and the result Alt+Up with 4.
            Step inner = parseEscape(bytes.substr(1), final);
            if (inner.outcome == Outcome::NeedMore)
                return needMore;
            if (inner.event && std::holds_alternative<KeyEvent>(*inner.event))
                return {Outcome::Done, inner.consumed + 1,
                        WithAlt(std::get<KeyEvent>(*inner.event))};
        }
        // Only the first ESC is used up; the second starts the next step, so ESC ESC x gives
        // Escape and then Alt+X.
        return {Outcome::Done, 1, Key(VK_ESCAPE)};
    }

    // ESC and a key: that key with Alt.
    Step inner = parsePlain(bytes.substr(1), final);
    if (inner.outcome == Outcome::NeedMore)
        return needMore;
    // No valid character follows, so the ESC stands as a key and the bytes after it are read again
    // without it.
    if (!inner.event)
        return {Outcome::Done, 1, Key(VK_ESCAPE)};
    return {Outcome::Done, inner.consumed + 1, WithAlt(std::get<KeyEvent>(*inner.event))};
}

TerminalInput::Step TerminalInput::parseCsi(std::string_view bytes, bool final) {
    const Step needMore{Outcome::NeedMore, 0, std::nullopt};
    if (bytes.size() == 2)
        return final ? Step{Outcome::Done, 2, WithAlt(KeyOfCharacter('['))} : needMore;

    // The three bytes after M carry the report. The loop below would take M as the final byte and
    // leave them to be read as typed characters.
    if (bytes[2] == 'M') {
        if (bytes.size() < 6)
            return final ? Step{Outcome::Done, bytes.size(), std::nullopt} : needMore;
        return parseLegacyMouse(bytes);
    }
    // '[' also lies in the range of final bytes, so this has to come before the loop, or the
    // letter would be read as typed.
    if (bytes[2] == '[') { // the console's F1-F5
        if (bytes.size() == 3)
            return final ? Step{Outcome::Done, 3, std::nullopt} : needMore;
        char letter = bytes[3];
        if (letter >= 'A' && letter <= 'E')
            return {Outcome::Done, 4, Key(VK_F1 + UINT(letter - 'A'))};
        return {Outcome::Done, 4, std::nullopt};
    }

    // The first byte from 0x40 to 0x7E ends the sequence. In ESC [ 1 ; 5 C that is index 5: "1;5"
    // and 'C' are interpreted, and 6 bytes consumed.
    for (size_t i = 2; i < bytes.size() && i < LongestSequence; ++i) {
        uint8_t byte = uint8_t(bytes[i]);
        if (byte >= 0x40 && byte <= 0x7E)
            return {Outcome::Done, i + 1, InterpretCsi(bytes.substr(2, i - 2), char(byte))};
        // Not a parameter or intermediate byte: the sequence was cut short; the byte is read
        // again on its own.
        if (byte < 0x20 || byte > 0x3F)
            return {Outcome::Done, i, std::nullopt};
    }
    if (final || bytes.size() >= LongestSequence)
        return {Outcome::Done, bytes.size() < LongestSequence ? bytes.size() : LongestSequence,
                std::nullopt};
    return needMore;
}

TerminalInput::Step TerminalInput::parseLegacyMouse(std::string_view bytes) {
    // Each value is sent with 32 added: 0x20 0x2C 0x25 is code 0, column 12, row 5.
    int code = int(uint8_t(bytes[3])) - 32;
    int column = int(uint8_t(bytes[4])) - 32;
    int row = int(uint8_t(bytes[5])) - 32;
    if (code < 0 || column < 1 || row < 1)
        return {Outcome::Done, 6, std::nullopt};
    // Low bits of 3 are a release here unless the motion or wheel bit is set, and the report does
    // not name the button. legacyPressed_ supplies it from the last press and is then cleared, so
    // a second release in a row has button None.
    bool release = (code & 3) == 3 && !(code & (32 | 64));
    std::optional<InputEvent> event = MouseReport(code, column, row, !release);
    if (event) {
        MouseEvent& mouse = std::get<MouseEvent>(*event);
        if (release) {
            mouse.button = legacyPressed_;
            legacyPressed_ = MouseButton::None;
        } else if (mouse.action == MouseAction::Press) {
            legacyPressed_ = mouse.button;
        }
    }
    return {Outcome::Done, 6, event};
}

} // namespace screen
