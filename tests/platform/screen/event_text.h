// Input events as readable text, so that a failed comparison says which key or click it was.
#pragma once

#include "screen/screen.h"

#include <ostream>

namespace screen {

inline std::ostream& operator<<(std::ostream& out, const KeyEvent& key) {
    // std::hex stays in force on the stream, so std::dec must follow, or later numbers would print
    // in hexadecimal too. Enter reads "Key{vk 0xd, char 0xd}".
    out << "Key{vk 0x" << std::hex << key.virtualKey << ", char 0x" << uint32_t(key.character)
        << std::dec;
    if (key.shift)
        out << ", Shift";
    if (key.control)
        out << ", Ctrl";
    if (key.alt)
        out << ", Alt";
    return out << "}";
}

inline std::ostream& operator<<(std::ostream& out, const MouseEvent& mouse) {
    // Both tables are indexed by the enum's value, so their order must follow the enums in
    // screen.h.
    static const char* const Actions[] = {"Press", "Release", "Move", "WheelUp", "WheelDown"};
    static const char* const Buttons[] = {"Left", "Right", "Middle", "None"};
    out << "Mouse{" << Actions[int(mouse.action)] << " " << Buttons[int(mouse.button)] << " at "
        << mouse.x << "," << mouse.y;
    if (mouse.shift)
        out << ", Shift";
    if (mouse.control)
        out << ", Ctrl";
    if (mouse.alt)
        out << ", Alt";
    return out << "}";
}

inline std::ostream& operator<<(std::ostream& out, const ResizeEvent& resize) {
    return out << "Resize{" << resize.width << "x" << resize.height << "}";
}

inline std::ostream& operator<<(std::ostream& out, const EndSessionEvent&) {
    return out << "EndSession";
}

inline std::ostream& operator<<(std::ostream& out, const InputEvent& event) {
    // Picks the operator for the kind of event held. A new kind needs its own above: without one
    // it could convert back to InputEvent and call this operator forever.
    std::visit([&out](const auto& e) { out << e; }, event);
    return out;
}

} // namespace screen
