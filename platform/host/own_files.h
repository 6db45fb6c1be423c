// The files the platform reads and writes for itself: WIN.INI and its lock file, the help file,
// the volume labels. Whatever stands under such a name, nothing may block on it or be disturbed
// by an open: a name is opened only when it is a regular file (or a link to one), without
// waiting and without taking a terminal, and looked at again once open, since the name may have
// changed in between. What is read is bounded, so that a huge file cannot exhaust the memory.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace host {

enum class OwnFileState {
    Ready,      // open (or read), a regular file
    Missing,    // nothing under the name
    NotRegular, // a directory, a device, a pipe, a socket: never opened, never read
    TooLarge,   // more than the bound allows: not read
    Failed,     // the host refused (error() tells why)
};

// One open own file; the descriptor closes with the object.
class OwnFile {
  public:
    // Opens a regular file with `flags` (O_RDONLY, O_RDWR | O_CREAT, ...).
    OwnFile(const std::string& path, int flags = 0, mode_t mode = 0);
    ~OwnFile();
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    OwnFileState state() const { return state_; }
    bool ready() const { return state_ == OwnFileState::Ready; }
    int descriptor() const { return fd_; }
    int error() const { return error_; }
    // The facts of the open file (valid when ready).
    const struct stat& facts() const { return facts_; }

    // Reads the whole file: TooLarge, with nothing in *content, when it holds more than `limit`
    // bytes (also when it grows past it while being read).
    OwnFileState read(size_t limit, std::string* content);

  private:
    int fd_ = -1;
    OwnFileState state_ = OwnFileState::Failed;
    int error_ = 0;
    struct stat facts_ {};
};

// The whole of a regular file, at most `limit` bytes of it; the state says why not.
OwnFileState ReadOwnFile(const std::string& path, size_t limit, std::string* content,
                         int* error = nullptr);

// Makes `content` the file `path`: written to a new file beside it under a hidden name, flushed,
// then renamed over the old one, so that a reader sees the old file or the new one and a failed
// write leaves the old one. Never replaces anything but a regular file (or a link to nothing).
// 0, or the errno of the failure.
int ReplaceOwnFile(const std::string& path, const std::string& content, mode_t mode);

} // namespace host
