// A program on a pseudo-terminal of its own, started as a shell starts a foreground job: a keeper
// process leads the terminal's session and waits for the program, which runs in a process group
// of its own that owns the terminal. So job control acts as it does for a user (SIGTSTP really
// stops the program until SIGCONT), and the test reads every byte the program sends to its
// terminal, escape sequences included. Every wait is bounded; the program and its keeper are
// killed with the object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

class PtySession {
  public:
    // `environment` changes the test's own environment for the program: "NAME=value" sets,
    // "NAME" alone removes.
    PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int width = 80, int height = 24);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // False when the terminal or the processes could not be made.
    bool started() const { return program_ > 0; }
    pid_t pid() const { return program_; }

    // Every byte the program has written to the terminal up to now.
    const std::string& output();
    // Waits until the output from offset `from` on holds `text`; false when it did not come
    // within timeoutMs. *at gets where it begins.
    bool waitFor(std::string_view text, size_t from = 0, int timeoutMs = 10000,
                 size_t* at = nullptr);
    // The terminal's modes as the program's side sees them (echo, line editing...).
    termios modes() const;
    // Types bytes on the terminal's keyboard.
    void type(std::string_view bytes) const;
    // Waits until the program is stopped (job control), or has been continued again.
    bool waitStopped(bool stopped, int timeoutMs = 10000) const;
    // The program's wait status (as waitpid gives it) once it has ended; nothing when it has not
    // ended within timeoutMs.
    std::optional<int> waitStatus(int timeoutMs = 10000);

  private:
    // Reads what has come, waiting at most timeoutMs for something.
    void pump(int timeoutMs);

    int master_ = -1;
    std::string slaveName_;
    int report_ = -1; // the keeper writes the program's wait status here
    pid_t keeper_ = -1;
    pid_t program_ = -1;
    std::string output_;
    std::optional<int> status_;
};
