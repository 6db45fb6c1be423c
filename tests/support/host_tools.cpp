// Host tools for tests, through fork and exec.
#include "host_tools.h"

#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace host_tools {

namespace {

// Reads what the pipe holds, waiting for it at most `milliseconds`: whether anything came.
// *open goes false once the pipe is closed.
bool TakeWaiting(int fd, std::string* text, int milliseconds, bool* open) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0)
        return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text->append(buffer, size_t(n));
        return true;
    }
    if (n == 0 || errno != EINTR)
        *open = false;
    return false;
}

} // namespace

int Run(const std::vector<std::string>& args, std::string* output, int seconds) {
    if (args.empty())
        return -1;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = child_process::Start([&] {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, 0);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        return 127;
    });
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    // A tool that goes into the background (fusefat) may leave a child holding the pipe: the
    // tool's own end is what is waited for, and the pipe read only while it has something.
    std::string text;
    bool open = true;
    child_process::Outcome outcome = child_process::WaitWatching(pid, seconds, [&] {
        if (open)
            TakeWaiting(pipeFds[0], &text, 20, &open);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    });
    // What the tool wrote just before it ended.
    while (!outcome.stuck && open && TakeWaiting(pipeFds[0], &text, 0, &open)) {
    }
    close(pipeFds[0]);
    if (output)
        *output = outcome.stuck ? text + "\n(still running after the bound; killed)" : text;
    return outcome.exitCode;
}

bool Available(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t colon = dirs.find(':', at);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string candidate = dirs.substr(at, colon - at) + "/" + tool;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        at = colon + 1;
    }
    for (const char* dir : {"/usr/sbin", "/sbin"})
        if (access((std::string(dir) + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string DiffTrees(const std::string& first, const std::string& second) {
    std::string output;
    int status = Run({"diff", "-r", "--no-dereference", first, second}, &output);
    if (status == 0)
        return "";
    return status == 1 ? output : "diff could not compare the trees: " + output;
}

} // namespace host_tools
