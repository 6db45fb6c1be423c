// A profile file on the host disk: fresh reads, locked and atomic writes.
#include "kernel/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kernel {

namespace {

// What tells one state of a file from another. A replaced file has a new inode; a file edited in
// place by another program has new times.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Identity Of(const struct stat& st) {
        return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// File times come from a coarse clock (a few milliseconds, seconds on some filesystems): two
// changes within one tick can leave size and times alike. So a file changed this recently is
// not kept but read again at every call.
constexpr int64_t SettledNanoseconds = 2'000'000'000;

int64_t Nanoseconds(const timespec& time) {
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool Settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int64_t newest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    return Nanoseconds(now) - newest > SettledNanoseconds;
}

struct KeptCopy {
    std::string path;
    Identity identity;
    std::shared_ptr<const IniDocument> document;
};

KeptCopy& Kept() {
    static KeptCopy kept;
    return kept;
}

// Closes a descriptor when the scope ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

bool ReadAll(int fd, std::string* content) {
    content->clear();
    char chunk[8192];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content->append(chunk, size_t(got));
    }
}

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

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SplitHostPath(const std::string& path, std::string* directory, std::string* name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *directory = ".";
        *name = path;
    } else {
        *directory = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
}

// Writes `content` as the new `target`: a temporary file beside it, flushed, renamed over it.
bool ReplaceFile(const std::string& directory, const std::string& name, const std::string& target,
                 const std::string& content, mode_t mode) {
    std::string temporary = directory + "/." + name + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return false;
    bool written = ::fchmod(file.get(), mode) == 0 && WriteAll(file.get(), content) &&
                   ::fsync(file.get()) == 0;
    written = ::close(file.release()) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lives in the directory: flush it too, so a crash cannot bring the old
    // file back after a write was reported done.
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

} // namespace

std::shared_ptr<const IniDocument> EmptyProfile() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

std::shared_ptr<const IniDocument> ReadProfileFile(const std::string& hostPath) {
    KeptCopy& kept = Kept();
    FileDescriptor file(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return EmptyProfile();
    Identity identity = Identity::Of(st);
    if (kept.document && kept.path == hostPath && kept.identity == identity)
        return kept.document;
    std::string content;
    if (!ReadAll(file.get(), &content))
        return EmptyProfile();
    auto document = std::make_shared<const IniDocument>(std::move(content));
    kept = Settled(st) ? KeptCopy{hostPath, identity, document} : KeptCopy{};
    return document;
}

bool UpdateProfileFile(const std::string& hostPath, const std::function<bool(IniDocument&)>& edit) {
    std::string target = hostPath;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (!real)
            return false;
        target = real;
        std::free(real);
    }
    std::string directory, name;
    SplitHostPath(target, &directory, &name);

    std::string lockPath = directory + "/." + name + ".lock";
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.get() < 0)
        return false;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }

    std::string content;
    mode_t mode = NewFileMode();
    FileDescriptor current(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (current.get() >= 0) {
        if (::fstat(current.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        // Read-only is the owner's missing write bit, whoever we run as.
        if (!(st.st_mode & S_IWUSR))
            return false;
        mode = st.st_mode & 07777;
        if (!ReadAll(current.get(), &content))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    IniDocument document(std::move(content));
    if (!edit(document))
        return true;
    // The new file is too fresh to keep (see Settled); the next read takes it from the disk.
    Kept() = KeptCopy{};
    return ReplaceFile(directory, name, target, document.text(), mode);
    // The lock goes with its descriptor.
}

void ForgetProfileFiles() {
    Kept() = KeptCopy{};
}

} // namespace kernel
