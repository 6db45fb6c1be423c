// Own files: opened only when regular, never blocking, read up to a bound, replaced whole.
#include "host/own_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int NeverWait = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += size_t(wrote);
    }
    return true;
}

} // namespace

OwnFile::OwnFile(const std::string& path, int flags, mode_t mode) {
    // A look before the open: opening a device can act on it (a tape rewinds), and opening a
    // pipe for reading waits for a writer.
    struct stat before;
    if (::stat(path.c_str(), &before) == 0) {
        if (!S_ISREG(before.st_mode)) {
            state_ = OwnFileState::NotRegular;
            return;
        }
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        error_ = errno;
        state_ = errno == ENOENT ? OwnFileState::Missing : OwnFileState::Failed;
        return;
    }
    // The name may have been replaced since the look: O_NONBLOCK keeps the open from waiting,
    // and the look at the open file decides.
    fd_ = ::open(path.c_str(), flags | NeverWait, mode);
    if (fd_ < 0) {
        error_ = errno;
        state_ = errno == ENOENT  ? OwnFileState::Missing
                 : errno == ENXIO ? OwnFileState::NotRegular // a socket
                                  : OwnFileState::Failed;
        return;
    }
    if (::fstat(fd_, &facts_) != 0) {
        error_ = errno;
        state_ = OwnFileState::Failed;
    } else {
        state_ = S_ISREG(facts_.st_mode) ? OwnFileState::Ready : OwnFileState::NotRegular;
    }
    if (state_ != OwnFileState::Ready) {
        ::close(fd_);
        fd_ = -1;
    }
}

OwnFile::~OwnFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

OwnFileState OwnFile::read(size_t limit, std::string* content) {
    content->clear();
    if (!ready())
        return state_;
    if (uint64_t(facts_.st_size) > limit)
        return OwnFileState::TooLarge;
    content->reserve(size_t(facts_.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = errno;
            content->clear();
            return OwnFileState::Failed;
        }
        if (got == 0)
            return OwnFileState::Ready;
        if (content->size() + size_t(got) > limit) {
            content->clear();
            content->shrink_to_fit();
            return OwnFileState::TooLarge;
        }
        content->append(chunk, size_t(got));
    }
}

OwnFileState ReadOwnFile(const std::string& path, size_t limit, std::string* content, int* error) {
    OwnFile file(path);
    OwnFileState state = file.read(limit, content);
    if (error)
        *error = file.error();
    return state;
}

int ReplaceOwnFile(const std::string& path, const std::string& content, mode_t mode) {
    struct stat existing;
    // Anything else under the name is not ours to replace: refused as access is, so that the
    // disk system reports it as access denied.
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return EACCES;
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // mkostemp makes a new file under a new name: nothing that stood there before is opened.
    std::string temporary = directory + "/." + name + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    errno = 0;
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0)
        error = errno ? errno : ENOSPC; // a write of nothing: the disk is full
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself lives in the directory: flush it too, so a crash cannot bring the old
    // file back after a write was reported done.
    int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

} // namespace host
