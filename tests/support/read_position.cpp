/*
 * Compares the descriptor links of a process in /proc with a host file and takes the offset of the
 * first match from its fdinfo entry.
 */
#include "read_position.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

long long ReadPosition(pid_t pid, const std::string& hostPath) {
    char real[PATH_MAX];
    // The links in /proc hold resolved paths, so the path given must be resolved before they are
    // compared.
    if (!realpath(hostPath.c_str(), real))
        return -1;
    std::string process = "/proc/" + std::to_string(pid);
    DIR* fds = opendir((process + "/fd").c_str());
    if (!fds)
        return -1;
    long long position = -1;
    while (dirent* d = readdir(fds)) {
        char target[PATH_MAX];
        std::string link = process + "/fd/" + d->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        // The entries "." and ".." drop out here as well, since readlink fails on a directory.
        if (n <= 0 || std::string(target, size_t(n)) != real)
            continue;
        // The first line: "pos:" and the offset.
        std::ifstream info(process + "/fdinfo/" + d->d_name);
        std::string key;
        info >> key >> position;
        break;
    }
    closedir(fds);
    return position;
}
