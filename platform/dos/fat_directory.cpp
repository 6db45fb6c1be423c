// Directory slots: an entry whose first byte is 0 ends the directory, 0xE5 marks a free one,
// and a long-name run counts down to 1 right before the 8.3 entry whose checksum it carries.
#include "dos/fat_directory.h"

#include "msdos.h"

#include <algorithm>
#include <cstring>

namespace dos {

namespace {

uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put16(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

bool IsLongName(const uint8_t* slot) {
    return slot[11] == FatLongNameAttr;
}

} // namespace

uint8_t LongNameChecksum(const Fcb& name) {
    uint8_t sum = 0;
    for (char c : name)
        sum = uint8_t(((sum & 1) << 7) + (sum >> 1) + uint8_t(c));
    return sum;
}

void ReadEntryFields(const uint8_t* slot, FatEntry* entry) {
    std::memcpy(entry->name.data(), slot, 11);
    if (uint8_t(entry->name[0]) == 0x05) // a name that starts with 0xE5 stands so
        entry->name[0] = char(FatDeletedMark);
    entry->attr = slot[11];
    entry->time = Get16(slot + 22);
    entry->date = Get16(slot + 24);
    entry->cluster = Get16(slot + 26);
    entry->size = uint32_t(Get16(slot + 28)) | uint32_t(Get16(slot + 30)) << 16;
}

void WriteEntryFields(const FatEntry& entry, uint8_t* slot) {
    std::memcpy(slot, entry.name.data(), 11);
    if (slot[0] == FatDeletedMark)
        slot[0] = 0x05;
    slot[11] = entry.attr;
    Put16(slot + 22, entry.time);
    Put16(slot + 24, entry.date);
    Put16(slot + 26, entry.cluster);
    Put16(slot + 28, entry.size);
    Put16(slot + 30, entry.size >> 16);
    Put16(slot + 20, 0); // the high cluster word of larger systems
}

int16_t FatDirectory::Load(const FatVolume& volume, uint32_t cluster) {
    const FatGeometry& g = volume.geometry();
    cluster_ = cluster;
    clusters_.clear();
    clusterBytes_ = g.ClusterBytes();
    rootOffset_ = g.RootOffset();
    dataOffset_ = g.ClusterOffset(2);
    if (cluster == 0) {
        slots_.resize(size_t(g.rootEntries) * FatEntrySize);
        return volume.ReadAt(rootOffset_, slots_.data(), slots_.size());
    }
    // A damaged chain is read as far as it holds.
    volume.Chain(cluster, &clusters_);
    slots_.resize(clusters_.size() * clusterBytes_);
    size_t at = 0;
    while (at < clusters_.size()) {
        size_t run = 1;
        while (at + run < clusters_.size() && clusters_[at + run] == clusters_[at] + run)
            ++run;
        if (int16_t error = volume.ReadAt(g.ClusterOffset(clusters_[at]),
                                          &slots_[at * clusterBytes_], run * clusterBytes_))
            return error;
        at += run;
    }
    return 0;
}

uint64_t FatDirectory::SlotOffset(size_t slot) const {
    if (cluster_ == 0)
        return rootOffset_ + slot * FatEntrySize;
    size_t perCluster = clusterBytes_ / FatEntrySize;
    return dataOffset_ + uint64_t(clusters_[slot / perCluster] - 2) * clusterBytes_ +
           (slot % perCluster) * FatEntrySize;
}

std::vector<FatEntry> FatDirectory::Entries(size_t from) const {
    std::vector<FatEntry> entries;
    bool inRun = false;
    int next = 0; // the ordinal the run's next entry must carry; 0 once it is whole
    size_t runStart = 0;
    uint8_t runSum = 0;
    for (size_t slot = 0; slot < SlotCount(); ++slot) {
        const uint8_t* s = Slot(slot);
        if (s[0] == 0)
            break;
        if (s[0] == FatDeletedMark) {
            inRun = false;
            continue;
        }
        if (IsLongName(s)) {
            int ordinal = s[0] & 0x1F;
            if (s[0] & 0x40) {
                inRun = ordinal >= 1;
                runStart = slot;
                runSum = s[13];
                next = ordinal - 1;
            } else if (inRun && next > 0 && ordinal == next && s[13] == runSum) {
                --next;
            } else {
                inRun = false;
            }
            continue;
        }
        FatEntry entry;
        ReadEntryFields(s, &entry);
        entry.slot = slot;
        Fcb stored;
        std::memcpy(stored.data(), s, 11);
        entry.longStart =
            inRun && next == 0 && LongNameChecksum(stored) == runSum ? runStart : slot;
        inRun = false;
        if (slot >= from)
            entries.push_back(entry);
    }
    return entries;
}

bool FatDirectory::EntryAt(size_t slot, FatEntry* entry) const {
    std::vector<FatEntry> entries = Entries(slot);
    if (entries.empty() || entries.front().slot != slot)
        return false;
    *entry = entries.front();
    return true;
}

bool FatDirectory::Find(const Fcb& name, FatEntry* entry) const {
    for (const FatEntry& e : Entries())
        if (!e.IsLabel() && e.name == name) {
            *entry = e;
            return true;
        }
    return false;
}

bool FatDirectory::FindLabel(FatEntry* entry) const {
    for (const FatEntry& e : Entries())
        if (e.IsLabel() && !e.IsDirectory()) {
            *entry = e;
            return true;
        }
    return false;
}

int16_t FatDirectory::Reserve(FatVolume& volume, size_t count, size_t* first) {
    size_t run = 0;
    size_t slot = 0;
    for (; slot < SlotCount(); ++slot) {
        uint8_t mark = Slot(slot)[0];
        if (mark == 0) {
            // Everything from the end mark on is free; the slot after those taken must still
            // end the directory. It is written at once: past the old mark a disk may hold
            // anything, and its bytes would read as entries once the mark moves. Being unused,
            // it may be zeroed before the new entry is written.
            size_t start = slot - run;
            if (SlotCount() - start >= count) {
                *first = start;
                if (start + count < SlotCount()) {
                    std::memset(MutableSlot(start + count), 0, FatEntrySize);
                    if (int16_t error = WriteSlots(volume, start + count, 1))
                        return error;
                }
                return 0;
            }
            run += SlotCount() - slot;
            slot = SlotCount();
            break;
        }
        run = mark == FatDeletedMark ? run + 1 : 0;
        if (run == count) {
            *first = slot + 1 - count;
            return 0;
        }
    }
    if (cluster_ == 0)
        return DOSERR_ACCESS_DENIED;
    // A subdirectory grows by zeroed clusters, written before the table links them.
    const uint32_t perCluster = clusterBytes_ / FatEntrySize;
    uint32_t more = uint32_t((count - run + perCluster - 1) / perCluster);
    std::vector<uint32_t> taken;
    if (int16_t error = volume.Allocate(more, clusters_.empty() ? 0 : clusters_.back(), &taken))
        return error;
    std::vector<uint8_t> zeros(clusterBytes_, 0);
    for (uint32_t cluster : taken)
        if (int16_t error = volume.WriteAt(volume.geometry().ClusterOffset(cluster), zeros.data(),
                                           zeros.size())) {
            volume.Free(taken);
            return error;
        }
    if (int16_t error = volume.FlushTable())
        return error;
    size_t start = SlotCount() - run;
    clusters_.insert(clusters_.end(), taken.begin(), taken.end());
    slots_.resize(clusters_.size() * clusterBytes_, 0);
    *first = start;
    return 0;
}

int16_t FatDirectory::WriteSlots(FatVolume& volume, size_t first, size_t count) {
    size_t slot = first;
    const size_t end = std::min(first + count, SlotCount());
    while (slot < end) {
        // Slots in a row within one cluster are one write.
        size_t stop = slot + 1;
        while (stop < end && SlotOffset(stop) == SlotOffset(slot) + (stop - slot) * FatEntrySize)
            ++stop;
        if (int16_t error =
                volume.WriteAt(SlotOffset(slot), Slot(slot), (stop - slot) * FatEntrySize))
            return error;
        slot = stop;
    }
    return 0;
}

int16_t FatDirectory::Remove(FatVolume& volume, const FatEntry& entry) {
    // The 8.3 entry goes first: a run left behind alone is only a stray long name.
    MutableSlot(entry.slot)[0] = FatDeletedMark;
    if (int16_t error = WriteSlots(volume, entry.slot, 1))
        return error;
    for (size_t slot = entry.longStart; slot < entry.slot; ++slot)
        MutableSlot(slot)[0] = FatDeletedMark;
    return WriteSlots(volume, entry.longStart, entry.slot - entry.longStart);
}

} // namespace dos
