// The keyboard as the program sees it: which keys are down and which toggles are on, as the
// input source last set them, and the character each key gives on the U.S. layout.
#pragma once

#include "user.h"

#include <array>
#include <optional>

namespace user {

class KeyboardState {
  public:
    void setDown(UINT virtualKey, bool down);
    void setToggled(UINT virtualKey, bool on);
    bool isDown(UINT virtualKey) const;
    bool isToggled(UINT virtualKey) const;
    // The classic state byte of a key: 0x80 while it is down, 0x01 while its toggle is on.
    BYTE state(UINT virtualKey) const { return keys_[virtualKey & 0xFF]; }
    void clear() { keys_.fill(0); }

  private:
    std::array<BYTE, 256> keys_{};
};

KeyboardState& Keyboard();

// The character a key gives with the given keys held; nothing for a key that gives none (the
// arrows, the function keys, Ctrl with most keys).
std::optional<char> CharacterOfKey(UINT virtualKey, bool shift, bool control, bool capsLock);

} // namespace user
