// The keyboard state and TranslateMessage.
#include "user/core/keyboard.h"

namespace user {

namespace {

// The punctuation keys of the U.S. layout, with their characters unshifted and shifted.
struct Punctuation {
    UINT virtualKey;
    char plain;
    char shifted;
};
constexpr Punctuation PunctuationKeys[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

} // namespace

void KeyboardState::setDown(UINT virtualKey, bool down) {
    BYTE& key = keys_[virtualKey & 0xFF];
    key = BYTE(down ? key | 0x80 : key & ~0x80);
}

void KeyboardState::setToggled(UINT virtualKey, bool on) {
    BYTE& key = keys_[virtualKey & 0xFF];
    key = BYTE(on ? key | 0x01 : key & ~0x01);
}

bool KeyboardState::isDown(UINT virtualKey) const {
    return state(virtualKey) & 0x80;
}
bool KeyboardState::isToggled(UINT virtualKey) const {
    return state(virtualKey) & 0x01;
}

KeyboardState& Keyboard() {
    static KeyboardState keyboard;
    return keyboard;
}

std::optional<char> CharacterOfKey(UINT virtualKey, bool shift, bool control, bool capsLock) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control)
            return char(virtualKey - 'A' + 1);
        return char(shift != capsLock ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        if (control)
            return std::nullopt;
        return shift ? ShiftedDigits[virtualKey - '0'] : char(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return control ? std::nullopt : std::optional<char>(char('0' + virtualKey - VK_NUMPAD0));
    switch (virtualKey) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return control ? '\n' : '\r';
    case VK_BACK:
        return control ? '\x7F' : '\b';
    case VK_TAB:
        return control ? std::nullopt : std::optional<char>('\t');
    case VK_ESCAPE:
        return '\x1B';
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    }
    for (const Punctuation& key : PunctuationKeys) {
        if (key.virtualKey != virtualKey)
            continue;
        if (control) {
            // Ctrl with the bracket keys gives the control characters that share their codes.
            if (key.plain == '[' || key.plain == '\\' || key.plain == ']')
                return char(key.plain - 0x40);
            return std::nullopt;
        }
        return shift ? key.shifted : key.plain;
    }
    return std::nullopt;
}

} // namespace user

// For a key-down of a key that gives a character, posts WM_CHAR (WM_SYSCHAR for a key pressed
// with Alt) with that character and the key's lParam. TRUE when it posted one.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const user::KeyboardState& keyboard = user::Keyboard();
    bool alt = msg->message == WM_SYSKEYDOWN;
    bool control = keyboard.isDown(VK_CONTROL);
    // Ctrl and Alt together give no character on this layout.
    if (alt && control)
        return FALSE;
    auto character = user::CharacterOfKey(msg->wParam, keyboard.isDown(VK_SHIFT), control,
                                          keyboard.isToggled(VK_CAPITAL));
    if (!character)
        return FALSE;
    return PostMessage(msg->hwnd, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(uint8_t(*character)),
                       msg->lParam);
}
