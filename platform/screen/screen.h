// The drawing and input surface behind the windows: one interface, two backends (the terminal
// through ncurses, and memory for tests). A backend shows a finished picture and hands over raw
// input; turning input into messages for windows is the window manager's work.
#pragma once

#include "screen/cell_grid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace screen {

// A key as the user pressed it. `virtualKey` is the windowing system's VK_ code (letters and
// digits as their upper-case characters); `character` is what the key types (0 for none), in
// Unicode. Alt+letter arrives from terminals as ESC and the letter: the backend joins them. A
// character that no key of the U.S. layout types (an accented letter, say) comes with
// virtualKey 0: it has only its character.
struct KeyEvent {
    uint16_t virtualKey = 0;
    char32_t character = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseButton : uint8_t { Left, Right, Middle, None };
enum class MouseAction : uint8_t { Press, Release, Move, WheelUp, WheelDown };

// A mouse event at a cell. Double clicks are not the backend's affair: the window manager times
// them.
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int x = 0;
    int y = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct ResizeEvent {
    int width = 0;
    int height = 0;
    friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

// The session is ending (SIGTERM, SIGHUP): the windows are asked whether they agree.
struct EndSessionEvent {
    friend bool operator==(const EndSessionEvent&, const EndSessionEvent&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent, EndSessionEvent>;

class Screen {
  public:
    virtual ~Screen() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Shows the picture; a backend sends only what changed since the last one.
    virtual void present(const CellGrid& picture) = 0;
    // The next input event, waiting at most timeoutMs (-1: no limit, 0: do not wait). Nothing
    // when the time ran out, or when the screen is closed (see closed()).
    virtual std::optional<InputEvent> nextEvent(int timeoutMs) = 0;
    // True once no input can ever come again (the terminal went away, a script ran out and was
    // told to close).
    virtual bool closed() const = 0;

    virtual void bell() = 0;
    // The hourglass: a pointer shape where the terminal supports one, and a mark on screen.
    virtual void setBusy(bool busy) = 0;
    // Around a program that takes over the terminal: leave the screen, then come back and redraw.
    virtual void suspend() = 0;
    virtual void resume() = 0;

    // Milliseconds on the screen's clock, which never goes back: the time of the input just
    // taken, for whatever times input (double clicks). The terminal reads the host's monotonic
    // clock; a memory screen keeps a clock of its own that its script advances.
    virtual int64_t now() const;
};

// The one screen of the process. Null until a backend is installed: the program's start installs
// the terminal, a test installs a memory screen.
Screen* ActiveScreen();
void SetActiveScreen(Screen* screen);

// The active screen's clock; the host's monotonic clock while there is no screen.
int64_t Now();
// The host's monotonic clock in milliseconds.
int64_t MonotonicMs();

} // namespace screen
