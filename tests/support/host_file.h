// Host files as a test reads, writes and copies them, outside the disk layer under test, and the
// special files that the platform must never block on.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The whole content of a host file, opened without blocking (a pipe reads as empty); nothing
// when it cannot be opened, so that a missing file is told from an empty one.
std::optional<std::string> ReadHostFile(const std::string& path);
// Writes a host file whole (its directory must exist), made with `mode` less the umask; throws
// when it cannot, so that the test stops there.
void WriteHostFile(const std::string& path, std::string_view content, mode_t mode = 0644);
// Writes a copy of a host file with exactly the given permission bits, whatever the umask; throws
// when it cannot.
void CopyHostFile(const std::string& from, const std::string& to, mode_t mode);

// A local time (month 1 to 12), on an even second where the packed DOS form is to hold it
// exactly.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

enum class SpecialFile { Pipe, Socket };
// Makes a named pipe, or a listening socket's name, at `path`. False when the host cannot.
bool MakeSpecialFile(SpecialFile kind, const std::string& path);
const char* SpecialFileName(SpecialFile kind);
