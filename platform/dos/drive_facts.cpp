// Facts of drives: 36h free space, 30h version, 1Ch media byte, 32h parameter block, the drive
// type, and the critical-error mode.
//
// The figures come from the host filesystem under the drive's root. A RAM filesystem has one
// allocation table; a drive whose root lies inside another drive's root on the same host
// filesystem stands for that drive (a substitute); removable and network filesystems get a
// media byte that is neither a floppy's nor a hard disk's, so that their type decides.
#include "dos/dos_state.h"
#include "dos/host_drive.h"
#include "dos/host_filesystems.h"
#include "platformhooks.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace dos;

namespace {

constexpr WORD BytesPerSector = 512;
constexpr BYTE HardDiskMedia = 0xF8;
constexpr BYTE OtherMedia = 0x00;

struct Facts {
    int drive = 0; // 0 = A
    std::string root;
    struct statvfs vfs {};
    struct statfs fs {};
    struct stat st {};
};

// The facts of a drive (0 = A); false when it cannot be read. The root's own facts (`st`) only
// `withRoot`: free space needs none of them, and a tree copy asks for it at every directory.
bool ReadFacts(int drive, Facts* facts, bool withRoot = true) {
    State& state = Dos();
    if (drive < 0 || drive >= DriveCount || DriveRoot(drive, &facts->root) != 0)
        return false;
    facts->drive = drive;
    if (statfs(facts->root.c_str(), &facts->fs) != 0 ||
        (withRoot && stat(facts->root.c_str(), &facts->st) != 0))
        return false;
    // The sizes and counts as statvfs gives them, which would only ask the host a second time.
    facts->vfs.f_bsize = facts->fs.f_bsize;
    facts->vfs.f_frsize = facts->fs.f_frsize ? facts->fs.f_frsize : facts->fs.f_bsize;
    facts->vfs.f_blocks = facts->fs.f_blocks;
    facts->vfs.f_bfree = facts->fs.f_bfree;
    facts->vfs.f_bavail = facts->fs.f_bavail;
    if (const std::optional<DriveSpace>& space = state.spaceForTests[size_t(drive)]) {
        constexpr unsigned long Unit = 32768;
        facts->vfs.f_frsize = Unit;
        facts->vfs.f_blocks = fsblkcnt_t(space->totalBytes / Unit);
        facts->vfs.f_bavail = fsblkcnt_t(space->freeBytes / Unit);
    }
    return true;
}

// Whether the filesystem lies on a block device that the host marks removable.
bool IsRemovable(const struct stat& st) {
    char path[96];
    for (const char* form :
         {"/sys/dev/block/%u:%u/removable", "/sys/dev/block/%u:%u/../removable"}) {
        std::snprintf(path, sizeof path, form, major(st.st_dev), minor(st.st_dev));
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char flag = '0';
        ssize_t n = read(fd, &flag, 1);
        close(fd);
        if (n == 1)
            return flag == '1';
    }
    return false;
}

WORD SectorsPerCluster(const Facts& facts) {
    unsigned long unit = facts.vfs.f_frsize ? facts.vfs.f_frsize : facts.vfs.f_bsize;
    unsigned long sectors = unit / BytesPerSector;
    return WORD(sectors == 0 ? 1 : sectors > 0x8000 ? 0x8000 : sectors);
}

uint64_t ClustersOf(const Facts& facts, uint64_t blocks) {
    uint64_t unit = facts.vfs.f_frsize ? facts.vfs.f_frsize : facts.vfs.f_bsize;
    uint64_t cluster = uint64_t(SectorsPerCluster(facts)) * BytesPerSector;
    return blocks * unit / cluster;
}

BYTE MediaOf(const Facts& facts) {
    if (IsRemoteFilesystem(facts.fs) || IsRemovable(facts.st))
        return OtherMedia;
    return HardDiskMedia;
}

// The drive that this one stands for: itself, or the drive whose root most closely contains its
// root on the same host filesystem.
int DescribedDrive(const Facts& facts) {
    int best = facts.drive;
    size_t bestLength = 0;
    for (int other = 0; other < DriveCount; ++other) {
        std::string root;
        if (other == facts.drive || DriveRoot(other, &root) != 0)
            continue;
        bool inside = root == "/"
                          ? facts.root != "/"
                          : facts.root.compare(0, root.size(), root) == 0 &&
                                facts.root.size() > root.size() && facts.root[root.size()] == '/';
        // Two letters for one directory: the later letter stands for the earlier.
        bool same = root == facts.root && other < facts.drive;
        if (!inside && !same)
            continue;
        struct stat st;
        if (stat(root.c_str(), &st) != 0 || st.st_dev != facts.st.st_dev)
            continue;
        if (best == facts.drive || root.size() > bestLength) {
            best = other;
            bestLength = root.size();
        }
    }
    return best;
}

} // namespace

// 36h: free space. 0xFFFF for a drive that does not exist or cannot be read.
WORD dos::HostGetDiskFree(int drive, DosDiskFree* info) {
    Facts facts;
    if (!ReadFacts(drive, &facts, false))
        return 0xFFFF;
    info->sectorsPerCluster = SectorsPerCluster(facts);
    info->bytesPerSector = BytesPerSector;
    info->availableClusters = ClustersOf(facts, facts.vfs.f_bavail);
    info->totalClusters = ClustersOf(facts, facts.vfs.f_blocks);
    return info->sectorsPerCluster;
}

void DosSetDriveSpace(char letter, uint64_t totalBytes, uint64_t freeBytes) {
    int drive = (letter | 0x20) - 'a';
    if (drive >= 0 && drive < DriveCount)
        Dos().spaceForTests[size_t(drive)] = DriveSpace{totalBytes, freeBytes};
}

// 30h: version 6.22.
WORD DosGetVersion() {
    return WORD(6 | (22 << 8));
}

// 1Ch: the media byte; the answer is the sectors per cluster, 0xFF for a bad drive.
BYTE dos::HostGetMediaDescriptor(int drive, BYTE* media) {
    Facts facts;
    if (!ReadFacts(drive, &facts))
        return 0xFF;
    *media = MediaOf(facts);
    WORD sectors = SectorsPerCluster(facts);
    return BYTE(sectors > 0xFE ? 0xFE : sectors);
}

// 32h: the drive parameter block in the DOS layout. 0xFF for a drive without one.
BYTE dos::HostGetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) {
    Facts facts;
    if (!ReadFacts(drive, &facts))
        return 0xFF;
    std::memset(block, 0, DOS_DPB_SIZE);
    WORD sectors = SectorsPerCluster(facts);
    uint64_t clusters = ClustersOf(facts, facts.vfs.f_blocks);
    uint64_t highest = clusters + 1 > 0xFFFF ? 0xFFFF : clusters + 1;
    uint64_t freeClusters = ClustersOf(facts, facts.vfs.f_bfree);
    auto put16 = [&](int at, uint64_t value) {
        block[at] = BYTE(value);
        block[at + 1] = BYTE(value >> 8);
    };
    int shift = 0;
    while ((1u << (shift + 1)) <= sectors)
        ++shift;
    block[0] = BYTE(DescribedDrive(facts));
    block[1] = 0;                                 // unit within its driver
    put16(2, BytesPerSector);                     // bytes per sector
    block[4] = BYTE(sectors - 1);                 // highest sector within a cluster
    block[5] = BYTE(shift);                       // cluster to sector shift
    put16(6, 1);                                  // reserved sectors
    block[8] = IsRamFilesystem(facts.fs) ? 1 : 2; // allocation tables
    put16(9, 512);                                // root directory entries
    put16(11, 33);                                // first data sector
    put16(13, highest);                           // highest cluster number
    put16(15, 9);                                 // sectors per table
    put16(17, 19);                                // first directory sector
    block[23] = MediaOf(facts);                   // media byte
    block[24] = 0;                                // accessed
    put16(29, 2);                                 // where the search for free space starts
    put16(31, freeClusters > 0xFFFF ? 0xFFFF : freeClusters);
    return 0;
}

// The type of a drive (0 = A): 0 none, 2 removable, 3 fixed, 4 remote.
UINT dos::HostGetDriveType(int drive) {
    Facts facts;
    if (!ReadFacts(drive, &facts))
        return 0;
    if (IsRemoteFilesystem(facts.fs))
        return 4;
    if (IsRemovable(facts.st))
        return 2;
    return 3;
}

// The critical-error mode. There is nobody to ask: with either mode a drive that is not ready
// fails at once.
UINT DosSetErrorMode(UINT mode) {
    State& state = Dos();
    UINT previous = state.errorMode;
    state.errorMode = mode;
    return previous;
}

UINT DosGetErrorMode() {
    return Dos().errorMode;
}
