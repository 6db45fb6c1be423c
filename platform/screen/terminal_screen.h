// The screen of a real terminal, through ncursesw: the only part of the platform that talks to
// the terminal. Output goes through ncurses (UTF-8, the sixteen colours as pairs made when first
// used); input is read as bytes from the terminal and decoded by TerminalInput, mouse reports
// included, so the same decoding is tested without a terminal.
//
// Signals: a change of the terminal's size (SIGWINCH) becomes a ResizeEvent; SIGTERM, SIGHUP and
// SIGINT become an EndSessionEvent. SIGTSTP gives the terminal back as it was found and stops the
// process; once continued (SIGCONT) the screen takes the terminal again and draws it afresh. The
// handlers only raise a flag and wake the wait; nextEvent acts on the flags, so that nothing is
// sent to the terminal in the middle of a picture. (A stop while another program has the
// terminal has nothing to give back, and stops at once.) Whatever else ends the process while
// the screen is up gives the terminal back first (terminal_guard.h). Only one terminal screen
// exists at a time.
#pragma once

#include "screen/screen.h"

#include <memory>
#include <string>

namespace screen {

class TerminalScreen : public Screen {
  public:
    // Takes over the terminal of stdin and stdout. Null, with the reason in *whyNot, when they
    // are not a terminal, when the terminal type is not set or unknown, when the terminal cannot
    // position the cursor (a screen could not be drawn on it), or when a terminal screen is
    // already open.
    static std::unique_ptr<TerminalScreen> open(std::string* whyNot = nullptr);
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
