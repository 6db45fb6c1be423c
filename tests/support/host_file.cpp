// Host files as a test reads and copies them.
#include "host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string ReadHostFile(const std::string& path, bool* found) {
    std::string content;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (found)
        *found = fd >= 0;
    if (fd < 0)
        return content;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size_t(n));
    close(fd);
    return content;
}

bool CopyHostFile(const std::string& from, const std::string& to, mode_t mode) {
    bool found = false;
    std::string bytes = ReadHostFile(from, &found);
    if (!found)
        return false;
    int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool whole = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    close(fd);
    // The bits as given, whatever the umask took away.
    return whole && chmod(to.c_str(), mode) == 0;
}
