/*
 * Runs a program on a new pseudo-terminal by way of two forks: the constructor forks a keeper, and
 * the keeper forks the program and sends two ints up a pipe, the pid first and the wait status
 * when the program has ended. The constructor takes the first int and waitStatus the second, so
 * the order of reads on report_ matters. What the program prints is gathered by pump in output_,
 * which only grows, so an offset into it stays valid from call to call. Nothing reads the terminal
 * in the background: output, waitFor and waitStatus do it while they run.
 */
#include "pty_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever"; with 0 it looks once and
// returns.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// The changes are applied in order, so of two for the same name the later one wins.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry)
        result.push_back(*entry);
    for (const std::string& change : changes) {
        std::string name = change.substr(0, change.find('='));
        // The name is compared with its '=' included, so a change to "PATH" leaves "PATHEXT=x"
        // alone.
        std::erase_if(result, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    }
    return result;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive them
// unchanged. The closing null is how exec finds the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& each : strings)
        pointers.push_back(each.data());
    pointers.push_back(nullptr);
    return pointers;
}

void WriteInt(int fd, int value) {
    while (::write(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

// Reads one int from the keeper, waiting at most until the deadline.
std::optional<int> ReadInt(int fd, Clock::time_point deadline) {
    pollfd watched{fd, POLLIN, 0};
    while (::poll(&watched, 1, MsLeft(deadline)) < 0 && errno == EINTR) {
    }
    // A timeout leaves revents at 0. A hangup goes on to the read, which gets end of file and so
    // fails the size check below.
    if (!(watched.revents & (POLLIN | POLLHUP)))
        return std::nullopt;
    int value = 0;
    ssize_t got;
    while ((got = ::read(fd, &value, sizeof value)) < 0 && errno == EINTR) {
    }
    if (got != ssize_t(sizeof value))
        return std::nullopt;
    return value;
}

// The keeper: leads the session of the terminal, starts the program as its foreground job,
// reports its pid and, once it has ended, its wait status. Does not return.
[[noreturn]] void Keep(const char* slaveName, char** argv, char** envp, int report) {
    ::setsid();
    int slave = ::open(slaveName, O_RDWR); // the session's controlling terminal from now on
    if (slave < 0)
        ::_exit(127);
    pid_t program = ::fork();
    // tcsetpgrp from a background group raises SIGTTOU, which would stop the child, so it is
    // ignored for that call. It goes back to the default before exec, since an ignored signal
    // stays ignored in the new program.
    if (program == 0) {
        // Into a group of its own, which takes the terminal, as a shell's job does.
        ::signal(SIGTTOU, SIG_IGN);
        ::setpgid(0, 0);
        ::tcsetpgrp(slave, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        // A slave that is itself 0, 1 or 2 must stay open, or the program would lose a standard
        // stream.
        if (slave > STDERR_FILENO)
            ::close(slave);
        ::close(report);
        ::execvpe(argv[0], argv, envp);
        ::_exit(127);
    }
    ::setpgid(program, program);
    // Parent and child both set the group, so it exists before the pid is reported, whichever runs
    // first. A failed fork sends -1 here, and started() stays false.
    WriteInt(report, int(program));
    int status = 0;
    pid_t ended;
    // Without WUNTRACED waitpid passes over a stopped program, so SIGTSTP is not taken for its
    // end.
    do {
        ended = ::waitpid(program, &status, 0);
    } while (ended < 0 && errno == EINTR);
    WriteInt(report, status);
    ::_exit(0);
}

} // namespace

// A step that fails returns early with program_ still -1. The destructor looks at each member by
// itself, so it copes with a half-made session.
PtySession::PtySession(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment, int width, int height) {
    // O_NOCTTY keeps this from becoming the test's own controlling terminal, and O_CLOEXEC closes
    // the master in the program at exec.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return;
    // Set before the fork, so the program finds the right size at its first look.
    winsize size{};
    size.ws_col = static_cast<unsigned short>(width);
    size.ws_row = static_cast<unsigned short>(height);
    ::ioctl(master_, TIOCSWINSZ, &size);
    slaveName_ = ::ptsname(master_);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    // Copies, because exec takes pointers to writable characters. They are the storage behind argp
    // and envp and must live until the fork.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = Environment(environment);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    keeper_ = ::fork();
    if (keeper_ == 0) {
        ::close(pipeFds[0]);
        Keep(slaveName_.c_str(), argp.data(), envp.data(), pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // The test's copy of the write end is closed by now, so a keeper that dies shows here as end
    // of file.
    report_ = pipeFds[0];
    if (keeper_ < 0)
        return;
    if (std::optional<int> pid = ReadInt(report_, Clock::now() + std::chrono::seconds(10)))
        program_ = pid_t(*pid);
}

PtySession::~PtySession() {
    // Once status_ is set the keeper has reaped the program and its pid may belong to another
    // process, so it gets no signal. Otherwise the kill must come before the wait below, as the
    // keeper ends only after its program.
    if (program_ > 0 && !status_)
        ::kill(program_, SIGKILL);
    if (keeper_ > 0) {
        // The keeper goes as soon as its program has.
        int status;
        while (::waitpid(keeper_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (report_ >= 0)
        ::close(report_);
    if (master_ >= 0)
        ::close(master_);
}

// Waits up to timeoutMs for the first bytes, then takes what else is there without waiting.
void PtySession::pump(int timeoutMs) {
    if (master_ < 0)
        return;
    pollfd watched{master_, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&watched, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    // When the program's side is closed, Linux reports a hangup without POLLIN or fails the read
    // with EIO; either ends the loop.
    while (ready > 0 && (watched.revents & POLLIN)) {
        char buffer[4096];
        ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        output_.append(buffer, size_t(got));
        watched.revents = 0;
        ready = ::poll(&watched, 1, 0);
    }
}

const std::string& PtySession::output() {
    pump(0);
    return output_;
}

bool PtySession::waitFor(std::string_view text, size_t from, int timeoutMs, size_t* at) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // An offset past the end counts as not found yet, since the output may still grow to it.
        size_t found = from <= output_.size() ? output_.find(text, from) : std::string::npos;
        if (found != std::string::npos) {
            if (at)
                *at = found;
            return true;
        }
        if (MsLeft(deadline) == 0)
            return false;
        // The text may come in several pieces, so the search is repeated after each pump.
        pump(std::min(MsLeft(deadline), 50));
    }
}

// The modes are all zero when the terminal cannot be opened.
termios PtySession::modes() const {
    termios modes{};
    int slave = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) {
        ::tcgetattr(slave, &modes);
        ::close(slave);
    }
    return modes;
}

void PtySession::type(std::string_view bytes) const {
    if (master_ >= 0) [[maybe_unused]]
        ssize_t written = ::write(master_, bytes.data(), bytes.size());
}

bool PtySession::waitStopped(bool stopped, int timeoutMs) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The state is the letter after the command's name, which is in parentheses.
        std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name may hold parentheses itself, so the last ')' counts: in "12 (a) b) T 1" the
        // state is the T two places after it. When `stopped` is false, another letter will do, a
        // zombie's Z included.
        size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() &&
            (line[close + 2] == 'T') == stopped)
            return true;
        if (MsLeft(deadline) == 0)
            return false;
        ::usleep(10000);
    }
}

// The pipe delivers the status once, so it is kept in status_ for later calls.
std::optional<int> PtySession::waitStatus(int timeoutMs) {
    if (status_ || report_ < 0)
        return status_;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The terminal is read meanwhile, so that a program with much to say is never blocked.
    for (;;) {
        pump(0);
        if (std::optional<int> status =
                ReadInt(report_,
                        Clock::now() + std::chrono::milliseconds(std::min(MsLeft(deadline), 50)))) {
            status_ = status;
            // The program's last output may still lie in the terminal when its status arrives.
            pump(0);
            return status_;
        }
        if (MsLeft(deadline) == 0)
            return std::nullopt;
    }
}
