// Host child processes for WinExec: a program file run with its arguments, never through a
// shell. Everything the child needs is prepared before the fork; between fork and exec the
// child only makes system calls, since other threads of the platform may hold locks.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kernel {

struct ChildCommand {
    std::string program;                // host path of the file to run; also its argv[0]
    std::vector<std::string> arguments; // argv[1] on
    std::string directory;              // host directory it starts in
};

// Why a child did not start: the step that failed and its errno (0: it started).
struct StartFailure {
    enum Step { None, Fork, Directory, Exec } step = None;
    int error = 0;
    explicit operator bool() const { return step != None; }
};

// Runs the command on this terminal and waits until it has ended. Keyboard interrupts go to the
// child alone while it runs. Reports no failure once the program ran, whatever its exit status;
// *pid is the child's process id.
StartFailure RunChildAndWait(const ChildCommand& command, pid_t* pid);

// Starts the command detached: in a session of its own, with /dev/null for its standard input
// and output, and not waited for. Returns as soon as the program has started, or failed to.
// Nothing is left for this process to reap: the program runs as a grandchild whose parent has
// already been collected. *pid is the program's process id.
StartFailure StartDetachedChild(const ChildCommand& command, pid_t* pid);

} // namespace kernel
