// Temporary drives for the fuzz targets that work on real files: a fresh QUORVEL_HOME whose
// dosdevices map each letter given to a fresh directory <base>/<letter>, in a RAM filesystem
// where there is one (these targets write at every input), with the directories named made below
// the base. The host working directory becomes the root of c:. Everything is removed when the
// process ends. And the host files such a target writes and reads back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Returns the base directory.
inline std::string MakeFuzzDrives(std::initializer_list<const char*> directories,
                                  const char* letters = "cd") {
    struct stat st;
    std::string pattern =
        stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
            ? "/dev/shm/quorvel-fuzz-XXXXXX"
            : "/tmp/quorvel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    static std::string base;
    base = pattern;
    mkdir((base + "/home").c_str(), 0755);
    mkdir((base + "/home/dosdevices").c_str(), 0755);
    for (const char* letter = letters; *letter; ++letter) {
        std::string root = base + "/" + *letter;
        mkdir(root.c_str(), 0755);
        symlink(root.c_str(), (base + "/home/dosdevices/" + *letter + ":").c_str());
    }
    for (const char* directory : directories)
        mkdir((base + directory).c_str(), 0755);
    setenv("QUORVEL_HOME", (base + "/home").c_str(), 1);
    if (chdir((base + "/c").c_str()) != 0)
        std::abort();
    std::atexit([] {
        nftw(
            base.c_str(),
            [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    });
    return base;
}

// Writes a host file whole; aborts when it cannot.
inline void WriteFuzzFile(const std::string& path, std::string_view content) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, content.data(), content.size()) != ssize_t(content.size()))
        std::abort();
    close(fd);
}

inline std::string ReadFuzzFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::string content;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size_t(got));
    close(fd);
    return content;
}
