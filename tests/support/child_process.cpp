// Forked children for tests.
#include "child_process.h"

#include "platformhooks.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace child_process {

namespace {

using Clock = std::chrono::steady_clock;

Outcome OutcomeOf(int status, bool killedOnPurpose) {
    Outcome outcome;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        outcome.killed = killedOnPurpose;
    return outcome;
}

// Kills a child and waits for it: killed on purpose, or as one that was stuck.
Outcome Stop(pid_t pid, bool onPurpose) {
    if (pid <= 0)
        return Outcome();
    int status = 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (onPurpose)
        return OutcomeOf(status, true);
    Outcome stuck;
    stuck.stuck = true;
    return stuck;
}

// What a child that drops its rights says before it runs its work, through a pipe of its own,
// so that no result of the work is taken for one of these.
enum class Dropped : char { Yes, CannotGiveAway, CannotDrop, RightsKept };

int GiveAway(const char* path, const struct stat*, int, FTW*) {
    return lchown(path, NobodyUser, NobodyGroup) == 0 ? 0 : 1;
}

// A file that nobody but the superuser may open; empty when none can be made.
std::string MakeProbe() {
    std::string path = (std::filesystem::temp_directory_path() / "quorvel-rights-XXXXXX").string();
    int fd = mkstemp(path.data());
    if (fd < 0)
        return "";
    bool closed = fchmod(fd, 0) == 0;
    close(fd);
    if (!closed)
        unlink(path.c_str());
    return closed ? path : "";
}

// A process that still opens the probe has kept rights that permission bits do not stop.
bool RightsStillKept(const std::string& probe) {
    int fd = open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    return fd >= 0 || errno != EACCES;
}

Dropped DropRights(const std::string& giveAway, const std::string& probe) {
    if (geteuid() == 0) {
        if (!giveAway.empty() && nftw(giveAway.c_str(), GiveAway, 16, FTW_PHYS) != 0)
            return Dropped::CannotGiveAway;
        if (setgroups(0, nullptr) != 0 || setgid(NobodyGroup) != 0 || setuid(NobodyUser) != 0)
            return Dropped::CannotDrop;
    }
    return RightsStillKept(probe) ? Dropped::RightsKept : Dropped::Yes;
}

} // namespace

pid_t Start(const std::function<int()>& work) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    return pid;
}

int64_t BytesWritten(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/io";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return -1;
    char line[128];
    int64_t written = -1;
    while (std::fgets(line, sizeof line, file)) {
        long long value = 0;
        if (std::sscanf(line, "wchar: %lld", &value) == 1) {
            written = value;
            break;
        }
    }
    std::fclose(file);
    return written;
}

int Run(const std::function<int()>& work, int seconds) {
    return Wait(Start(work), seconds).exitCode;
}

bool CanCountWrites() {
    return BytesWritten(getpid()) >= 0;
}

// The one wait of every child: until it ends, until `between` (called between the looks at it)
// says to kill it, or until `seconds` have passed and it counts as stuck. Without `between` the
// looks are a little apart.
Outcome WaitWatching(pid_t pid, int seconds, const std::function<bool()>& between) {
    if (pid <= 0)
        return Outcome();
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return OutcomeOf(status, false);
        if (between && between())
            return Stop(pid, true);
        if (Clock::now() > deadline)
            return Stop(pid, false);
        if (!between)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

Outcome Wait(pid_t pid, int seconds) {
    return WaitWatching(pid, seconds, nullptr);
}

Findings RunAndReport(const std::function<std::string()>& body, int seconds) {
    Findings findings;
    int report[2];
    if (pipe(report) != 0) {
        findings.failure = std::string("no pipe: ") + std::strerror(errno);
        return findings;
    }
    pid_t pid = Start([&] {
        close(report[0]);
        std::string failure = body();
        ssize_t ignored = write(report[1], failure.data(), failure.size());
        (void)ignored;
        return 0;
    });
    close(report[1]);
    Outcome outcome = Wait(pid, seconds);
    if (outcome.stuck) {
        close(report[0]);
        findings.failure = "still running after " + std::to_string(seconds) + " s";
        return findings;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        findings.failure.append(buffer, size_t(got));
    close(report[0]);
    findings.ended = true;
    if (outcome.exitCode != 0)
        findings.failure += " (the child did not end normally)";
    return findings;
}

Outcome KillAfterWriting(const std::function<int()>& work, int64_t bytes, int moreLooks,
                         int seconds) {
    // The child yields to the test's looks at it on a busy machine, so that they keep up.
    pid_t pid = Start([&work] {
        setpriority(PRIO_PROCESS, 0, 19);
        return work();
    });
    int looksLeft = moreLooks;
    return WaitWatching(pid, seconds, [pid, bytes, &looksLeft] {
        return BytesWritten(pid) >= bytes && looksLeft-- <= 0;
    });
}

Running::Running(const Work& work, int seconds) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = Start([&work, fds] {
        close(fds[0]);
        work([fds] {
            char byte = 1;
            if (write(fds[1], &byte, 1) != 1)
                _exit(1);
        });
        for (;;)
            pause();
        return 0;
    });
    close(fds[1]);
    pollfd wait = {fds[0], POLLIN, 0};
    char byte = 0;
    ready_ = poll(&wait, 1, seconds * 1000) == 1 && read(fds[0], &byte, 1) == 1;
    close(fds[0]);
}

Running::~Running() {
    Kill();
}

Outcome Running::Kill() {
    Outcome outcome = Stop(pid_, true);
    pid_ = -1;
    return outcome;
}

Unprivileged AsNobody(const std::function<int()>& work, const std::string& giveAway, int seconds) {
    Unprivileged result;
    std::string probe = MakeProbe();
    int fds[2];
    if (probe.empty() || pipe(fds) != 0) {
        if (!probe.empty())
            unlink(probe.c_str());
        result.why = "no file could be made to try the child's rights with";
        return result;
    }
    pid_t pid = Start([&] {
        close(fds[0]);
        char said = char(DropRights(giveAway, probe));
        if (write(fds[1], &said, 1) != 1 || said != char(Dropped::Yes))
            return 0;
        PlatformReset();
        return work();
    });
    close(fds[1]);
    Outcome outcome = Wait(pid, seconds);
    char said = -1;
    if (read(fds[0], &said, 1) != 1)
        said = -1;
    close(fds[0]);
    unlink(probe.c_str());
    switch (said) {
    case char(Dropped::Yes):
        result.ran = outcome.exitCode >= 0;
        result.status = outcome.exitCode;
        if (!result.ran)
            result.why = "the unprivileged child did not end by itself";
        break;
    case char(Dropped::CannotGiveAway):
        result.why = "the tests may not hand files to nobody here";
        break;
    case char(Dropped::CannotDrop):
        result.why = "the tests may not become nobody here";
        break;
    case char(Dropped::RightsKept):
        result.why = "the unprivileged child still opens files without permission here";
        break;
    default:
        result.why = "the child ended before it could drop its rights";
    }
    return result;
}

} // namespace child_process
