// The cases of the full-path rule, one table for the library's ExpandPath and for the program's
// own copy of the rule, so that the two cannot drift apart. The cases are written for the drives
// that EnterFullPathDrives sets up: C: current, in C:\WIN\SYSTEM, and D: in D:\DATA.
#pragma once

#include <string>
#include <vector>

class TempDrives;

struct FullPathCase {
    std::string path;
    std::string full;
};

// Makes C:\WIN\SYSTEM and D:\DATA and the current directories of their drives, C: the current
// drive; false when the disk layer refuses.
bool EnterFullPathDrives(TempDrives& drives);

const std::vector<FullPathCase>& FullPathCases();
