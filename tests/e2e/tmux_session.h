// A program run in a terminal of its own: a detached tmux session on a private server, driven
// with send-keys and read with capture-pane. The server goes with the session object. The pane
// runs a shell that starts the program and, once it has ended, prints its exit status on the
// terminal it gave back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a program (no shell) and collects what it writes to stdout and stderr; stdin is
// /dev/null. Without `collect`, its output goes to /dev/null too: a program that leaves a daemon
// behind (the tmux server) would otherwise hold the pipe open for ever.
RunResult Run(const std::vector<std::string>& argv, bool collect = true);

class TmuxSession {
  public:
    static bool available();

    TmuxSession(const std::vector<std::string>& command, int width, int height);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The pane as text, one line per row, trailing blanks dropped; with `escapes`, the colours
    // and attributes as escape sequences too.
    std::string capture(bool escapes = false) const;
    std::vector<std::string> lines() const;
    // Keys by tmux's names ("a", "F5", "M-c", "Escape", "BTab").
    void keys(const std::vector<std::string>& names) const;
    // Bytes as the terminal would send them (a mouse report, say).
    void bytes(std::string_view raw) const;
    // A left click at a cell (0-based), as a terminal reports it in the SGR form.
    void click(int x, int y) const;
    // The cell where `text` first appears on the pane, reading rows top to bottom.
    std::optional<std::pair<int, int>> find(std::string_view text) const;
    // Waits for `text` and clicks its first cell, or the one `offset` cells on; false when it
    // never appeared.
    bool clickOn(std::string_view text, int offset = 0, int timeoutMs = 10000) const;
    void resize(int width, int height) const;
    // A format of the pane, as `display-message -p` prints it ("#{pane_pid}").
    std::string pane(const std::string& format) const;
    // The program's process.
    int programPid() const;
    // The program's exit status once it has ended; nothing when it has not ended within
    // timeoutMs.
    std::optional<int> exitStatus(int timeoutMs = 10000) const;

    // Waits until the pane shows `text`, for at most timeoutMs; false when it never did.
    bool waitFor(std::string_view text, int timeoutMs = 10000) const;
    bool waitUntil(const std::function<bool(const std::string&)>& shown,
                   int timeoutMs = 10000) const;

  private:
    RunResult tmux(std::vector<std::string> arguments, bool collect = true) const;
    std::string socket_;
    std::string socketPath_;
};

} // namespace e2e
