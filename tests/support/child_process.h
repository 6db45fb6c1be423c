// Work done by another process, for tests of what another program, a kill or another user does
// to the platform: a forked child that runs a function and ends with its result, one that makes
// calls that might block and says what it found wrong, one killed on purpose once it has written
// a given number of bytes, one that holds what it has until it is killed, and one that first
// drops to the unprivileged user nobody, so that permission bits bite even when the tests run as
// root. All of them start with Start and end through one bounded wait, so a child that hangs
// fails the test instead of holding it. A child works on the host only: the platform it shares
// with the test until it starts afresh is not for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace child_process {

// What became of a child.
struct Outcome {
    bool killed = false; // ended by the kill the test asked for, before it ended by itself
    bool stuck = false;  // still running at the bound, and killed then
    int exitCode = -1;   // its result when it ended by itself; -1 when killed, stuck or signalled
};

// Forks; the child runs `work` and exits with its result, never returning into the test.
pid_t Start(const std::function<int()>& work);

// Waits for a child to end, at most `seconds`; a child still running then is killed and the
// outcome says it was stuck.
Outcome Wait(pid_t pid, int seconds = 60);
// The same wait, with `between` called between the looks at the child (and no pause of its
// own, so that `between` sets the pace): a child for which it answers true is killed on purpose.
Outcome WaitWatching(pid_t pid, int seconds, const std::function<bool()>& between);

// Runs `work` in a child and waits for it: its result, or -1 when it did not end by itself
// within `seconds`.
int Run(const std::function<int()>& work, int seconds = 60);

// What a child that looked for faults found.
struct Findings {
    bool ended = false;  // false: still running at the bound, and killed then
    std::string failure; // what the child found wrong; empty when all was well
};
// Runs `body`, calls that might block, in a child that ends as soon as it returns what it found
// wrong (the empty text when all was well).
Findings RunAndReport(const std::function<std::string()>& body, int seconds = 60);

// The bytes a child has written so far (the host's count of its writes), or -1 when it has
// ended or the host keeps no such count.
int64_t BytesWritten(pid_t pid);
// Whether the host counts the bytes its processes write.
bool CanCountWrites();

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

// The user and group nobody.
constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

// What a child that dropped its rights gave back.
struct Unprivileged {
    bool ran = false; // false: the work did not run, or did not end by itself; see `why`
    int status = -1;  // the result of `work`
    std::string why;  // for the test's skip
};

// Runs `work` in a child without the rights of the superuser: when the tests run as root, the
// child first hands the tree at `giveAway` (when one is named) to nobody, then becomes nobody,
// without supplementary groups; otherwise it stays the unprivileged user it is. It then starts
// the platform afresh. A child that can still open a file without permission (the host lets it
// keep its rights) does not run `work`, nor does one that cannot drop them; `why` says which.
Unprivileged AsNobody(const std::function<int()>& work, const std::string& giveAway = {},
                      int seconds = 60);

} // namespace child_process
