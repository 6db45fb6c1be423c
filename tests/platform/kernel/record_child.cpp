// The child that the WinExec tests start: it writes down where it runs and what it was given,
// one "key=value" line each, into the file that QUORVEL_CHILD_LOG names. The log appears whole
// (written aside, then renamed), so a test that polls for it never reads half of it.
//
// QUORVEL_CHILD_DELAY_MS: wait this long before writing. QUORVEL_CHILD_INTERRUPT: send SIGINT
// to the parent first. QUORVEL_CHILD_HOLD: stay alive after writing, until killed.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* log = getenv("QUORVEL_CHILD_LOG");
    if (!log)
        return 2;
    if (const char* delay = getenv("QUORVEL_CHILD_DELAY_MS")) {
        long ms = atol(delay);
        timespec pause = {ms / 1000, (ms % 1000) * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (getenv("QUORVEL_CHILD_INTERRUPT"))
        kill(getppid(), SIGINT);

    std::string text;
    char cwd[PATH_MAX];
    text += std::string("cwd=") + (getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
    text += std::string("argv0=") + argv[0] + "\n";
    for (int i = 1; i < argc; ++i)
        text += std::string("arg=") + argv[i] + "\n";
    char target[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/fd/0", target, sizeof target - 1);
    text += std::string("stdin=") + (length > 0 ? std::string(target, size_t(length)) : "?") + "\n";
    text += "pid=" + std::to_string(getpid()) + "\n";
    text += "sid=" + std::to_string(getsid(0)) + "\n";

    std::string aside = std::string(log) + ".part";
    FILE* out = fopen(aside.c_str(), "w");
    if (!out)
        return 2;
    fputs(text.c_str(), out);
    fclose(out);
    rename(aside.c_str(), log);

    if (getenv("QUORVEL_CHILD_HOLD"))
        while (true)
            pause();
    return 0;
}
