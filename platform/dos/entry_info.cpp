// Entry facts, the attribute record and packed times.
#include "dos/entry_info.h"

#include "dos/dir_view.h"
#include "dos/dir_watch.h"
#include "dos/entry_facts_cache.h"

#include "msdos.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dos {

namespace {

constexpr BYTE XattrBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;

} // namespace

bool ParseDosAttrib(const char* value, size_t length, BYTE* bits) {
    if (length == 0)
        return false;
    // The text form "0x22" (also plain decimal), with or without a terminating null.
    if (value[0] >= '0' && value[0] <= '9') {
        std::string text(value, strnlen(value, length));
        char* end = nullptr;
        unsigned long number = std::strtoul(text.c_str(), &end, 0);
        if (end == text.c_str())
            return false;
        *bits = BYTE(number) & XattrBits;
        return true;
    }
    // The binary record that file servers write: a 16-bit version twice, then (version 1) the
    // attribute word, or (versions 2 and up) a 32-bit field of flags and then the attributes.
    auto word32 = [&](size_t at) {
        return uint32_t(uint8_t(value[at])) | uint32_t(uint8_t(value[at + 1])) << 8 |
               uint32_t(uint8_t(value[at + 2])) << 16 | uint32_t(uint8_t(value[at + 3])) << 24;
    };
    if (length >= 8) {
        unsigned version = uint8_t(value[0]) | unsigned(uint8_t(value[1])) << 8;
        if (version == 1) {
            *bits = BYTE(word32(4)) & XattrBits;
            return true;
        }
        if (version >= 2 && version <= 5 && length >= 12) {
            *bits = BYTE(word32(8)) & XattrBits;
            return true;
        }
    }
    return false;
}

std::string DosAttribText(BYTE attributes) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", unsigned(attributes));
    return text;
}

int WriteDosAttrib(const std::string& hostPath, BYTE attributes) {
    std::string text = DosAttribText(attributes);
    if (setxattr(hostPath.c_str(), DosAttribName, text.data(), text.size(), 0) == 0)
        return 0;
    int error = errno;
    // The owner may change a read-only file's attributes, as under DOS; the host wants the
    // write bit for that, so lend it for the moment.
    struct stat st;
    if (error == EACCES && stat(hostPath.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR) &&
        chmod(hostPath.c_str(), st.st_mode | S_IWUSR) == 0) {
        int result = setxattr(hostPath.c_str(), DosAttribName, text.data(), text.size(), 0);
        error = result == 0 ? 0 : errno;
        chmod(hostPath.c_str(), st.st_mode & 07777);
    }
    return error;
}

namespace {

// Where an entry is: relative to an open directory when there is one, else by its full path.
struct Place {
    int dirFd;
    const char* relative;
    const std::string* dirPath; // with relative, the full path when it is needed
    std::string Full() const {
        if (!dirPath)
            return relative;
        return dirPath->back() == '/' ? *dirPath + relative : *dirPath + "/" + relative;
    }
};

ssize_t ReadDosAttribValue(const Place& at, char* value, size_t size) {
#ifdef __linux__
    // getxattrat (Linux 6.13) reads it relative to the directory; older kernels lack it.
    static std::atomic<bool> haveAt{true};
    if (haveAt.load(std::memory_order_relaxed) && at.dirFd != AT_FDCWD) {
        struct {
            uint64_t value;
            uint32_t size;
            uint32_t flags;
        } args{uint64_t(uintptr_t(value)), uint32_t(size), 0};
        constexpr long GetXattrAt = 464;
        long result =
            syscall(GetXattrAt, at.dirFd, at.relative, 0, DosAttribName, &args, sizeof args);
        if (result >= 0 || errno != ENOSYS)
            return ssize_t(result);
        haveAt.store(false, std::memory_order_relaxed);
    }
#endif
    return getxattr(at.Full().c_str(), DosAttribName, value, size);
}

bool ReadInfo(const Place& at, const std::string& name, EntryInfo* info, int* error) {
    *info = EntryInfo();
    struct stat st;
    if (fstatat(at.dirFd, at.relative, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (fstatat(at.dirFd, at.relative, &target, 0) != 0) {
            info->kind = EntryKind::DanglingLink;
        } else if (S_ISDIR(target.st_mode)) {
            info->kind = EntryKind::LinkToDirectory;
        } else if (S_ISREG(target.st_mode)) {
            st = target;
        } else {
            *error = ENOENT;
            return false;
        }
    } else if (S_ISDIR(st.st_mode)) {
        info->kind = EntryKind::Directory;
    } else if (!S_ISREG(st.st_mode)) {
        *error = ENOENT;
        return false;
    }
    info->plainFile = S_ISREG(st.st_mode) && st.st_nlink == 1 && info->kind == EntryKind::File;
    info->modified = st.st_mtim;
    info->device = st.st_dev;
    info->inode = st.st_ino;
    bool hidden = !name.empty() && name[0] == '.';
    if (info->kind == EntryKind::LinkToDirectory || info->kind == EntryKind::DanglingLink) {
        info->attr = DOS_ATTR_ARCHIVE | (hidden ? DOS_ATTR_HIDDEN : 0);
        return true;
    }
    info->size = info->kind == EntryKind::Directory ? 0 : uint64_t(st.st_size);
    BYTE attr = info->kind == EntryKind::Directory ? DOS_ATTR_DIRECTORY : 0;
    if (!(st.st_mode & S_IWUSR))
        attr |= DOS_ATTR_READONLY;
    char value[64];
    ssize_t length = ReadDosAttribValue(at, value, sizeof value);
    BYTE bits = 0;
    if (length > 0 && ParseDosAttrib(value, size_t(length), &bits)) {
        info->hasDosAttrib = true;
        attr |= bits;
    } else {
        // Directories carry no archive bit of their own on DOS disks.
        if (info->kind == EntryKind::File)
            attr |= DOS_ATTR_ARCHIVE;
        if (hidden)
            attr |= DOS_ATTR_HIDDEN;
    }
    info->attr = attr;
    return true;
}

} // namespace

bool ReadEntryInfo(const std::string& hostPath, const std::string& name, EntryInfo* info,
                   int* error) {
    size_t slash = hostPath.rfind('/');
    bool keepable = !name.empty() && slash != std::string::npos && slash > 0 &&
                    std::string_view(hostPath).substr(slash + 1) == name;
    std::string_view dir = keepable ? std::string_view(hostPath).substr(0, slash) : "";
    if (keepable) {
        CatchUpWithHost();
        if (RecallFacts(dir, name, info))
            return true;
    }
    // Relative to the directory where it is held open: the kernel need not walk the path again.
    std::string dirPath(dir);
    int dirFd = keepable ? HeldDirectory(dirPath) : -1;
    Place at = dirFd >= 0 ? Place{dirFd, name.c_str(), &dirPath}
                          : Place{AT_FDCWD, hostPath.c_str(), nullptr};
    if (!ReadInfo(at, name, info, error))
        return false;
    if (keepable && info->plainFile && IsWatched(dir))
        KeepFacts(dir, name, *info);
    return true;
}

bool ReadEntryInfoAt(int dirFd, const std::string& dirPath, const std::string& name,
                     EntryInfo* info, int* error) {
    return ReadInfo(Place{dirFd, name.c_str(), &dirPath}, name, info, error);
}

bool ReadDotEntryInfoAt(int dirFd, const std::string& dirPath, const char* dots, EntryInfo* info,
                        int* error) {
    return ReadInfo(Place{dirFd, dots, &dirPath}, std::string(), info, error);
}

namespace {

DWORD PackLocalTime(time_t seconds) {
    struct tm local;
    if (!localtime_r(&seconds, &local) || local.tm_year < 80)
        return DWORD(((0 << 9) | (1 << 5) | 1)) << 16;
    if (local.tm_year > 80 + 127)
        return DWORD((127 << 9) | (12 << 5) | 31) << 16 | DWORD((23 << 11) | (59 << 5) | 29);
    DWORD date = DWORD((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    DWORD time = DWORD(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | time;
}

} // namespace

DWORD PackDosDateTime(const timespec& when) {
    // Files made together share their second, and a listing packs every entry's time: the
    // last second packed is remembered, with the zone it was packed in (tzset may change it).
    struct Last {
        time_t seconds;
        const char* zone;
        const char* summerZone;
        long offset;
        DWORD packed;
    };
    thread_local Last last{-1, nullptr, nullptr, 0, 0};
    if (last.seconds == when.tv_sec && last.zone == tzname[0] && last.summerZone == tzname[1] &&
        last.offset == timezone)
        return last.packed;
    DWORD packed = PackLocalTime(when.tv_sec);
    last = Last{when.tv_sec, tzname[0], tzname[1], timezone, packed};
    return packed;
}

timespec UnpackDosDateTime(WORD time, WORD date) {
    struct tm local {};
    local.tm_year = 80 + (date >> 9);
    local.tm_mon = ((date >> 5) & 0x0F) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = (time & 0x1F) * 2;
    // mktime looks the zone up on the disk at every call (a copy sets a time per file);
    // localtime_r reads it once a run. The offset is the one in force at the time itself.
    time_t asIfUniversal = timegm(&local);
    time_t seconds = asIfUniversal;
    for (int pass = 0; pass < 2; ++pass) {
        struct tm there;
        if (!localtime_r(&seconds, &there))
            break;
        seconds = asIfUniversal - there.tm_gmtoff;
    }
    timespec result{};
    result.tv_sec = seconds;
    return result;
}

} // namespace dos
