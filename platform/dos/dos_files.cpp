// Names of files: 4300h/4301h attributes, 41h delete, 56h rename, the identity of a file, and
// the copy of a link that leads to no file.
#include "dos/copy_targets.h"
#include "dos/dir_view.h"
#include "dos/dos_errors.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/entry_facts_cache.h"
#include "dos/entry_info.h"
#include "dos/faults.h"
#include "dos/host_drive.h"
#include "dos/host_rename.h"
#include "dos/new_entry_names.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dos;

namespace {

// The entry a resolved path names: 2 when the last name is missing.
int16_t ExistingAt(const ResolvedPath& where, EntryInfo* info) {
    if (where.isRoot) {
        int error = 0;
        if (!ReadEntryInfo(where.hostPath, "", info, &error))
            return DOSERR_NOT_READY;
        return 0;
    }
    if (!where.exists)
        return DOSERR_FILE_NOT_FOUND;
    int error = 0;
    if (!ReadEntryInfo(where.hostPath, where.hostNames.back(), info, &error))
        return ErrorFromErrno(error);
    return 0;
}

// The entry a path names: 2 when the last name is missing.
int16_t Existing(const char* path, ResolvedPath* where, EntryInfo* info) {
    if (int16_t error = ResolveDosPath(path, false, where))
        return error;
    return ExistingAt(*where, info);
}

// Whether a directory is, or holds, the current directory of some drive.
bool HoldsACurrentDirectory(const std::string& hostDir) {
    for (int drive = 0; drive < DriveCount; ++drive) {
        std::string current;
        if (IntactCurrentDir(drive, &current) &&
            (current == hostDir || current.rfind(hostDir + "/", 0) == 0))
            return true;
    }
    return false;
}

} // namespace

// 4300h: the attribute bits of a file or directory (the root reads as a directory).
int16_t dos::HostGetAttributes(const char* path, WORD* attributes) {
    HostLook look;
    ResolvedPath where;
    EntryInfo info;
    if (int16_t error = Existing(path, &where, &info))
        return error;
    *attributes = where.isRoot ? DOS_ATTR_DIRECTORY : info.attr;
    return 0;
}

// 4301h: read-only goes to the owner's write bit, hidden, system and archive to the extended
// attribute. The directory and volume bits cannot be set (5); nor can anything be set where the
// host cannot keep it.
int16_t dos::HostSetAttributes(const char* path, WORD attributes) {
    ResolvedPath where;
    EntryInfo info;
    if (int16_t error = Existing(path, &where, &info))
        return error;
    if (where.isRoot || (attributes & DOS_ATTR_VOLUME) ||
        ((attributes & DOS_ATTR_DIRECTORY) && info.kind != EntryKind::Directory))
        return DOSERR_ACCESS_DENIED;
    constexpr BYTE xattrBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
    BYTE wanted = BYTE(attributes) & (xattrBits | DOS_ATTR_READONLY);
    if (info.kind == EntryKind::Directory)
        wanted |= DOS_ATTR_DIRECTORY;
    if (wanted == info.attr)
        return 0;
    NoteEntryChanged(where.hostParent);
    // Links to directories and dangling links have no bits of their own that could be changed.
    if (info.kind == EntryKind::LinkToDirectory || info.kind == EntryKind::DanglingLink)
        return DOSERR_ACCESS_DENIED;

    if ((wanted & xattrBits) != (info.attr & xattrBits) || info.hasDosAttrib) {
        if (int error = WriteDosAttrib(where.hostPath, wanted))
            return ErrorFromErrno(error);
    }
    if ((wanted & DOS_ATTR_READONLY) != (info.attr & DOS_ATTR_READONLY)) {
        struct stat st;
        if (stat(where.hostPath.c_str(), &st) != 0)
            return ErrorFromErrno(errno);
        mode_t mode = st.st_mode & 07777;
        // Read-only takes every write bit away; writable gives the owner's back.
        mode = (wanted & DOS_ATTR_READONLY) ? mode & ~mode_t(0222) : mode | S_IWUSR;
        if (chmod(where.hostPath.c_str(), mode) != 0)
            return ErrorFromErrno(errno);
    }
    return 0;
}

// 41h: deletes a file. A read-only file and a directory are refused (5); a link is removed,
// never what it leads to.
int16_t dos::HostDeleteFile(const char* path) {
    HostLook look;
    ResolvedPath where;
    EntryInfo info;
    if (int16_t error = Existing(path, &where, &info))
        return error;
    if (where.isRoot || info.kind == EntryKind::Directory || (info.attr & DOS_ATTR_READONLY))
        return DOSERR_ACCESS_DENIED;
    HostEntryAt at = EntryAt(where);
    if (unlinkat(at.dirFd, at.name, 0) != 0)
        return ErrorFromErrno(errno);
    NoteEntryRemoved(where.hostParent, where.hostNames.back());
    return 0;
}

// 56h: renames a file, also into another directory of the same drive, or a directory in place.
// Never replaces (5); 17 for another drive. Where the host cannot move it (another host
// filesystem under one drive) the answer is 5, as DOS gives, so that callers copy instead. A
// file moved under the DOS name it shows under keeps its host name where that shows under the
// same name in its new directory; a new name is made as given.
int16_t dos::HostRenameFile(const char* oldPath, const char* newPath) {
    ResolvedPath from;
    EntryInfo info;
    if (int16_t error = Existing(oldPath, &from, &info))
        return error;
    ResolvedPath to;
    if (int16_t error = ResolveDosPath(newPath, false, &to))
        return error;
    if (to.drive != from.drive)
        return DOSERR_NOT_SAME_DEVICE;
    if (from.isRoot || to.isRoot || to.exists)
        return DOSERR_ACCESS_DENIED;
    if (info.kind == EntryKind::Directory) {
        if (to.hostParent != from.hostParent)
            return DOSERR_ACCESS_DENIED;
        if (HoldsACurrentDirectory(from.hostPath))
            return DOSERR_CURRENT_DIRECTORY;
    }
    EntrySource moved = SourceAt(from);
    std::string name;
    int error = MakeUnderFirstName(
        HostNamesFor(NewEntryAt(to), &moved),
        [&](const std::string& candidate) {
            return RenameNoReplace(AT_FDCWD, from.hostPath, AT_FDCWD,
                                   JoinHost(to.hostParent, candidate));
        },
        &name);
    if (error) {
        InvalidateDirView(from.hostParent);
        InvalidateDirView(to.hostParent);
        return error == EEXIST || error == EXDEV ? DOSERR_ACCESS_DENIED
                                                 : ErrorFromErrno(error, true);
    }
    std::string made = JoinHost(to.hostParent, name);
    struct stat st;
    uint8_t type = lstat(made.c_str(), &st) != 0 ? DT_UNKNOWN
                   : S_ISDIR(st.st_mode)                ? DT_DIR
                   : S_ISLNK(st.st_mode)                ? DT_LNK
                                                        : DT_REG;
    NoteEntryRemoved(from.hostParent, from.hostNames.back());
    NoteEntryAdded(to.hostParent, name, type);
    if (type == DT_DIR) {
        InvalidateDirView(from.hostPath);
        ForgetFactsFrom(from.hostPath);
    }
    return 0;
}

// Two paths name one file when they reach the same device and inode (links followed to files).
// The current directory's is the one it was made current with: a path resolves to it only while
// that still stands, so no look at the disk is needed.
int16_t dos::HostGetFileIdentity(const char* path, DosFileIdentity* identity) {
    HostLook look;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    if (where.isCurrent) {
        const DirIdentity& current = Dos().currentDirIdentity[size_t(where.drive)];
        identity->device = uint64_t(current.device);
        identity->inode = uint64_t(current.inode);
        return 0;
    }
    EntryInfo info;
    if (int16_t error = ExistingAt(where, &info))
        return error;
    identity->device = uint64_t(info.device);
    identity->inode = uint64_t(info.inode);
    return 0;
}

// Copies a link that leads to no regular file (a directory, nothing, itself) as the same link:
// the same target text, the source link's time, and under the source's DOS name its host name
// (as a copied file takes it). A file of the destination's name is replaced in one rename; a
// directory or a read-only file is not (5).
int16_t dos::HostCopyLink(const char* source, const char* destination) {
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    ResolvedPath from;
    EntryInfo info;
    if (int16_t error = Existing(source, &from, &info))
        return error;
    if (from.isRoot ||
        (info.kind != EntryKind::LinkToDirectory && info.kind != EntryKind::DanglingLink))
        return DOSERR_ACCESS_DENIED;
    struct stat link;
    if (lstat(from.hostPath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return DOSERR_ACCESS_DENIED;
    std::string text(size_t(link.st_size) + 1, '\0');
    ssize_t length = readlink(from.hostPath.c_str(), text.data(), text.size());
    if (length < 0 || size_t(length) >= text.size())
        return length < 0 ? ErrorFromErrno(errno) : DOSERR_ACCESS_DENIED; // changed meanwhile
    text.resize(size_t(length));

    ResolvedPath to;
    if (int16_t error = ResolveDosPath(destination, false, &to))
        return error;
    if (to.isRoot)
        return DOSERR_ACCESS_DENIED;
    if (to.exists) {
        EntryInfo old;
        int error = 0;
        if (!ReadEntryInfo(to.hostPath, to.hostNames.back(), &old, &error))
            return ErrorFromErrno(error);
        if (old.kind == EntryKind::Directory || (old.attr & DOS_ATTR_READONLY))
            return DOSERR_ACCESS_DENIED;
    }
    int dirFd = open(to.hostParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return ErrorFromErrno(errno, true);
    std::string name = to.hostNames.back();
    int error = 0;
    if (!to.exists) {
        // A link is made whole in one step, and never over another name.
        EntrySource copied = SourceAt(from);
        error = MakeUnderFirstName(
            HostNamesFor(NewEntryAt(to), &copied),
            [&](const std::string& candidate) {
                return symlinkat(text.c_str(), dirFd, candidate.c_str()) == 0 ? 0 : errno;
            },
            &name);
        if (error == EEXIST)
            error = EACCES;
    } else {
        SweepWorkFilesOnce(dirFd);
        std::string work = NewWorkName();
        if (symlinkat(text.c_str(), dirFd, work.c_str()) != 0) {
            error = errno;
        } else if (renameat(dirFd, work.c_str(), dirFd, name.c_str()) != 0) {
            error = errno;
            unlinkat(dirFd, work.c_str(), 0);
        }
    }
    if (!error) {
        timespec times[2] = {{0, UTIME_OMIT}, link.st_mtim};
        utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    close(dirFd);
    if (error) {
        InvalidateDirView(to.hostParent);
        return ErrorFromErrno(error, true);
    }
    if (to.exists)
        NoteEntryRemoved(to.hostParent, name);
    NoteEntryAdded(to.hostParent, name, DT_LNK);
    return 0;
}
