// Host files as a test reads, writes and copies them, and special files.
#include "host_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::optional<std::string> ReadHostFile(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would wait until one came. With
    // it the open returns at once and the first read gives 0. A socket's name cannot be opened at
    // all and so gives nullopt.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size_t(got));
    close(fd);
    return content;
}

void WriteHostFile(const std::string& path, std::string_view content, mode_t mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    size_t done = 0;
    // write may take fewer bytes than it is offered, so the loop goes on from where the last one
    // stopped. Empty content skips the loop and leaves the file created or cut to nothing.
    while (done < content.size()) {
        ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote <= 0) {
            close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        done += size_t(wrote);
    }
    close(fd);
}

void CopyHostFile(const std::string& from, const std::string& to, mode_t mode) {
    std::optional<std::string> bytes = ReadHostFile(from);
    if (!bytes)
        throw std::runtime_error("cannot read " + from);
    WriteHostFile(to, *bytes, mode);
    // The mode given to open is lessened by the umask and ignored when the file already exists.
    // Under umask 022 a mode of 0666 would come out as 0644, and this call sets it to 0666 after
    // all.
    if (chmod(to.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the bits of " + to);
}

bool MakeSpecialFile(SpecialFile kind, const std::string& path) {
    if (kind == SpecialFile::Pipe)
        return mkfifo(path.c_str(), 0644) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array, 108 bytes on Linux, and the copy below takes the closing zero as
    // well. A path of 107 characters therefore still fits and one of 108 is turned down.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The name stays on the disk after the socket is closed.
    bool made =
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
    close(fd);
    return made;
}

const char* SpecialFileName(SpecialFile kind) {
    return kind == SpecialFile::Pipe ? "a named pipe" : "a socket";
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts = {};
    // std::tm counts years from 1900 and months from 0, so March 1995 is stored as 95 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // With -1, mktime works out for itself whether summer time holds on that date. A 0 would put
    // summer times out by the summer-time shift in zones that have one.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}
