// Host tools for tests, through fork and exec.
#include "host_tools.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace host_tools {

int Run(const std::vector<std::string>& args, std::string* output, int seconds) {
    if (args.empty())
        return -1;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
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
        _exit(127);
    }
    close(pipeFds[1]);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool open = true;
    // A tool that goes into the background (fusefat) may leave a child holding the pipe: the
    // tool's own end is what is waited for, and the pipe read only while it has something.
    int status = 0;
    bool ended = false;
    while (!ended) {
        if (open) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buffer[4096];
                ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
                if (n > 0)
                    text.append(buffer, size_t(n));
                else if (n == 0 || errno != EINTR)
                    open = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(pipeFds[0]);
            if (output)
                *output = text + "\n(still running after the bound; killed)";
            return -1;
        }
    }
    // What the tool wrote just before it ended.
    for (bool more = open; more;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        more = poll(&p, 1, 0) > 0;
        char buffer[4096];
        ssize_t n = more ? read(pipeFds[0], buffer, sizeof buffer) : 0;
        if (n > 0)
            text.append(buffer, size_t(n));
        else
            more = false;
    }
    close(pipeFds[0]);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
