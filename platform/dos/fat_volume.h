// A FAT12 or FAT16 file system inside an image file: where its parts lie, its allocation table
// held in memory and written back to every copy, and its bytes read and written at their
// places. Errors are DOS error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <sys/types.h>
#include <memory>
#include <vector>

namespace dos {

struct FatGeometry {
    uint64_t volumeStart = 0; // where the boot sector lies in the image
    bool partitioned = false; // found through a partition table
    uint32_t bytesPerSector = 0;
    uint32_t sectorsPerCluster = 0;
    uint32_t reservedSectors = 0;
    uint32_t fatCount = 0;
    uint32_t sectorsPerFat = 0;
    uint32_t rootEntries = 0;
    uint32_t totalSectors = 0;
    uint8_t media = 0;
    bool fat16 = false;
    uint32_t clusterCount = 0;    // data clusters, numbered 2 to clusterCount + 1
    uint32_t firstRootSector = 0; // sectors counted from the boot sector
    uint32_t firstDataSector = 0;
    bool hasLabelField = false; // the extended boot record names the volume

    uint32_t ClusterBytes() const { return bytesPerSector * sectorsPerCluster; }
    uint64_t FatOffset(uint32_t copy) const {
        return volumeStart + uint64_t(reservedSectors + copy * sectorsPerFat) * bytesPerSector;
    }
    uint64_t RootOffset() const { return volumeStart + uint64_t(firstRootSector) * bytesPerSector; }
    uint64_t ClusterOffset(uint32_t cluster) const {
        return volumeStart + uint64_t(firstDataSector) * bytesPerSector +
               uint64_t(cluster - 2) * ClusterBytes();
    }
};

// The geometry a boot sector gives for a volume starting at `volumeStart` of an image of
// `imageSize` bytes; false unless it describes a sound FAT12 or FAT16 volume that the image
// holds whole.
bool ParseBootSector(const uint8_t sector[512], uint64_t volumeStart, uint64_t imageSize,
                     FatGeometry* geometry);

class FatVolume {
  public:
    // The volume on an open image (which it then owns): a floppy's boot sector at the start,
    // or the first FAT partition of a partition table. 21 for anything else.
    static std::unique_ptr<FatVolume> Open(int fd, bool writable, int16_t* error);
    ~FatVolume();
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    const FatGeometry& geometry() const { return geometry_; }
    bool writable() const { return writable_; }
    int fd() const { return fd_; }

    // The table, as held in memory.
    uint32_t Entry(uint32_t cluster) const;
    void SetEntry(uint32_t cluster, uint32_t value);
    bool IsDataCluster(uint32_t cluster) const {
        return cluster >= 2 && cluster < geometry_.clusterCount + 2;
    }
    bool IsEndMark(uint32_t value) const { return value >= (geometry_.fat16 ? 0xFFF8u : 0xFF8u); }
    uint32_t EndMark() const { return geometry_.fat16 ? 0xFFFFu : 0xFFFu; }
    uint32_t FreeClusters() const { return freeClusters_; }

    // The clusters of a chain from its first, as far as it is sound: false when it meets a
    // cluster out of range, a free or bad one, or one it passed before (a loop).
    bool Chain(uint32_t first, std::vector<uint32_t>* clusters) const;
    // Takes `count` free clusters, chained to one another and ended, after `after` (0 for a new
    // chain); in memory only. 39 when fewer are free, and then nothing is taken.
    int16_t Allocate(uint32_t count, uint32_t after, std::vector<uint32_t>* taken);
    // Frees clusters in memory.
    void Free(const std::vector<uint32_t>& clusters);
    // Writes the table's changed sectors to every copy.
    int16_t FlushTable();

    // Another program may have written the image since this one last did (nothing stops one
    // that takes no lock): the table is read again when the image's time or size has moved and
    // none of its changes here wait to be written. For each request that looks at the volume.
    void CatchUpWithImage();

    // Bytes of the image.
    int16_t ReadAt(uint64_t offset, void* buffer, size_t size) const;
    int16_t WriteAt(uint64_t offset, const void* buffer, size_t size);

  private:
    FatVolume(int fd, bool writable, const FatGeometry& geometry);
    int16_t LoadTable();
    // The image's time and size as this volume last left them.
    void NoteImageSeen();

    int fd_;
    bool writable_;
    FatGeometry geometry_;
    std::vector<uint8_t> table_;       // the first copy's bytes
    std::vector<bool> dirtySectors_;   // sectors of the table changed since the last flush
    uint32_t freeClusters_ = 0;
    uint32_t nextFree_ = 2;            // where the search for free clusters goes on
    timespec seenTime_{};
    off_t seenSize_ = -1;
};

} // namespace dos
