// The volume: its geometry read and checked once, the allocation table kept in memory.
#include "dos/fat_volume.h"

#include "msdos.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// Opening finds a boot sector at the start of the image or through a partition table, turns it
// into a geometry whose bounds are checked, and loads the first table copy. Entry, SetEntry,
// Chain, Allocate and Free then work on that copy in memory and share the free count and the
// dirty-sector marks. Table changes reach the image when FlushTable is called, which passes them
// through WriteAt to each copy. CatchUpWithImage replaces the held table when the file's time or
// size has moved.
constexpr uint32_t MaxFat12Clusters = 4084;
constexpr uint32_t MaxFat16Clusters = 65524;
constexpr size_t PartitionTable = 446;
constexpr uint64_t PartitionSectorBytes = 512;

uint32_t Get16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

bool IsPowerOfTwo(uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Partition types that hold FAT12 or FAT16, hidden ones included.
bool IsFatPartition(uint8_t type) {
    // The mask drops bit 0x10, so a hidden type falls on its plain one: 0x16 becomes 0x06.
    switch (type & 0xEF) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0E:
        return true;
    default:
        return false;
    }
}

// Reads at absolute offsets, so the descriptor's own position stays put. A short read goes on from
// where it stopped, an interrupted one is tried again, and the end of the file before `size` bytes
// counts as failure.
bool ReadWhole(int fd, uint64_t offset, void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

// Fills a local geometry and copies it out at the end, so a refused sector leaves *geometry
// untouched. A floppy with 1 reserved sector, 2 tables of 9 sectors, 224 root entries and 2880
// sectors of 512 bytes has its root at sector 19, 14 root sectors, data from sector 33 and, at one
// sector a cluster, 2847 clusters.
bool ParseBootSector(const uint8_t sector[512], uint64_t volumeStart, uint64_t imageSize,
                     FatGeometry* geometry) {
    FatGeometry g;
    g.volumeStart = volumeStart;
    g.bytesPerSector = Get16(sector + 11);
    g.sectorsPerCluster = sector[13];
    g.reservedSectors = Get16(sector + 14);
    g.fatCount = sector[16];
    g.rootEntries = Get16(sector + 17);
    // The 16-bit count is zero when the total stands in the 32-bit field.
    g.totalSectors = Get16(sector + 19) ? Get16(sector + 19) : Get32(sector + 32);
    g.media = sector[21];
    g.sectorsPerFat = Get16(sector + 22);
    // These checks come before the arithmetic below, which divides by the sector and cluster
    // sizes.
    if (g.bytesPerSector < 512 || g.bytesPerSector > 4096 || !IsPowerOfTwo(g.bytesPerSector) ||
        !IsPowerOfTwo(g.sectorsPerCluster) || g.ClusterBytes() > 65536 ||
        g.reservedSectors == 0 || g.fatCount == 0 || g.fatCount > 4 || g.rootEntries == 0 ||
        g.sectorsPerFat == 0 || (g.media < 0xF8 && g.media != 0xF0))
        return false;
    uint32_t rootSectors = (g.rootEntries * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
    g.firstRootSector = g.reservedSectors + g.fatCount * g.sectorsPerFat;
    g.firstDataSector = g.firstRootSector + rootSectors;
    if (g.totalSectors <= g.firstDataSector)
        return false;
    g.clusterCount = (g.totalSectors - g.firstDataSector) / g.sectorsPerCluster;
    if (g.clusterCount == 0 || g.clusterCount > MaxFat16Clusters)
        return false;
    // The cluster count alone decides the width of an entry: 4084 clusters still make FAT12, 4085
    // make FAT16.
    g.fat16 = g.clusterCount > MaxFat12Clusters;
    uint64_t tableBytes = g.fat16 ? uint64_t(g.clusterCount + 2) * 2
                                  : (uint64_t(g.clusterCount + 2) * 3 + 1) / 2;
    // The table must hold an entry for each cluster plus the two reserved ones. Entry and SetEntry
    // index table_ without a bounds check and rely on this for cluster numbers up to clusterCount
    // + 1.
    if (tableBytes > uint64_t(g.sectorsPerFat) * g.bytesPerSector)
        return false;
    uint64_t end = volumeStart + uint64_t(g.firstDataSector) * g.bytesPerSector +
                   uint64_t(g.clusterCount) * g.ClusterBytes();
    if (end > imageSize)
        return false;
    g.hasLabelField = sector[38] == 0x29;
    *geometry = g;
    return true;
}

// Owns `fd` from the start: the early failures close it here, and once the volume exists its
// destructor does, also when LoadTable fails.
std::unique_ptr<FatVolume> FatVolume::Open(int fd, bool writable, int16_t* error) {
    *error = DOSERR_NOT_READY;
    struct stat st;
    uint8_t sector[512];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadWhole(fd, 0, sector, sizeof sector)) {
        close(fd);
        return nullptr;
    }
    uint64_t imageSize = uint64_t(st.st_size);
    FatGeometry geometry;
    // The start of the image is tried as a volume first, because a floppy's boot sector can carry
    // the 55 AA signature too.
    bool found = ParseBootSector(sector, 0, imageSize, &geometry);
    if (!found && sector[510] == 0x55 && sector[511] == 0xAA) {
        // A hard disk: the first FAT partition of its table.
        for (int i = 0; i < 4 && !found; ++i) {
            const uint8_t* entry = sector + PartitionTable + 16 * i;
            // Table entries are 16 bytes, with the type at 4 and the start sector at 8. The start
            // counts 512-byte sectors whatever sector size the volume uses: sector 63 lies at byte
            // 32256.
            uint64_t start = uint64_t(Get32(entry + 8)) * PartitionSectorBytes;
            uint8_t boot[512];
            if (!IsFatPartition(entry[4]) || start == 0 || start >= imageSize ||
                !ReadWhole(fd, start, boot, sizeof boot))
                continue;
            found = ParseBootSector(boot, start, imageSize, &geometry);
            // Set after the parse, which overwrites the whole structure.
            geometry.partitioned = found;
        }
    }
    if (!found) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<FatVolume> volume(new FatVolume(fd, writable, geometry));
    if ((*error = volume->LoadTable()) != 0)
        return nullptr;
    return volume;
}

FatVolume::FatVolume(int fd, bool writable, const FatGeometry& geometry)
    : fd_(fd), writable_(writable), geometry_(geometry) {}

FatVolume::~FatVolume() {
    close(fd_);
}

int16_t FatVolume::LoadTable() {
    table_.resize(size_t(geometry_.sectorsPerFat) * geometry_.bytesPerSector);
    dirtySectors_.assign(geometry_.sectorsPerFat, false);
    if (!ReadWhole(fd_, geometry_.FatOffset(0), table_.data(), table_.size()))
        return DOSERR_NOT_READY;
    // Counted afresh here; from then on SetEntry keeps the count in step.
    freeClusters_ = 0;
    for (uint32_t cluster = 2; cluster < geometry_.clusterCount + 2; ++cluster)
        freeClusters_ += Entry(cluster) == 0;
    nextFree_ = 2;
    NoteImageSeen();
    return 0;
}

void FatVolume::NoteImageSeen() {
    struct stat st;
    if (fstat(fd_, &st) == 0) {
        seenTime_ = st.st_mtim;
        seenSize_ = st.st_size;
    }
}

void FatVolume::CatchUpWithImage() {
    struct stat st;
    if (fstat(fd_, &st) != 0 || (st.st_mtim.tv_sec == seenTime_.tv_sec &&
                                 st.st_mtim.tv_nsec == seenTime_.tv_nsec &&
                                 st.st_size == seenSize_))
        return;
    // Reading the table again would discard changes that are not flushed yet, so the held table
    // stays while a sector is dirty.
    for (bool dirty : dirtySectors_)
        if (dirty)
            return;
    // A table that cannot be read now keeps the one held: the next look tries again.
    std::vector<uint8_t> held = table_;
    uint32_t heldFree = freeClusters_;
    // On failure the seen time and size stay old, since LoadTable notes them as its last step;
    // that is what makes the next call try again.
    if (LoadTable() != 0) {
        table_ = std::move(held);
        dirtySectors_.assign(geometry_.sectorsPerFat, false);
        freeClusters_ = heldFree;
    }
}

uint32_t FatVolume::Entry(uint32_t cluster) const {
    if (geometry_.fat16) {
        size_t at = size_t(cluster) * 2;
        return Get16(&table_[at]);
    }
    // FAT12 packs two entries into three bytes, so an entry starts at one and a half times its
    // number. Clusters 2 and 3 start at bytes 3 and 4 and share byte 4: the even one takes the low
    // 12 bits of its pair, the odd one the high 12.
    size_t at = size_t(cluster) + cluster / 2;
    uint32_t pair = Get16(&table_[at]);
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

void FatVolume::SetEntry(uint32_t cluster, uint32_t value) {
    // The old value must be read before the bytes change, as the free count moves only when an
    // entry turns from zero to nonzero or back.
    uint32_t old = Entry(cluster);
    if (IsDataCluster(cluster))
        freeClusters_ += (old != 0 && value == 0) - (old == 0 && value != 0);
    size_t at;
    if (geometry_.fat16) {
        at = size_t(cluster) * 2;
        table_[at] = uint8_t(value);
        table_[at + 1] = uint8_t(value >> 8);
    } else {
        at = size_t(cluster) + cluster / 2;
        uint32_t pair = Get16(&table_[at]);
        // Keeps the four bits that belong to the neighbouring entry.
        pair = cluster & 1 ? (pair & 0x000F) | (value & 0xFFF) << 4 : (pair & 0xF000) | (value & 0xFFF);
        table_[at] = uint8_t(pair);
        table_[at + 1] = uint8_t(pair >> 8);
    }
    dirtySectors_[at / geometry_.bytesPerSector] = true;
    // A FAT12 entry can straddle two sectors: with 512-byte sectors, cluster 341 occupies bytes
    // 511 and 512.
    dirtySectors_[(at + 1) / geometry_.bytesPerSector] = true;
}

bool FatVolume::Chain(uint32_t first, std::vector<uint32_t>* clusters) const {
    clusters->clear();
    if (first == 0)
        return true;
    std::vector<bool> seen(geometry_.clusterCount + 2, false);
    uint32_t cluster = first;
    while (true) {
        // Free entries (0) and bad marks fail the range test as well, since the highest cluster
        // number a geometry allows lies below the bad mark. The clusters gathered so far stay in
        // the list on failure.
        if (!IsDataCluster(cluster) || seen[cluster])
            return false;
        seen[cluster] = true;
        clusters->push_back(cluster);
        uint32_t next = Entry(cluster);
        if (IsEndMark(next))
            return true;
        cluster = next;
    }
}

int16_t FatVolume::Allocate(uint32_t count, uint32_t after, std::vector<uint32_t>* taken) {
    taken->clear();
    // This check also guarantees that the search below ends, as it circles the table until it has
    // enough.
    if (count > freeClusters_)
        return DOSERR_DISK_FULL;
    uint32_t cluster = nextFree_;
    const uint32_t last = geometry_.clusterCount + 1;
    while (taken->size() < count) {
        if (cluster < 2 || cluster > last)
            cluster = 2;
        if (Entry(cluster) == 0) {
            taken->push_back(cluster);
            // Marked at once, so the search cannot take it twice after wrapping round, and the
            // last one taken is already the chain's end.
            SetEntry(cluster, EndMark());
        }
        ++cluster;
    }
    nextFree_ = cluster;
    // Links in order: with `after` 5 and clusters 8 and 9 taken, 5 points to 8, 8 to 9, and 9
    // keeps its end mark.
    uint32_t previous = after;
    for (uint32_t next : *taken) {
        if (previous)
            SetEntry(previous, next);
        previous = next;
    }
    return 0;
}

void FatVolume::Free(const std::vector<uint32_t>& clusters) {
    for (uint32_t cluster : clusters)
        if (IsDataCluster(cluster))
            SetEntry(cluster, 0);
}

int16_t FatVolume::FlushTable() {
    const uint32_t bytes = geometry_.bytesPerSector;
    for (uint32_t sector = 0; sector < geometry_.sectorsPerFat;) {
        if (!dirtySectors_[sector]) {
            ++sector;
            continue;
        }
        // Neighbouring dirty sectors are gathered into [sector, end) and go out as one write for
        // each copy.
        uint32_t end = sector;
        while (end < geometry_.sectorsPerFat && dirtySectors_[end])
            dirtySectors_[end++] = false;
        for (uint32_t copy = 0; copy < geometry_.fatCount; ++copy)
            if (int16_t error = WriteAt(geometry_.FatOffset(copy) + uint64_t(sector) * bytes,
                                        &table_[size_t(sector) * bytes],
                                        size_t(end - sector) * bytes))
                return error;
        sector = end;
    }
    return 0;
}

int16_t FatVolume::ReadAt(uint64_t offset, void* buffer, size_t size) const {
    return ReadWhole(fd_, offset, buffer, size) ? 0 : DOSERR_READ_FAULT;
}

int16_t FatVolume::WriteAt(uint64_t offset, const void* buffer, size_t size) {
    if (!writable_)
        return DOSERR_WRITE_PROTECTED;
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd_, static_cast<const char*>(buffer) + done, size - done,
                           off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return DOSERR_WRITE_FAULT;
        done += size_t(n);
    }
    // Takes note of the time this write gave the image, so that CatchUpWithImage does not mistake
    // it for another program's change.
    NoteImageSeen();
    return 0;
}

} // namespace dos
