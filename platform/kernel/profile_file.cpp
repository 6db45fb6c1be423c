// A profile file on the host disk: fresh reads, locked and atomic writes.
#include "kernel/profile_file.h"

#include "host/own_files.h"
#include "host/user_notices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A profile that cannot be used as it stands is read as empty and never written, so that none
// of what it holds is lost; the user hears of it when the run ends.
void NoteUnusable(const std::string& hostPath, host::OwnFileState state) {
    if (state == host::OwnFileState::TooLarge)
        host::NoteForUser(hostPath + " is larger than " + std::to_string(MaxProfileFileSize >> 20) +
                          " MiB: its settings were read as empty, and it was left as it is (no "
                          "setting was saved).");
    else if (state == host::OwnFileState::NotRegular)
        host::NoteForUser(hostPath +
                          " is not a regular file: its settings were read as empty, and no setting "
                          "was saved.");
}

} // namespace

std::shared_ptr<const IniDocument> EmptyProfile() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

std::shared_ptr<const IniDocument> ReadProfileFile(const std::string& hostPath) {
    KeptCopy& kept = Kept();
    host::OwnFile file(hostPath);
    if (!file.ready()) {
        NoteUnusable(hostPath, file.state());
        return EmptyProfile();
    }
    Identity identity = Identity::Of(file.facts());
    if (kept.document && kept.path == hostPath && kept.identity == identity)
        return kept.document;
    std::string content;
    if (host::OwnFileState state = file.read(MaxProfileFileSize, &content);
        state != host::OwnFileState::Ready) {
        NoteUnusable(hostPath, state);
        return EmptyProfile();
    }
    auto document = std::make_shared<const IniDocument>(std::move(content));
    kept = Settled(file.facts()) ? KeptCopy{hostPath, identity, document} : KeptCopy{};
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
    host::OwnFile lock(lockPath, O_RDWR | O_CREAT, 0644);
    if (!lock.ready()) {
        if (lock.state() == host::OwnFileState::NotRegular)
            host::NoteForUser(lockPath +
                              " is not a regular file, so no setting could be saved in " +
                              hostPath + ".");
        return false;
    }
    while (::flock(lock.descriptor(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }

    std::string content;
    mode_t mode = NewFileMode();
    host::OwnFile current(target);
    if (current.ready()) {
        // Read-only is the owner's missing write bit, whoever we run as.
        if (!(current.facts().st_mode & S_IWUSR))
            return false;
        mode = current.facts().st_mode & 07777;
        if (host::OwnFileState state = current.read(MaxProfileFileSize, &content);
            state != host::OwnFileState::Ready) {
            NoteUnusable(hostPath, state);
            return false;
        }
    } else if (current.state() != host::OwnFileState::Missing) {
        NoteUnusable(hostPath, current.state());
        return false;
    }

    IniDocument document(std::move(content));
    if (!edit(document))
        return true;
    // A file past the bound would read as empty from then on: the write is refused instead.
    if (document.text().size() > MaxProfileFileSize) {
        host::NoteForUser("a setting was not saved in " + hostPath +
                          ", which would have grown past " +
                          std::to_string(MaxProfileFileSize >> 20) + " MiB.");
        return false;
    }
    // The new file is too fresh to keep (see Settled); the next read takes it from the disk.
    Kept() = KeptCopy{};
    return host::ReplaceOwnFile(target, document.text(), mode) == 0;
    // The lock goes with its descriptor.
}

void ForgetProfileFiles() {
    Kept() = KeptCopy{};
}

} // namespace kernel
