/*
 * Keeps an unowned pointer to the active screen and picks the clock by it.
 */
#include "screen/screen.h"

#include <ctime>

namespace screen {

namespace {

Screen* Active = nullptr;

} // namespace

int64_t Screen::now() const {
    return MonotonicMs();
}

Screen* ActiveScreen() {
    return Active;
}

void SetActiveScreen(Screen* screen) {
    Active = screen;
}

int64_t Now() {
    return Active ? Active->now() : MonotonicMs();
}

int64_t MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds, rounded down: 2 s and 1,999,999 ns give 2001.
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace screen
