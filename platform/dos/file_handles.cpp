// File handles: 3Dh open, 3Ch create, 5Bh create new, 3Fh read, 40h write, 3Eh close,
// 5700h/5701h date and time.
//
// Only regular files are ever opened (links to them included): devices, pipes and sockets are
// refused before anything could block on them. The read-only attribute is enforced here, since
// the host would let its superuser write anyway.
#include "dos/file_handles.h"

#include "dos/copy_targets.h"
#include "dos/dir_view.h"
#include "dos/dos_errors.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/entry_info.h"
#include "dos/faults.h"
#include "dos/host_drive.h"
#include "dos/volume_label.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dos {

namespace {

bool TransfersStopped = false;

std::array<OpenFile, MaxOpenFiles>& Files() {
    static std::array<OpenFile, MaxOpenFiles> files;
    return files;
}

// Opens a regular file without waiting on anything else that may stand under the name. The
// host ignores O_NONBLOCK for regular files, so it stays set.
int OpenRegular(const ResolvedPath& where, int flags, mode_t mode, struct stat* st, int* error) {
    HostEntryAt at = EntryAt(where);
    int fd = openat(at.dirFd, at.name, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        *error = EACCES;
        return -1;
    }
    return fd;
}

// A volume label made through the create service, in the root of its drive.
int16_t CreateLabel(const ResolvedPath& where, WORD* handle) {
    if (where.hostParent != where.root || where.lastGiven.empty())
        return DOSERR_ACCESS_DENIED;
    std::string existing;
    if (ReadLabel(where.root, &existing))
        return DOSERR_ACCESS_DENIED;
    std::string given = where.lastGiven;
    size_t dot = given.find('.');
    std::string label = given.substr(0, std::min(dot, given.size()));
    if (dot != std::string::npos)
        label += given.substr(dot + 1);
    int slot = FreeSlot();
    if (slot < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    if (int error = WriteLabel(where.root, label))
        return ErrorFromErrno(error);
    OpenFile file;
    file.kind = &HostKind();
    *handle = Register(slot, file);
    return 0;
}

} // namespace

// 3Ch: creates a file, or truncates an existing one that is not read-only; 5Bh (`mustBeNew`): one
// that must not exist yet (80 when it does). The attribute 0x08 in a root makes the volume label
// instead.
int16_t HostCreateFile(const char* path, WORD attributes, bool mustBeNew, WORD* handle) {
    HostLook look;
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    if (attributes & DOS_ATTR_VOLUME)
        return CreateLabel(where, handle);
    if (where.isRoot || (attributes & DOS_ATTR_DIRECTORY))
        return DOSERR_ACCESS_DENIED;
    if (where.exists) {
        if (mustBeNew)
            return DOSERR_FILE_EXISTS;
        EntryInfo info;
        int error = 0;
        if (!ReadEntryInfo(where.hostPath, where.hostNames.back(), &info, &error))
            return ErrorFromErrno(error);
        if (info.kind != EntryKind::File || (info.attr & DOS_ATTR_READONLY))
            return DOSERR_ACCESS_DENIED;
    }
    int slot = FreeSlot();
    if (slot < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    // A name DOS does not see may still be taken on the host (a case twin): never open that.
    int flags = O_RDWR | O_CREAT | (where.exists ? O_TRUNC : O_EXCL);
    int error = 0;
    struct stat opened;
    int fd = OpenRegular(where, flags, 0666, &opened, &error);
    if (fd < 0)
        InvalidateDirView(where.hostParent);
    else if (!where.exists)
        NoteEntryAdded(where.hostParent, where.hostNames.back(), DT_REG);
    if (fd < 0)
        return error == EEXIST ? (mustBeNew ? DOSERR_FILE_EXISTS : DOSERR_ACCESS_DENIED)
                               : ErrorFromErrno(error, true);
    BYTE bits = BYTE(attributes) & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);
    if (bits != DOS_ATTR_ARCHIVE && bits != 0) {
        if (int failed = WriteDosAttrib(where.hostPath, bits)) {
            close(fd);
            if (!where.exists) {
                HostEntryAt at = EntryAt(where);
                unlinkat(at.dirFd, at.name, 0);
                NoteEntryRemoved(where.hostParent, where.hostNames.back());
            }
            return ErrorFromErrno(failed);
        }
    } else {
        // A file made anew is a normal file, whatever the old one under this name carried.
        fremovexattr(fd, DosAttribName);
    }
    if (attributes & DOS_ATTR_READONLY) {
        // The handle keeps writing; the name is read-only from now on, as under DOS.
        if (fchmod(fd, opened.st_mode & 07555) == 0)
            opened.st_mode &= 07555 | S_IFMT;
    }
    if (where.exists)
        NoteEntryChanged(where.hostParent);
    OpenFile file;
    file.fd = fd;
    file.canRead = file.canWrite = true;
    file.hostPath = where.hostPath;
    file.hostParent = where.hostParent;
    file.opened = opened;
    file.kind = &HostKind();
    *handle = Register(slot, file);
    return 0;
}

namespace {

// A file that was written carries the archive bit again, as DOS marks it.
void MarkArchive(int fd) {
    char value[64];
    ssize_t length = fgetxattr(fd, DosAttribName, value, sizeof value);
    BYTE bits = 0;
    if (length > 0 && ParseDosAttrib(value, size_t(length), &bits) && !(bits & DOS_ATTR_ARCHIVE)) {
        char text[8];
        int n = std::snprintf(text, sizeof text, "0x%x", unsigned(bits | DOS_ATTR_ARCHIVE));
        fsetxattr(fd, DosAttribName, text, size_t(n), 0);
    }
}

} // namespace

OpenFile* FileOf(WORD handle) {
    int index = int(handle) - FirstFileHandle;
    if (index < 0 || index >= MaxOpenFiles || !Files()[index].used)
        return nullptr;
    return &Files()[index];
}

int FreeSlot() {
    for (int i = 0; i < MaxOpenFiles; ++i)
        if (!Files()[i].used)
            return i;
    return -1;
}

WORD Register(int slot, OpenFile file) {
    file.used = true;
    Files()[slot] = std::move(file);
    return WORD(FirstFileHandle + slot);
}

void SettleFileTime(OpenFile* file) {
    if (file->fd >= 0 && file->timeSet && file->writtenSinceTime) {
        timespec times[2] = {{0, UTIME_OMIT}, file->time};
        futimens(file->fd, times);
        file->writtenSinceTime = false;
    }
}

int16_t CloseOpenFile(OpenFile* file) {
    int error = 0;
    if (file->fd >= 0) {
        // A copy's file is made without a DOS record, which reads as archive already.
        if (file->written && !file->copy)
            MarkArchive(file->fd);
        SettleFileTime(file);
        if (close(file->fd) != 0)
            error = errno;
        if (file->written || file->timeSet)
            NoteEntryChanged(file->hostParent);
    }
    *file = OpenFile();
    return error ? ErrorFromErrno(error) : 0;
}

void ResetFileHandles() {
    for (OpenFile& file : Files())
        if (file.used && file.fd >= 0)
            close(file.fd);
    Files().fill(OpenFile());
    ForgetSweptDirectories();
    TransfersStopped = false;
}

void StopFileTransfers() {
    TransfersStopped = true;
}

bool FileTransfersStopped() {
    return TransfersStopped;
}

void NoteFileWritten(OpenFile* file) {
    if (!file->written)
        NoteEntryChanged(file->hostParent);
    file->written = true;
    file->writtenSinceTime = true;
}

size_t OpenFileCount() {
    size_t count = 0;
    for (const OpenFile& file : Files())
        count += file.used;
    return count;
}

} // namespace dos

using namespace dos;

// 3Dh: opens an existing file; mode 0 read, 1 write, 2 read/write (sharing bits ignored).
int16_t dos::HostOpenFile(const char* path, BYTE mode, WORD* handle) {
    HostLook look;
    int16_t fault;
    if (TakeFault(DosFault::Open, &fault))
        return fault;
    BYTE access = mode & 0x07;
    if (access > 2)
        return DOSERR_INVALID_ACCESS;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(path, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_ACCESS_DENIED;
    if (!where.exists)
        return DOSERR_FILE_NOT_FOUND;
    EntryInfo info;
    int error = 0;
    if (!ReadEntryInfo(where.hostPath, where.hostNames.back(), &info, &error))
        return ErrorFromErrno(error);
    if (info.kind == EntryKind::DanglingLink)
        return DOSERR_FILE_NOT_FOUND;
    if (info.kind != EntryKind::File)
        return DOSERR_ACCESS_DENIED;
    if (access != 0 && (info.attr & DOS_ATTR_READONLY))
        return DOSERR_ACCESS_DENIED;
    int slot = FreeSlot();
    if (slot < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    struct stat opened;
    int fd = OpenRegular(where, flags, 0, &opened, &error);
    if (fd < 0)
        return ErrorFromErrno(error);
    OpenFile file;
    file.fd = fd;
    file.canRead = access != 1;
    file.canWrite = access != 0;
    file.hostPath = where.hostPath;
    file.hostParent = where.hostParent;
    file.opened = opened;
    file.dosName = where.lastFcb;
    file.kind = &HostKind();
    *handle = Register(slot, file);
    return 0;
}

// 3Fh: reads up to `count` bytes; fewer at the end of the file.
int16_t dos::HostReadFile(WORD handle, void* buffer, WORD count, WORD* done) {
    *done = 0;
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault;
    if (TakeFault(DosFault::Read, &fault))
        return fault;
    if (TransfersStopped)
        return DOSERR_READ_FAULT;
    if (!file->canRead || file->fd < 0)
        return DOSERR_ACCESS_DENIED;
    size_t total = 0;
    while (total < count) {
        ssize_t n = read(file->fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0)
            break;
        total += size_t(n);
    }
    *done = WORD(total);
    return 0;
}

// 40h: writes `count` bytes; a count of 0 cuts the file at the current position. A full disk
// gives success with a short count, as DOS reports it.
int16_t dos::HostWriteFile(WORD handle, const void* buffer, WORD count, WORD* done) {
    *done = 0;
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault;
    if (TakeFault(DosFault::Write, &fault))
        return fault;
    if (TransfersStopped)
        return DOSERR_WRITE_FAULT;
    if (!file->canWrite || file->fd < 0)
        return DOSERR_ACCESS_DENIED;
    NoteFileWritten(file);
    if (count == 0) {
        off_t at = lseek(file->fd, 0, SEEK_CUR);
        if (at < 0 || ftruncate(file->fd, at) != 0)
            return ErrorFromErrno(errno);
        return 0;
    }
    size_t total = 0;
    while (total < count) {
        ssize_t n = write(file->fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
                break;
            return ErrorFromErrno(errno);
        }
        total += size_t(n);
    }
    *done = WORD(total);
    return 0;
}

// 3Eh: closes a handle. A date and time set through it are the file's when it is closed; a copy
// that was not kept goes with its handle.
int16_t dos::HostCloseFile(WORD handle) {
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault = 0;
    bool failed = TakeFault(DosFault::Close, &fault);
    int16_t closed = CloseOpenFile(file);
    return failed ? fault : closed;
}

// 42h: moves the position of a handle; from the end by 0 it gives the file's size.
int16_t dos::HostSeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) {
    *position = 0;
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    if (origin > 2)
        return DOSERR_INVALID_FUNCTION;
    if (file->fd < 0)
        return 0;
    off_t at = lseek(file->fd, off_t(offset),
                     origin == 0   ? SEEK_SET
                     : origin == 1 ? SEEK_CUR
                                   : SEEK_END);
    if (at < 0)
        return ErrorFromErrno(errno);
    *position = uint64_t(at);
    return 0;
}

// 5700h: the date and time of an open file.
int16_t dos::HostGetFileDateTime(WORD handle, WORD* time, WORD* date) {
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    timespec when{};
    if (file->timeSet) {
        when = file->time;
    } else if (file->fd >= 0) {
        struct stat st;
        if (fstat(file->fd, &st) != 0)
            return ErrorFromErrno(errno);
        when = st.st_mtim;
    }
    DWORD packed = PackDosDateTime(when);
    *time = WORD(packed);
    *date = WORD(packed >> 16);
    return 0;
}

// 5701h: sets the date and time of an open file, now and again when it is closed (later writes
// would move the host's time on). A copy given its source's date and time takes the source's
// exact time, which the two-second stamp only approximates.
int16_t dos::HostSetFileDateTime(WORD handle, WORD time, WORD date) {
    OpenFile* file = FileOf(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    if (file->fd < 0)
        return 0;
    file->time = file->copy ? CopyTimeFor(*file->copy, time, date) : UnpackDosDateTime(time, date);
    file->timeSet = true;
    file->writtenSinceTime = false;
    NoteEntryChanged(file->hostParent);
    timespec times[2] = {{0, UTIME_OMIT}, file->time};
    if (futimens(file->fd, times) != 0) {
        file->writtenSinceTime = true; // tried again at the close
        return ErrorFromErrno(errno);
    }
    return 0;
}
