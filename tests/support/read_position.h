// How far a process has read a file it holds open, from /proc: for tests that must act while a
// copy is part way through its file.
#pragma once

#include <string>
#include <sys/types.h>

// The offset of the first descriptor of `pid` open on the host file; -1 while it has none.
long long ReadPosition(pid_t pid, const std::string& hostPath);
