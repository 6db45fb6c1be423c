// The ways another program takes a directory from under a user who has just seen it listed, done
// in another process, for the tests of what the platform and the program make of it.
#pragma once

#include <map>
#include <string>
#include <vector>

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
