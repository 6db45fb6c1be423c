// Small looks at the host side of a temporary drive: what a directory holds, a file's time and
// its write bit.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// The names in a host directory, sorted.
inline std::vector<std::string> HostEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A local time on an even second, which the packed DOS form holds exactly.
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

inline void SetHostTime(const std::string& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline time_t HostTime(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mtime;
}

// Read-only on this system is the absence of the owner's write bit.
inline void MakeReadOnly(const std::string& path) {
    chmod(path.c_str(), 0444);
}

inline bool IsReadOnly(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return (info.st_mode & S_IWUSR) == 0;
}
