// Copies written where no name points at them: the file that receives a copy, its naming when it
// is whole, its abandonment otherwise, and the sweeping of what killed copies left.
#include "dos/copy_targets.h"

#include "dos/dir_view.h"
#include "dos/dos_errors.h"
#include "dos/dos_paths.h"
#include "dos/entry_info.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/host_drive.h"
#include "dos/host_filesystems.h"
#include "dos/host_rename.h"

#include "msdos.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dos {

namespace {

constexpr const char* AccessAclName = "system.posix_acl_access";
constexpr int WorkNameTries = 100;

// An unnamed file gets its name through its entry in /proc/self/fd; without /proc there is no
// way to name it, so none is made.
bool CanNameUnnamedFiles() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::set<std::pair<dev_t, ino_t>>& Swept() {
    static std::set<std::pair<dev_t, ino_t>> swept;
    return swept;
}

// A killed copy's file: regular work files are held locked by their writer while it lives;
// anything else (a link being put in place) by the process named in it.
bool IsStale(int dirFd, const char* name, const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            fd = openat(dirFd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat held;
        bool free = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
                    held.st_dev == st.st_dev && held.st_ino == st.st_ino;
        close(fd);
        return free;
    }
    const char* pid = name + WorkFilePrefix.size();
    char* end = nullptr;
    long owner = std::strtol(pid, &end, 10);
    return end != pid && *end == '-' && owner > 0 && kill(pid_t(owner), 0) != 0 && errno == ESRCH;
}

// Opens a new file under a fresh work name, locked for as long as it is open.
int CreateWorkFile(int dirFd, mode_t mode, std::string* name, int* error) {
    for (int attempt = 0; attempt < WorkNameTries; ++attempt) {
        std::string candidate = NewWorkName();
        int fd = openat(dirFd, candidate.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            *error = errno;
            return -1;
        }
    }
    *error = EEXIST;
    return -1;
}

// The copy's file: unnamed where the filesystem offers it, else under a work name.
int CreateCopyFile(CopyTarget* target, mode_t mode, int* error) {
    int16_t ignored;
    bool unnamed = CanNameUnnamedFiles() && !TakeFault(DosFault::Unnamed, &ignored);
    if (unnamed) {
        // Locked only if it ever takes a work name (KeepCopy): nothing sweeps a file no name
        // points at.
        int fd = openat(target->dirFd, ".", O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        // Kernels without unnamed files take the flag for a directory open (EISDIR).
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            *error = errno;
            return -1;
        }
    }
    return CreateWorkFile(target->dirFd, mode, &target->workName, error);
}

// An unnamed file given a name in a directory; never replaces (EEXIST). By the file itself where
// the host lets its opener do that, which spares a walk through /proc; else through /proc.
int LinkUnnamed(int fd, int dirFd, const std::string& name) {
    static bool byFileRefused = false;
    if (!byFileRefused) {
        if (linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return errno;
    }
    if (linkat(AT_FDCWD, FdPath(fd).c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        byFileRefused = true;
        return 0;
    }
    return errno;
}

// The descriptor the last copies were made in, while its directory is held.
std::shared_ptr<CopyDirectory>& SharedCopyDirectory() {
    static std::shared_ptr<CopyDirectory> shared;
    return shared;
}

// The copies' descriptor of a held directory: the one they share while it stays the directory
// held (the same device and inode, which a descriptor kept open cannot hand to another), else
// a new duplicate. Null with errno when none can be made.
std::shared_ptr<const CopyDirectory> CopyDirectoryOf(int held, dev_t device, ino_t inode) {
    std::shared_ptr<CopyDirectory>& shared = SharedCopyDirectory();
    if (shared && shared->device == device && shared->inode == inode)
        return shared;
    auto made = std::make_shared<CopyDirectory>();
    made->fd = fcntl(held, F_DUPFD_CLOEXEC, 0);
    if (made->fd < 0)
        return nullptr;
    made->device = device;
    made->inode = inode;
    made->closeMayReport = CloseMayReport(made->fd);
    shared = made;
    return made;
}

// A new file as its source's: the source's bits less the umask, the owner's write bit set.
int TakeSourceBits(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    if (!(st.st_mode & S_IWUSR) && fchmod(fd, (st.st_mode & 0777) | S_IWUSR) != 0)
        return errno;
    return 0;
}

// A replacing file as the old one: its owner and group where this process may give them, its
// bits and its access list. The set-id bits are given back once the writing is done, since a
// write would take them away again; and they stay away when the owner or group could not be
// kept.
int TakeOldFilesPlace(int fd, const struct stat& old, const std::string& oldPath,
                      CopyTarget* target) {
    bool kept = fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!kept && fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not even the group: the file stays ours, with our own group.
    }
    // The access list first, since the bits then set its mask; one that the directory gave
    // the new file by default goes, when the old file had none.
    char acl[4096];
    ssize_t length = getxattr(oldPath.c_str(), AccessAclName, acl, sizeof acl);
    if (length > 0 && fsetxattr(fd, AccessAclName, acl, size_t(length), 0) != 0)
        return errno;
    if (length <= 0)
        fremovexattr(fd, AccessAclName);
    if (fchmod(fd, old.st_mode & 0777) != 0)
        return errno;
    if (kept)
        target->setIdBits = old.st_mode & (S_ISUID | S_ISGID | S_ISVTX);
    return 0;
}

// Writes the whole copy over the old file's own contents, so that every name of it shows them.
// Room for them is taken first: a full disk stops it before the old contents are touched.
int OverwriteInPlace(int copyFd, int dirFd, const std::string& name) {
    struct stat copy;
    if (fstat(copyFd, &copy) != 0)
        return errno;
    int fd = openat(dirFd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat old;
    int error = 0;
    if (fstat(fd, &old) != 0 || !S_ISREG(old.st_mode))
        error = EACCES;
    if (!error && copy.st_size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, copy.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        error = errno;
    off_t in = 0;
    off_t out = 0;
    while (!error && in < copy.st_size) {
        ssize_t n = copy_file_range(copyFd, &in, fd, &out, size_t(copy.st_size - in), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            error = errno;
            break;
        }
        // The host cannot hand the bytes over by itself: through a buffer.
        char buffer[65536];
        ssize_t got = pread(copyFd, buffer, sizeof buffer, in);
        if (got <= 0) {
            error = got < 0 ? errno : EIO;
            break;
        }
        for (ssize_t done = 0; done < got && !error;) {
            ssize_t wrote = pwrite(fd, buffer + done, size_t(got - done), out);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                error = wrote < 0 ? errno : ENOSPC;
            else {
                done += wrote;
                out += wrote;
            }
        }
        in += got;
    }
    if (!error && ftruncate(fd, copy.st_size) != 0)
        error = errno;
    if (!error) {
        timespec times[2] = {{0, UTIME_OMIT}, copy.st_mtim};
        futimens(fd, times);
        fremovexattr(fd, DosAttribName); // a copy is a normal file
    }
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

} // namespace

CopyDirectory::~CopyDirectory() {
    if (fd >= 0)
        close(fd);
}

CopyTarget::~CopyTarget() {
    if (!named && !workName.empty() && dirFd >= 0)
        unlinkat(dirFd, workName.c_str(), 0);
    if (dirFd >= 0 && !directory)
        close(dirFd);
}

void ForgetCopyDirectory(dev_t device, ino_t inode) {
    std::shared_ptr<CopyDirectory>& shared = SharedCopyDirectory();
    if (shared && shared->device == device && shared->inode == inode)
        shared.reset();
}

std::string NewWorkName() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static unsigned counter = 0;
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        unsigned seed = ++counter * 2654435761u ^ unsigned(getpid());
        for (unsigned char& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            b = (unsigned char)(seed >> 16);
        }
    }
    std::string name(WorkFilePrefix);
    name += std::to_string(getpid());
    name += '-';
    for (unsigned char b : bytes)
        name += digits[b % 36];
    return name;
}

void SweepWorkFiles(int dirFd) {
    int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    std::vector<std::string> found;
    while (dirent* d = readdir(dir))
        if (IsWorkFileName(d->d_name))
            found.emplace_back(d->d_name);
    closedir(dir);
    for (const std::string& name : found) {
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            IsStale(dirFd, name.c_str(), st))
            unlinkat(dirFd, name.c_str(), 0);
    }
}

void SweepWorkFilesOnce(int dirFd) {
    struct stat st;
    if (fstat(dirFd, &st) == 0)
        SweepWorkFilesOnce(dirFd, st.st_dev, st.st_ino);
}

void SweepWorkFilesOnce(int dirFd, dev_t device, ino_t inode) {
    if (Swept().insert({device, inode}).second)
        SweepWorkFiles(dirFd);
}

void NoteSweptDirectory(dev_t device, ino_t inode) {
    Swept().insert({device, inode});
}

void ForgetSweptDirectories() {
    Swept().clear();
}

int KeepCopy(OpenFile* file) {
    CopyTarget& target = *file->copy;
    int error = 0;
    switch (target.way) {
    case CopyTarget::Way::New:
        // The names are chosen now, against the directory as it stands when the copy is whole.
        error = MakeUnderFirstName(
            HostNamesFor(target.entry, target.source ? &*target.source : nullptr),
            [&](const std::string& name) {
                return target.workName.empty()
                           ? LinkUnnamed(file->fd, target.dirFd, name)
                           : RenameNoReplace(target.dirFd, target.workName, target.dirFd, name);
            },
            &target.name);
        if (!error) {
            target.named = true;
            target.viewName = target.name;
            NoteEntryAdded(target.viewDir, target.viewName, DT_REG);
        }
        return error;
    case CopyTarget::Way::Replace:
        if (target.setIdBits) {
            struct stat st;
            if (fstat(file->fd, &st) != 0 ||
                fchmod(file->fd, (st.st_mode & 0777) | target.setIdBits))
                return errno;
        }
        // An unnamed file cannot be renamed: it takes a work name for the moment between,
        // locked before the name exists, so that no sweep takes it for a killed copy's.
        if (target.workName.empty())
            flock(file->fd, LOCK_EX | LOCK_NB);
        for (int attempt = 0; target.workName.empty() && attempt < WorkNameTries; ++attempt) {
            std::string work = NewWorkName();
            error = LinkUnnamed(file->fd, target.dirFd, work);
            if (!error)
                target.workName = work;
            else if (error != EEXIST)
                return error;
        }
        if (target.workName.empty())
            return EEXIST;
        if (renameat(target.dirFd, target.workName.c_str(), target.dirFd, target.name.c_str()) != 0)
            return errno;
        target.named = true;
        break;
    case CopyTarget::Way::Overwrite:
        error = OverwriteInPlace(file->fd, target.dirFd, target.name);
        break;
    }
    NoteEntryChanged(target.dirPath);
    if (target.viewDir != target.dirPath)
        NoteEntryChanged(target.viewDir);
    return error;
}

timespec CopyTimeFor(const CopyTarget& target, WORD time, WORD date) {
    DWORD stamp = DWORD(date) << 16 | time;
    if (target.sourceTime && PackDosDateTime(*target.sourceTime) == stamp)
        return *target.sourceTime;
    return UnpackDosDateTime(time, date);
}

} // namespace dos

using namespace dos;

// Creates the file that receives a copy of the open file `source` for `destination`, where no
// name points at it yet. A new destination's copy takes the source's permission bits less the
// umask, with the owner's write bit; one that will replace an old file takes the old file's
// owner, group and bits. A destination that is a link to a file stands for the file it leads
// to. 5 when the destination cannot be a file or is read-only, else the host's own reason the
// file could not be made (a full disk 39, a directory that may not be written 5).
int16_t dos::HostCreateCopyFile(const char* destination, WORD source, WORD* handle) {
    HostLook look;
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    OpenFile* from = FileOf(source);
    if (!from)
        return DOSERR_INVALID_HANDLE;
    // A file of another kind has no host bits or time: the copy is made as a new file is, and
    // takes the time its caller gives it; its name is the long name it may carry.
    const bool hostSource = from->kind == &HostKind();
    struct stat sourceStat {};
    sourceStat.st_mode = 0666;
    if (hostSource && from->fd < 0)
        return DOSERR_INVALID_HANDLE;
    // What the opening learned holds until the handle writes; after, the host is asked again.
    if (hostSource && !from->written && S_ISREG(from->opened.st_mode))
        sourceStat = from->opened;
    else if (hostSource && fstat(from->fd, &sourceStat) != 0)
        return DOSERR_INVALID_HANDLE;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(destination, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_ACCESS_DENIED;
    auto target = std::make_shared<CopyTarget>();
    target->viewDir = where.hostParent;
    target->viewName = where.hostNames.back();
    target->entry = NewEntryAt(where);
    if (hostSource && from->dosName != Fcb{}) {
        size_t slash = from->hostPath.rfind('/');
        target->source = EntrySource{from->hostPath.substr(slash + 1), from->dosName};
    } else if (from->kindFile && from->dosName != Fcb{} && !from->kindFile->LongName().empty()) {
        // A long name on an image stands where a host source's own name would.
        target->source = EntrySource{from->kindFile->LongName(), from->dosName};
    }
    if (hostSource)
        target->sourceTime = from->timeSet ? from->time : sourceStat.st_mtim;
    std::string file = where.hostPath;
    struct stat old {};
    if (where.exists) {
        EntryInfo info;
        int error = 0;
        if (!ReadEntryInfo(where.hostPath, where.hostNames.back(), &info, &error))
            return ErrorFromErrno(error);
        if (info.kind != EntryKind::File || (info.attr & DOS_ATTR_READONLY))
            return DOSERR_ACCESS_DENIED;
        HostEntryAt at = EntryAt(where);
        if (fstatat(at.dirFd, at.name, &old, AT_SYMLINK_NOFOLLOW) != 0)
            return DOSERR_ACCESS_DENIED;
        if (S_ISLNK(old.st_mode)) {
            char* real = realpath(where.hostPath.c_str(), nullptr);
            if (!real)
                return ErrorFromErrno(errno);
            file = real;
            std::free(real);
            if (stat(file.c_str(), &old) != 0)
                return DOSERR_ACCESS_DENIED;
        }
        if (!S_ISREG(old.st_mode))
            return DOSERR_ACCESS_DENIED;
        target->way = old.st_nlink > 1 ? CopyTarget::Way::Overwrite : CopyTarget::Way::Replace;
    }
    size_t slash = file.rfind('/');
    target->dirPath = slash == 0 ? "/" : file.substr(0, slash);
    target->name = file.substr(slash + 1);
    int slot = FreeSlot();
    if (slot < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    // The copy outlives this call, so it keeps a descriptor of the directory: the copies'
    // share of the one held for the destination's view where that is the one, else its own,
    // opened by its path. A held directory was known by its device and inode when it was
    // opened.
    int held = file == where.hostPath ? HeldDirectory(where.hostParent) : -1;
    dev_t device = 0;
    ino_t inode = 0;
    if (held >= 0 && HeldDirectoryIdentity(held, &device, &inode)) {
        target->directory = CopyDirectoryOf(held, device, inode);
        if (!target->directory)
            return ErrorFromErrno(errno, true);
        target->dirFd = target->directory->fd;
        target->closeMayReport = target->directory->closeMayReport;
        SweepWorkFilesOnce(target->dirFd, device, inode);
    } else {
        target->dirFd = open(target->dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (target->dirFd < 0)
            return ErrorFromErrno(errno, true);
        target->closeMayReport = CloseMayReport(target->dirFd);
        SweepWorkFilesOnce(target->dirFd);
    }
    // A file that replaces another is its owner's alone until it has the old one's owner.
    mode_t mode = target->way == CopyTarget::Way::New ? (sourceStat.st_mode & 0777) | S_IWUSR
                                                      : S_IRUSR | S_IWUSR;
    int error = 0;
    int fd = CreateCopyFile(target.get(), mode, &error);
    if (fd < 0)
        return ErrorFromErrno(error, true);
    if (target->way == CopyTarget::Way::New)
        error = TakeSourceBits(fd);
    else if (target->way == CopyTarget::Way::Replace)
        error = TakeOldFilesPlace(fd, old, file, target.get());
    if (error) {
        close(fd);
        return ErrorFromErrno(error);
    }
    OpenFile copy;
    copy.fd = fd;
    copy.canRead = copy.canWrite = true;
    copy.hostPath = file;
    copy.hostParent = target->dirPath;
    copy.copy = std::move(target);
    copy.kind = &HostKind();
    *handle = Register(slot, std::move(copy));
    return 0;
}

// Closes the handle of a copy. With `keep`, the copy first takes the destination's name (in one
// rename over an old file), once the host has had its say about writes it kept back; without,
// or when that fails, the copy goes and an old destination stays as it was.
int16_t dos::HostCloseCopyFile(WORD handle, BOOL keep) {
    HostLook look;
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    if (!keep || !file->copy)
        return HostCloseFile(handle);
    int16_t fault;
    if (TakeFault(DosFault::Close, &fault)) {
        CloseOpenFile(file);
        return fault;
    }
    SettleFileTime(file);
    // A host that writes later reports its failures at a close (network filesystems): one is
    // made on a second handle, before anything is named.
    int error = 0;
    if (file->copy->closeMayReport) {
        int probe = dup(file->fd);
        if (probe < 0 || close(probe) != 0)
            error = errno;
    }
    if (!error)
        error = KeepCopy(file);
    int16_t closed = CloseOpenFile(file);
    return error ? ErrorFromErrno(error) : closed;
}
