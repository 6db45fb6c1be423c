// Bytes from a terminal turned into key and mouse events. Pure: bytes and the time they came in,
// events out, so that the timing of a lone ESC is tested with two time values, not a sleep.
//
// Understood: the control characters (Ctrl+letters, Ctrl+Space as NUL, Tab, Enter, Backspace as
// DEL or BS), printable UTF-8, ESC followed by a key as Alt with that key, the xterm cursor and
// function keys in their CSI and SS3 forms with the xterm modifier parameter, the console's
// ESC [ [ A..E for F1-F5, CSI u keys, and mouse reports in the SGR form (1006) and in the legacy
// X10 form. Anything else that parses as an escape sequence is swallowed whole, so that an
// unknown key never types its bytes into a field.
#pragma once

#include "screen/screen.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

// The key that types `character` on the U.S. layout (its VK code, and Shift when it needs it),
// with that character; virtualKey 0 for a character that no key types.
KeyEvent KeyOfCharacter(char32_t character);
// A key with modifiers, with the character that it types (0 for none).
KeyEvent KeyOfVirtualKey(uint16_t virtualKey, bool shift, bool control, bool alt);

class TerminalInput {
  public:
    // How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
    static constexpr int DefaultEscapeDelayMs = 30;

    explicit TerminalInput(int escapeDelayMs = DefaultEscapeDelayMs);

    // Bytes that arrived at nowMs. Bytes held back from an earlier arrival whose delay has run
    // out by now are decided first, as they would have been had they been looked at in time.
    void feed(std::string_view bytes, int64_t nowMs);
    // The next event that is complete by nowMs.
    std::optional<InputEvent> next(int64_t nowMs);
    // Milliseconds from nowMs until the bytes held back are decided whatever comes next; -1
    // when nothing is held back.
    int msUntilDue(int64_t nowMs) const;

  private:
    enum class Outcome { Done, NeedMore };
    struct Step {
        Outcome outcome = Outcome::Done;
        size_t consumed = 0;
        std::optional<InputEvent> event;
    };

    // Decides as many events as the held bytes allow; `final` when no more bytes can belong to
    // them (the delay has run out).
    void decide(bool final);
    Step parse(std::string_view bytes, bool final);
    Step parseEscape(std::string_view bytes, bool final);
    Step parseCsi(std::string_view bytes, bool final);
    Step parseLegacyMouse(std::string_view bytes);
    Step parsePlain(std::string_view bytes, bool final);

    int escapeDelayMs_;
    std::string held_;
    int64_t heldSince_ = 0;
    std::deque<InputEvent> ready_;
    // The legacy mouse report does not say which button was let go: the one last pressed.
    MouseButton legacyPressed_ = MouseButton::None;
};

} // namespace screen
