// Small looks at the host side of a temporary drive: what a directory holds, a file's time and
// its write bit.
#pragma once

#include "host_file.h"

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
