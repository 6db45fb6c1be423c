// The host's own tools run from a test (diff, mkfs.vfat, fusefat): without a shell, their
// output caught, and every wait bounded, so that a tool that hangs fails the test rather than
// holding it.
#pragma once

#include <string>
#include <vector>

namespace host_tools {

// Runs `args` (the first found on PATH) and gives its exit code, its standard output and error
// into *output; -1 when it cannot be started, ends by a signal or is still running after
// `seconds` (then it is killed).
int Run(const std::vector<std::string>& args, std::string* output = nullptr, int seconds = 30);

// Whether a tool is on PATH.
bool Available(const std::string& tool);

// What `diff -r --no-dereference` says of two host trees, names, contents and link targets
// included: empty when they are the same; otherwise its report, or why it could not run.
std::string DiffTrees(const std::string& first, const std::string& second);

} // namespace host_tools
