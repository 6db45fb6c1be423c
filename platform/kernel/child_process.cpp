// Starting host programs with fork and execv.
//
// The child tells its parent why exec failed through a pipe that closes by itself on a
// successful exec: an empty read means the program runs.
#include "kernel/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kernel {

namespace {

// A report from a child to its parent: fixed-size records, each written whole.
struct Report {
    enum Kind : int { ForkFailed, DirectoryFailed, ExecFailed, Started } kind;
    int value;
};

struct Argv {
    std::vector<char*> pointers;
    explicit Argv(const ChildCommand& command) {
        pointers.push_back(const_cast<char*>(command.program.c_str()));
        for (const std::string& argument : command.arguments)
            pointers.push_back(const_cast<char*>(argument.c_str()));
        pointers.push_back(nullptr);
    }
};

void WriteReport(int fd, Report report) {
    while (write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// Marks every descriptor from 3 on close-on-exec, so that the child gets its standard three
// and nothing of the platform's (open files, the terminal's other handles).
void CloseOthersOnExec() {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) == 0)
        return;
#endif
    long limit = sysconf(_SC_OPEN_MAX);
    if (limit < 0 || limit > 65536)
        limit = 65536;
    for (int fd = 3; fd < limit; ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// In the child: the classic dispositions and an empty mask, the directory, then the program.
// Does not return.
[[noreturn]] void ExecInChild(const ChildCommand& command, char* const* argv, int reportFd) {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal :
         {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGHUP, SIGTERM})
        sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    CloseOthersOnExec();
    if (chdir(command.directory.c_str()) != 0) {
        WriteReport(reportFd, {Report::DirectoryFailed, errno});
        _exit(127);
    }
    execv(command.program.c_str(), argv);
    WriteReport(reportFd, {Report::ExecFailed, errno});
    _exit(127);
}

// Reads the reports until every writer has gone.
void ReadReports(int fd, StartFailure* failure, pid_t* started) {
    Report report;
    while (true) {
        ssize_t n = read(fd, &report, sizeof report);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(sizeof report))
            break;
        if (report.kind == Report::Started) {
            if (started)
                *started = pid_t(report.value);
        } else {
            failure->error = report.value;
            failure->step = report.kind == Report::ForkFailed        ? StartFailure::Fork
                            : report.kind == Report::DirectoryFailed ? StartFailure::Directory
                                                                     : StartFailure::Exec;
        }
    }
}

pid_t WaitFor(pid_t pid) {
    int status;
    pid_t result;
    do {
        result = waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

StartFailure RunChildAndWait(const ChildCommand& command, pid_t* pid) {
    Argv argv(command);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {StartFailure::Fork, errno};

    // As a shell does for its foreground job: the keyboard's interrupts are the child's.
    struct sigaction ignore = {}, savedInt, savedQuit;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &savedInt);
    sigaction(SIGQUIT, &ignore, &savedQuit);

    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        ExecInChild(command, argv.pointers.data(), pipeFds[1]);
    }
    StartFailure failure;
    if (child < 0)
        failure = {StartFailure::Fork, errno};
    close(pipeFds[1]);
    if (child > 0) {
        ReadReports(pipeFds[0], &failure, nullptr);
        WaitFor(child);
    }
    close(pipeFds[0]);
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
    if (pid)
        *pid = child;
    return failure;
}

StartFailure StartDetachedChild(const ChildCommand& command, pid_t* pid) {
    Argv argv(command);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {StartFailure::Fork, errno};
    pid_t middle = fork();
    if (middle == 0) {
        close(pipeFds[0]);
        setsid();
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2)
                close(null);
        }
        pid_t grandchild = fork();
        if (grandchild == 0)
            ExecInChild(command, argv.pointers.data(), pipeFds[1]);
        if (grandchild < 0)
            WriteReport(pipeFds[1], {Report::ForkFailed, errno});
        else
            WriteReport(pipeFds[1], {Report::Started, int(grandchild)});
        _exit(0);
    }
    StartFailure failure;
    if (middle < 0)
        failure = {StartFailure::Fork, errno};
    close(pipeFds[1]);
    pid_t started = -1;
    if (middle > 0) {
        ReadReports(pipeFds[0], &failure, &started);
        WaitFor(middle);
    }
    close(pipeFds[0]);
    if (pid)
        *pid = started;
    return failure;
}

} // namespace kernel
