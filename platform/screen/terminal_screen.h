// The screen of a real terminal, through ncursesw: the only part of the platform that talks to
// the terminal. Output goes through ncurses (UTF-8, the sixteen colours as pairs made when first
// used); input is read as bytes from the terminal and decoded by TerminalInput, mouse reports
// included, so the same decoding is tested without a terminal.
//
// Signals: a change of the terminal's size (SIGWINCH) becomes a ResizeEvent; SIGTERM and SIGHUP
// become an EndSessionEvent. The handlers only raise a flag and wake the wait; nextEvent reads the
// flags. Only one terminal screen exists at a time.
#pragma once

#include "screen/screen.h"

#include <memory>

namespace screen {

class TerminalScreen : public Screen {
  public:
    // Takes over the terminal of stdin and stdout. Null when they are not a terminal, when the
    // terminal type is unknown, or when a terminal screen is already open.
    static std::unique_ptr<TerminalScreen> open();
    // Gives the terminal back as it was found.
    ~TerminalScreen() override;

    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    int width() const override;
    int height() const override;
    void present(const CellGrid& picture) override;
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    bool closed() const override;
    void bell() override;
    void setBusy(bool busy) override;
    void suspend() override;
    void resume() override;

    struct State;

  private:
    explicit TerminalScreen(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace screen
