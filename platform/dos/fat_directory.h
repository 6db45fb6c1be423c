// Directories of a FAT volume: their 32-byte entries, 8.3 names as stored, the long-name runs
// that other systems put before an entry, lookups, and entries made and removed.
#pragma once

#include "dos/dos_names.h"
#include "dos/fat_volume.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

constexpr size_t FatEntrySize = 32;
constexpr uint8_t FatLongNameAttr = 0x0F;
constexpr uint8_t FatDeletedMark = 0xE5;

// One 8.3 entry in use, with the long-name run that belongs to it.
struct FatEntry {
    size_t slot = 0;      // its place in the directory
    size_t longStart = 0; // the first slot of its long-name run; `slot` when it has none
    Fcb name{};
    uint8_t attr = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t cluster = 0;
    uint32_t size = 0;

    bool IsDirectory() const { return attr & 0x10; }
    bool IsLabel() const { return attr & 0x08; }
    bool IsDot() const { return name[0] == '.'; }
};

// The checksum of an 8.3 name that each of its long-name entries carries.
uint8_t LongNameChecksum(const Fcb& name);

// A directory's slots read whole: the root's fixed region, or the clusters of a subdirectory
// (as far as its chain is sound).
class FatDirectory {
  public:
    // 0 or the DOS error of the read.
    int16_t Load(const FatVolume& volume, uint32_t cluster);

    uint32_t cluster() const { return cluster_; }
    size_t SlotCount() const { return slots_.size() / FatEntrySize; }
    const uint8_t* Slot(size_t slot) const { return &slots_[slot * FatEntrySize]; }
    uint8_t* MutableSlot(size_t slot) { return &slots_[slot * FatEntrySize]; }

    // Every 8.3 entry in use from `slot` on, in order; labels and dot entries included.
    std::vector<FatEntry> Entries(size_t from = 0) const;
    // The entry at a slot, when one in use stands there.
    bool EntryAt(size_t slot, FatEntry* entry) const;
    // The entry of a name that is no label.
    bool Find(const Fcb& name, FatEntry* entry) const;
    // The root's label entry.
    bool FindLabel(FatEntry* entry) const;

    // Finds `count` free slots in a row, growing a subdirectory by a zeroed cluster (written,
    // and the table written) where it has none; 5 for a full root, 39 for a full disk.
    int16_t Reserve(FatVolume& volume, size_t count, size_t* first);
    // Writes slots back to the image.
    int16_t WriteSlots(FatVolume& volume, size_t first, size_t count);
    // Marks an entry and its long-name run free, and writes them.
    int16_t Remove(FatVolume& volume, const FatEntry& entry);

    // Where a slot lies in the image.
    uint64_t SlotOffset(size_t slot) const;

  private:

    uint32_t cluster_ = 0;
    std::vector<uint32_t> clusters_;
    uint64_t rootOffset_ = 0;
    uint64_t dataOffset_ = 0;
    uint32_t clusterBytes_ = 0;
    std::vector<uint8_t> slots_;
};

// The name other systems show for an entry, in UTF-8 as host names are spelt: its long-name
// run, else its 8.3 name in the lower case its case bits (byte 12) record for its base or
// extension. Empty where it has neither, and where it could not be one name in a host
// directory (a slash, a control character, "." or "..", a broken character), so that nothing
// on an image steers a host copy elsewhere.
std::string LongNameOf(const FatDirectory& directory, const FatEntry& entry);

// The fields of an 8.3 entry.
void ReadEntryFields(const uint8_t* slot, FatEntry* entry);
void WriteEntryFields(const FatEntry& entry, uint8_t* slot);

} // namespace dos
