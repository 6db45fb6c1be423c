// Forked children for tests.
#include "child_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace child_process {

namespace {

using Clock = std::chrono::steady_clock;

bool Ended(pid_t pid, int* status) {
    return waitpid(pid, status, WNOHANG) == pid;
}

Outcome OutcomeOf(int status, bool killedOnPurpose) {
    Outcome outcome;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        outcome.killed = killedOnPurpose;
    return outcome;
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

bool CanCountWrites() {
    return BytesWritten(getpid()) >= 0;
}

Outcome Wait(pid_t pid, int seconds) {
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (!Ended(pid, &status)) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Outcome();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return OutcomeOf(status, false);
}

Outcome KillAfterWriting(const std::function<int()>& work, int64_t bytes, int moreLooks,
                         int seconds) {
    // The child yields to the test's looks at it on a busy machine, so that they keep up.
    pid_t pid = Start([&work] {
        setpriority(PRIO_PROCESS, 0, 19);
        return work();
    });
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    int looksLeft = moreLooks;
    for (;;) {
        if (Ended(pid, &status))
            return OutcomeOf(status, false);
        int64_t written = BytesWritten(pid);
        if (written >= bytes && looksLeft-- <= 0)
            break;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Outcome();
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return OutcomeOf(status, true);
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
    if (pid_ < 0)
        return Outcome();
    int status = 0;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return OutcomeOf(status, true);
}

int RunAsNobody(const std::function<int()>& work, int seconds) {
    pid_t pid = Start([&work] {
        if (setgroups(0, nullptr) != 0 || setgid(NobodyGroup) != 0 || setuid(NobodyUser) != 0)
            return 255;
        return work();
    });
    Outcome outcome = Wait(pid, seconds);
    return outcome.exitCode == 255 ? -1 : outcome.exitCode;
}

} // namespace child_process
