// Work done by another process, for tests of what a kill or another user does to it: a forked
// child that runs a function and ends with its result, killed on purpose once it has written a
// given number of bytes, or run as the unprivileged user nobody. Every wait is bounded, so a
// child that hangs fails the test instead of holding it.
#pragma once

#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace child_process {

// What became of a child.
struct Outcome {
    bool killed = false; // ended by the kill the test asked for, before it ended by itself
    int exitCode = -1;   // its result when it ended by itself; -1 when killed or stuck
};

// Forks; the child runs `work` and exits with its result, never returning into the test.
pid_t Start(const std::function<int()>& work);

// The bytes a child has written so far (the host's count of its writes), or -1 when it has
// ended or the host keeps no such count.
int64_t BytesWritten(pid_t pid);
// Whether the host counts the bytes its processes write.
bool CanCountWrites();

// Waits for a child to end, at most `seconds`; a child still running then is killed and the
// outcome says it was stuck (exitCode -1, killed false).
Outcome Wait(pid_t pid, int seconds = 60);

// Runs `work` in a child and kills it (SIGKILL) as soon as it has written `bytes`, or after
// `moreLooks` further looks at it once it has, so that kills also fall between its writes.
// A child that ends first is waited for; one that neither writes nor ends within the bound is
// killed and reported stuck.
Outcome KillAfterWriting(const std::function<int()>& work, int64_t bytes, int moreLooks = 0,
                         int seconds = 60);

// A child that does some work, says it is ready, and then keeps what it holds (open files,
// locks) until it is killed: at the latest when this goes, so that a test that stops early
// leaves no process behind.
class Running {
  public:
    using Work = std::function<void(const std::function<void()>& ready)>;
    // Starts `work` and waits, at most `seconds`, until it calls `ready`.
    explicit Running(const Work& work, int seconds = 60);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Whether the child said it was ready.
    bool ready() const { return ready_; }
    // Kills the child (SIGKILL) and waits for it.
    Outcome Kill();

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Runs `work` in a child as the user and group nobody (65534), without supplementary groups:
// the test's process may be the superuser, which no permission stops. The child's result, or
// -1 when it could not drop its rights or did not end.
int RunAsNobody(const std::function<int()>& work, int seconds = 60);

constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

} // namespace child_process
