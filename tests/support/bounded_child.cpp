// Bounded children and special files for tests.
#include "bounded_child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The child's text comes back through a pipe that is read only after the child has ended. `ended`
// stays false when no pipe could be made or the child was killed at the bound.
ChildOutcome RunInChildWithin(int seconds, const std::function<std::string()>& body) {
    ChildOutcome outcome;
    int report[2];
    if (pipe(report) != 0) {
        outcome.failure = std::string("no pipe: ") + std::strerror(errno);
        return outcome;
    }
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::string failure = body();
        ssize_t ignored = write(report[1], failure.data(), failure.size());
        (void)ignored;
        // _exit skips the exit handlers and stdio buffers the child copied from the test, which
        // would otherwise run or be printed twice.
        _exit(0);
    }
    // The read loop further down ends only when no write end is open, so the parent must give up
    // its own copy first.
    close(report[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // A killed child stays a zombie until it is waited for; this wait may block, as
            // SIGKILL cannot be caught.
            waitpid(child, &status, 0);
            close(report[0]);
            outcome.failure = "still running after " + std::to_string(seconds) + " s";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[4096];
    ssize_t got;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        outcome.failure.append(buffer, size_t(got));
    close(report[0]);
    outcome.ended = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.failure += " (the child did not end normally)";
    return outcome;
}

bool MakeSpecialFile(SpecialFile kind, const std::string& path) {
    if (kind == SpecialFile::Pipe)
        return mkfifo(path.c_str(), 0644) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the closing zero, so a path as long as the array is refused: with
    // 108 bytes, 107 characters still fit.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The name stays on the disk after the socket is closed.
    bool made =
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
    close(fd);
    return made;
}

const char* SpecialFileName(SpecialFile kind) {
    return kind == SpecialFile::Pipe ? "a named pipe" : "a socket";
}
