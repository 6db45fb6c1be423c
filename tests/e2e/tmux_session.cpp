/*
 * Drives a program inside a private tmux server by running the tmux client anew for each
 * operation, so a keystroke, a resize or a capture is a fork, an exec and a wait through Run.
 * Between calls the object keeps just the socket name that leads each command to its own server,
 * and the socket path to remove at the end. What the program did is learned by polling the pane's
 * text, so callers alternate between sending and waiting. Even the exit status is read off the
 * screen, from the line the wrapping shell prints.
 */
#include "tmux_session.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

RunResult Run(const std::vector<std::string>& argv, bool collect) {
    RunResult result;
    int out[2];
    // Close-on-exec takes both pipe ends away from the program, while the dup2 copies on
    // descriptors 1 and 2 do not inherit the flag and stay open. When no pipe can be made,
    // exitCode keeps its default of -1.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(collect ? out[1] : null, STDOUT_FILENO);
        ::dup2(collect ? out[1] : null, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        // execvp finds the end of the list by this null pointer. If it cannot start the program,
        // the child leaves with 127, which is how available() sees that tmux is not there.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    // End of file comes once the last copy of the write end is closed, hence the parent's close
    // above. Reading before waitpid keeps a child that writes more than the pipe holds from
    // blocking for ever.
    for (;;) {
        ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.output.append(buffer, size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal is folded in as shells do it: SIGTERM, 15, gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

bool TmuxSession::available() {
    return Run({"tmux", "-V"}).exitCode == 0;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, int width, int height) {
    // The process id separates test processes running at once, the counter the sessions within
    // one: the first two in process 4321 end in 4321-0 and 4321-1.
    static std::atomic<int> counter{0};
    socket_ = "quorvel-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // A terminal type that every tmux knows; a shell that says how the program ended.
    std::vector<std::string> arguments = {
        "start-server", ";", "set-option", "-g", "default-terminal", "tmux-256color", ";"};
    // The last "sh" fills $0, so the command appended below becomes "$@" and runs with its
    // arguments intact, without quoting. The sleep keeps the pane alive so that the exit line can
    // still be captured.
    std::vector<std::string> session = {"new-session",
                                        "-d",
                                        "-s",
                                        "e2e",
                                        "-x",
                                        std::to_string(width),
                                        "-y",
                                        std::to_string(height),
                                        "sh",
                                        "-c",
                                        "\"$@\"; echo \"[exit $?]\"; exec sleep 120",
                                        "sh"};
    arguments.insert(arguments.end(), session.begin(), session.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    tmux(arguments, false);
    socketPath_ = pane("#{socket_path}");
}

TmuxSession::~TmuxSession() {
    tmux({"kill-server"}, false);
    // The server leaves its socket behind.
    if (!socketPath_.empty())
        ::unlink(socketPath_.c_str());
}

RunResult TmuxSession::tmux(std::vector<std::string> arguments, bool collect) const {
    // The empty configuration keeps the user's own tmux settings from changing what the tests see.
    arguments.insert(arguments.begin(), {"tmux", "-f", "/dev/null", "-L", socket_});
    return Run(arguments, collect);
}

std::string TmuxSession::capture(bool escapes) const {
    if (escapes)
        return tmux({"capture-pane", "-p", "-e", "-t", "e2e"}).output;
    return tmux({"capture-pane", "-p", "-t", "e2e"}).output;
}

std::vector<std::string> TmuxSession::lines() const {
    std::vector<std::string> result;
    std::istringstream in(capture());
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

void TmuxSession::keys(const std::vector<std::string>& names) const {
    std::vector<std::string> arguments = {"send-keys", "-t", "e2e"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    tmux(arguments);
}

void TmuxSession::bytes(std::string_view raw) const {
    std::vector<std::string> arguments = {"send-keys", "-t", "e2e", "-H"};
    // Unsigned, because a negative char would be widened with its sign: 0xE9 must print as e9, not
    // as ffffffe9 cut to fff by the buffer.
    for (unsigned char byte : raw) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        arguments.push_back(hex);
    }
    tmux(arguments);
}

void TmuxSession::click(int x, int y) const {
    // Reports count cells from 1, so click(9, 4) sends 10;5, first with M for the press, then with
    // m for the release.
    std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
    bytes("\x1b[<0;" + at + "M");
    bytes("\x1b[<0;" + at + "m");
}

bool TmuxSession::clickOn(std::string_view text, int offset, int timeoutMs) const {
    if (!waitFor(text, timeoutMs))
        return false;
    // This is a fresh capture, so the text may have gone since waitFor saw it.
    auto at = find(text);
    if (!at)
        return false;
    click(at->first + offset, at->second);
    return true;
}

std::optional<std::pair<int, int>> TmuxSession::find(std::string_view text) const {
    std::vector<std::string> rows = lines();
    for (size_t y = 0; y < rows.size(); ++y) {
        size_t at = rows[y].find(text);
        if (at == std::string::npos)
            continue;
        // Columns are characters, not bytes: count the lead bytes before the match.
        int x = 0;
        // UTF-8 continuation bytes are 10xxxxxx and add nothing. In "│OK" the bar takes three
        // bytes, so "OK" is found at byte 3 but column 1.
        for (size_t i = 0; i < at; ++i)
            x += (static_cast<unsigned char>(rows[y][i]) & 0xC0) != 0x80;
        return std::make_pair(x, int(y));
    }
    return std::nullopt;
}

void TmuxSession::resize(int width, int height) const {
    tmux({"resize-window", "-t", "e2e", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::pane(const std::string& format) const {
    std::string out = tmux({"display-message", "-p", "-t", "e2e", format}).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The pane's own process is the shell, and the program is its first child. With no child listed,
// pid stays 0.
int TmuxSession::programPid() const {
    std::string shell = pane("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    int pid = 0;
    children >> pid;
    return pid;
}

std::optional<int> TmuxSession::exitStatus(int timeoutMs) const {
    std::optional<int> status;
    waitUntil(
        [&](const std::string& shown) {
            size_t at = shown.find("[exit ");
            if (at != std::string::npos)
                status = std::atoi(shown.c_str() + at + 6);
            // The wait's own result can be ignored, since an empty status already says that time
            // ran out.
            return status.has_value();
        },
        timeoutMs);
    return status;
}

bool TmuxSession::waitFor(std::string_view text, int timeoutMs) const {
    return waitUntil(
        [text](const std::string& shown) { return shown.find(text) != std::string::npos; },
        timeoutMs);
}

bool TmuxSession::waitUntil(const std::function<bool(const std::string&)>& shown,
                            int timeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looking before checking the clock gives even a timeout of 0 one look, which
        // exitStatus(0) relies on to ask whether the program has ended yet.
        if (shown(capture()))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace e2e
