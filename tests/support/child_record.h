// What the recording child (tests/platform/kernel/record_child.cpp) wrote into its log: where it
// ran and what it was given, one "key=value" line each. The log appears whole (written aside,
// then renamed), so a record is never read half written.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ChildRecord {
    bool ran = false;                         // a log was there, and not empty
    std::map<std::string, std::string> facts; // cwd, argv0, stdin, pid, sid
    std::vector<std::string> args;            // in order
};

// The record in the log as it stands now.
ChildRecord ReadChildRecord(const std::string& log);
// The record once the log is there, waiting at most `seconds` for it: a child that was not
// waited for writes it in its own time.
ChildRecord AwaitChildRecord(const std::string& log, int seconds = 10);
