// Fuzz target of the terminal input decoder: any bytes decode without fault into well-formed
// events; how the bytes are split into reads does not change the events when they come at one
// moment; and once the delay has passed nothing is held back.
#include "screen/terminal_input.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<screen::InputEvent> Drain(screen::TerminalInput& input, int64_t when) {
    std::vector<screen::InputEvent> events;
    while (auto event = input.next(when)) {
        if (auto* key = std::get_if<screen::KeyEvent>(&*event)) {
            Check(key->character <= 0x10FFFF);
            Check(key->virtualKey != 0 || key->character != 0);
            Check(key->virtualKey < 256);
        }
        if (auto* mouse = std::get_if<screen::MouseEvent>(&*event))
            Check(mouse->x >= 0 && mouse->y >= 0);
        events.push_back(*event);
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int64_t late = 1'000'000;

    screen::TerminalInput whole;
    whole.feed(bytes, 0);
    std::vector<screen::InputEvent> atOnce = Drain(whole, 0);
    std::vector<screen::InputEvent> rest = Drain(whole, late);
    atOnce.insert(atOnce.end(), rest.begin(), rest.end());
    Check(whole.msUntilDue(late) == -1);

    screen::TerminalInput pieces;
    std::vector<screen::InputEvent> byByte;
    for (char byte : bytes) {
        pieces.feed(std::string_view(&byte, 1), 0);
        std::vector<screen::InputEvent> got = Drain(pieces, 0);
        byByte.insert(byByte.end(), got.begin(), got.end());
    }
    rest = Drain(pieces, late);
    byByte.insert(byByte.end(), rest.begin(), rest.end());
    Check(atOnce == byByte);

    // Reads far apart in time: each is decided on its own, and still nothing is held at the end.
    screen::TerminalInput slow;
    int64_t when = 0;
    for (size_t at = 0; at < size; at += 3) {
        slow.feed(bytes.substr(at, 3), when);
        Drain(slow, when);
        when += data[at] % 64;
    }
    Drain(slow, when + late);
    Check(slow.msUntilDue(when + late) == -1);
    return 0;
}
