// Calls that might block, made where a hang fails the test instead of stopping the suite: in a
// forked child that is killed when it does not end in time. And the special files that such
// calls must never block on.
#pragma once

#include <functional>
#include <string>

struct ChildOutcome {
    bool ended = false;  // false: the child was still running at the bound and was killed
    std::string failure; // what the child found wrong; empty when all was well
};

// Runs `body` in a child process, which ends as soon as it returns. `body` returns what it
// found wrong, or the empty text.
ChildOutcome RunInChildWithin(int seconds, const std::function<std::string()>& body);

enum class SpecialFile { Pipe, Socket };

// Makes a named pipe, or a listening socket's name, at `path`. False when the host cannot.
bool MakeSpecialFile(SpecialFile kind, const std::string& path);
const char* SpecialFileName(SpecialFile kind);
