// Host files as a test reads and copies them, outside the disk layer under test.
#pragma once

#include <string>
#include <sys/types.h>

// The whole content of a host file; empty when it cannot be opened (then *found is false).
std::string ReadHostFile(const std::string& path, bool* found = nullptr);
// Writes a copy of a host file with the given permission bits; false when it cannot.
bool CopyHostFile(const std::string& from, const std::string& to, mode_t mode);
