// Other programs on the machine, for the tests of what happens when something changes under the
// platform: a child process that does a piece of work and ends, and one that first drops to the
// unprivileged user nobody, so that permission bits bite even when the tests run as root.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs `work` in a forked child and waits for it: the child's exit status, or -1 when it did not
// end by itself. The child works on the host only; the platform it shares with the test until
// it starts afresh is not for it.
int InAnotherProcess(const std::function<int()>& work);

// What a child that dropped to nobody gave back.
struct Unprivileged {
    bool ran = false; // false: the host cannot drop privileges so that they bite; see `why`
    int status = -1;  // the exit status of `work`
    std::string why;
};

// Runs `work` in a forked child that hands the tree at `shared` to nobody, drops to that user
// and starts the platform afresh. A child that can still open a file without permission (the
// host lets it keep its rights) does not run `work`.
Unprivileged AsNobody(const std::string& shared, const std::function<int()>& work);

// The ways another program takes a directory from under a user who has just seen it listed.
enum class Going {
    Removed,     // removed with all it held
    RenamedAway, // renamed to the same name with ".moved" after it, beside itself
    Replaced,    // renamed away as above, and another directory made under its name
};
std::vector<Going> EveryWayOfGoing();
const char* Describe(Going how);
// The directory at `hostDir` goes, in another process. A replacement holds `planted` (names
// relative to it, with their contents; a name ending in "/" is a directory). False when the
// other process could not do it.
bool GoInAnotherProcess(const std::string& hostDir, Going how,
                        const std::map<std::string, std::string>& planted = {});
