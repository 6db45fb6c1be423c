// Drives and directories: 19h, 0Eh, 47h, 3Bh, 39h, 3Ah.
#include "dos/copy_targets.h"
#include "dos/dir_view.h"
#include "dos/dos_errors.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/entry_info.h"
#include "dos/host_drive.h"
#include "dos/new_entry_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace dos;

namespace {

// A real directory (no link) at a host path, with its facts.
bool DirectoryAt(const std::string& hostPath, struct stat* st) {
    return lstat(hostPath.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// The DOS text of a directory below its root, without drive and leading backslash.
std::string BelowRoot(const ResolvedPath& path) {
    return path.dosPath.size() > 3 ? path.dosPath.substr(3) : std::string();
}

// 39h with the permission bits given (less the umask); the new directory's host path into
// `made`. A copy of a directory (`source`) made under its DOS name takes its host name.
int16_t MakeDirectory(const char* path, mode_t mode, const EntrySource* source,
                      std::string* made) {
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    if (where.isRoot || where.exists)
        return DOSERR_ACCESS_DENIED;
    if (BelowRoot(where).size() > MaxCurrentDirLength)
        return DOSERR_PATH_NOT_FOUND;
    std::string name;
    int error = MakeUnderFirstName(
        HostNamesFor(NewEntryAt(where), source),
        [&](const std::string& candidate) {
            return mkdir(JoinHost(where.hostParent, candidate).c_str(), mode) == 0 ? 0 : errno;
        },
        &name);
    if (error) {
        InvalidateDirView(where.hostParent);
        return error == EEXIST ? DOSERR_ACCESS_DENIED : ErrorFromErrno(error, true);
    }
    NoteEntryAdded(where.hostParent, name, DT_DIR);
    *made = JoinHost(where.hostParent, name);
    return 0;
}

// The directory a copy is made of: its permission bits and, on a host drive, its host name for
// the copy. One of another kind has neither: the copy is made as 39h makes a directory. The
// errors of the source's path; 3 when it is not a directory.
int16_t CopiedDirectory(const char* source, mode_t* bits, std::optional<EntrySource>* copied) {
    int drive = DriveOfDosPath(source);
    DriveKind& kind = KindOfDrive(drive);
    if (&kind != &HostKind()) {
        WORD attributes = 0;
        int16_t error = kind.GetAttributes(drive, source, &attributes);
        if (error == DOSERR_FILE_NOT_FOUND || (!error && !(attributes & DOS_ATTR_DIRECTORY)))
            return DOSERR_PATH_NOT_FOUND;
        *bits = 0777;
        return error;
    }
    ResolvedPath from;
    if (int16_t error = ResolveDosPath(source, false, &from))
        return error;
    struct stat st;
    if (!from.exists || stat(from.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return DOSERR_PATH_NOT_FOUND;
    *bits = st.st_mode & 0777;
    *copied = SourceAt(from);
    return 0;
}

} // namespace

// 19h: the default drive, 0 = A.
BYTE DosGetDefaultDrive() {
    return BYTE(Dos().defaultDrive);
}

// 0Eh: a drive (0 = A) becomes the default when it exists; the answer is always 26 letters.
BYTE DosSetDefaultDrive(BYTE drive) {
    State& state = Dos();
    if (drive < DriveCount && state.drives[drive].mapped)
        state.defaultDrive = drive;
    return BYTE(DriveCount);
}

// 47h: the current directory of a drive, without drive and leading backslash (at most 63
// characters and the null). A not-ready drive answers its root. Differs from DOS in that the
// directory may go while it is current: then the answer is 3, with the nearest directory on its
// way that is still there written into the buffer, for whoever wants to move on from it.
int16_t dos::HostGetCurrentDirectory(int drive, char* buffer) {
    if (drive < 0 || drive >= DriveCount || !Dos().drives[size_t(drive)].mapped)
        return DOSERR_INVALID_DRIVE;
    HostLook look;
    std::vector<std::string> names;
    std::string text;
    bool intact = EffectiveCurrentDir(drive, &names, &text);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return intact ? 0 : DOSERR_PATH_NOT_FOUND;
}

// 3Bh: the directory becomes its drive's current one; the default drive stays. It is that very
// directory from now on, not whatever later comes to stand under its name.
int16_t dos::HostChangeDirectory(const char* path) {
    HostLook look;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    struct stat st;
    if (!where.exists || !DirectoryAt(where.hostPath, &st))
        return DOSERR_PATH_NOT_FOUND;
    if (BelowRoot(where).size() > MaxCurrentDirLength)
        return DOSERR_PATH_NOT_FOUND;
    MakeCurrent(where.drive, where.hostNames, IdentityOf(st), true);
    return 0;
}

// A drive's current directory remembered as that very directory.
int16_t dos::HostRememberDirectory(int drive, DosSavedDirectory* saved) {
    *saved = DosSavedDirectory();
    char directory[64];
    int16_t error = HostGetCurrentDirectory(drive, directory);
    if (error == DOSERR_INVALID_DRIVE)
        return error;
    char letter = char('A' + drive);
    std::snprintf(saved->path, sizeof saved->path, "%c:\\%s", letter, directory);
    // One that has gone already keeps the zero identity, which no directory has.
    const char here[] = {letter, ':', '.', '\0'};
    if (error == 0 && DosGetFileIdentity(here, &saved->identity) != 0)
        saved->identity = DosFileIdentity();
    return error;
}

// Makes a remembered directory's drive the default one and the directory its current one
// again, only as that very directory.
int16_t dos::HostReturnToDirectory(const DosSavedDirectory* saved) {
    if (saved->path[0] == '\0')
        return 0;
    DosSetDefaultDrive(BYTE(saved->path[0] - 'A'));
    DirIdentity wanted{true, dev_t(saved->identity.device), ino_t(saved->identity.inode)};
    ResolvedPath where;
    int16_t error = ResolveDosPath(saved->path, false, &where);
    if (where.root.empty())
        return error;
    struct stat st;
    if (error == 0 && where.exists && DirectoryAt(where.hostPath, &st) &&
        st.st_dev == wanted.device && st.st_ino == wanted.inode) {
        MakeCurrent(where.drive, where.hostNames, wanted, true);
        return 0;
    }
    // Gone, or another directory under its name: the drive's current directory is left as one
    // that has gone, so that no relative name resolves until a directory is made current anew.
    MakeCurrent(where.drive, error == 0 ? where.hostNames : std::vector<std::string>(), wanted,
                false);
    return DOSERR_PATH_NOT_FOUND;
}

// 39h: a new directory, named in the case given. 5 when the name exists, 3 when the way is
// missing or the new directory could not be made current (too deep).
int16_t dos::HostMakeDirectory(const char* path) {
    std::string made;
    return MakeDirectory(path, 0777, nullptr, &made);
}

// 39h for a copy of a directory: its bits less the umask, the owner's read, write and search
// bits added so that the copy can be filled; made under the source's DOS name, it takes the
// source's host name where that shows under the same name. The errors of 39h; those of the
// source's path when it is not a directory that can be reached.
int16_t dos::HostMakeCopyDirectory(const char* path, const char* source) {
    HostLook look;
    mode_t bits = 0;
    std::optional<EntrySource> copied;
    if (int16_t error = CopiedDirectory(source, &bits, &copied))
        return error;
    std::string made;
    if (int16_t error = MakeDirectory(path, bits | S_IRWXU, copied ? &*copied : nullptr, &made))
        return error;
    struct stat st;
    if (stat(made.c_str(), &st) != 0)
        return 0;
    // A umask that takes the owner's own bits away would leave a copy that cannot be filled.
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        chmod(made.c_str(), (st.st_mode & 07777) | S_IRWXU);
    // Made a moment ago, it holds no work file of a killed copy: the copies into it need not
    // look for one.
    NoteSweptDirectory(st.st_dev, st.st_ino);
    return 0;
}

// 3Ah: removes an empty directory. 5 not empty or read-only, 16 the current directory of a
// drive, 3 no such directory.
int16_t dos::HostRemoveDirectory(const char* path) {
    HostLook look;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_CURRENT_DIRECTORY;
    // One look at the entry tells both what it is and whether it is read-only: a directory's
    // facts are never kept, so this is the host's word of the moment.
    EntryInfo info;
    int error = 0;
    if (!where.exists || !ReadEntryInfo(where.hostPath, where.hostNames.back(), &info, &error) ||
        info.kind != EntryKind::Directory)
        return DOSERR_PATH_NOT_FOUND;
    for (int drive = 0; drive < DriveCount; ++drive) {
        std::string current;
        if (IntactCurrentDir(drive, &current) && current == where.hostPath)
            return DOSERR_CURRENT_DIRECTORY;
    }
    if (info.attr & DOS_ATTR_READONLY)
        return DOSERR_ACCESS_DENIED;
    HostEntryAt at = EntryAt(where);
    if (unlinkat(at.dirFd, at.name, AT_REMOVEDIR) != 0) {
        // What looks empty to DOS may still hold work files that killed copies left.
        error = errno;
        if (error == ENOTEMPTY || error == EEXIST) {
            int dirFd = open(where.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dirFd >= 0) {
                SweepWorkFiles(dirFd);
                close(dirFd);
            }
            at = EntryAt(where);
            error = unlinkat(at.dirFd, at.name, AT_REMOVEDIR) == 0 ? 0 : errno;
        }
        if (error)
            return ErrorFromErrno(error, true);
    }
    NoteEntryRemoved(where.hostParent, where.hostNames.back());
    InvalidateDirView(where.hostPath);
    return 0;
}
