// Find first and find next on an image. A search keeps everything it needs in the record's
// reserved bytes, so an abandoned one costs nothing: byte 0 the drive (1 = A), 1 the mark of a
// search with more to come, 2-3 the slot it goes on from, 4-5 the directory's first cluster
// (0: the root), 6 the attribute mask, 7 whether it wants directories alone, 8-18 the pattern.
// A subdirectory is known again by its "." entry, which names its own cluster, so a search
// whose directory went since ends rather than read what took its place.
#include "dos/image_drive.h"

#include "dos/volume_label.h"

#include <cstdio>
#include <cstring>

namespace dos {

namespace {

constexpr int ReservedDrive = 0;
constexpr int ReservedMark = 1;
constexpr int ReservedSlot = 2;
constexpr int ReservedCluster = 4;
constexpr int ReservedMask = 6;
constexpr int ReservedDirectoriesOnly = 7;
constexpr int ReservedPattern = 8;
constexpr BYTE SearchGoesOn = 0xFA;
constexpr BYTE SelectableBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;

uint32_t Get16(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
void Put16(BYTE* p, uint32_t value) {
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
}

void Fill(DosFindRecord* record, const FatEntry& entry, const std::string& name) {
    record->attr = entry.attr;
    record->time = DWORD(entry.time) | DWORD(entry.date) << 16;
    record->size = entry.IsDirectory() ? 0 : entry.size;
    std::snprintf(record->name, sizeof record->name, "%s", name.c_str());
}

// Normal files always qualify; hidden, system and directory entries when the mask asks.
bool Qualifies(const FatEntry& entry, const Fcb& pattern, BYTE mask, bool directoriesOnly) {
    if (entry.IsLabel() || (entry.attr & SelectableBits & ~mask))
        return false;
    if (directoriesOnly && !entry.IsDirectory())
        return false;
    return MatchFcb(pattern, entry.name);
}

// The next qualifying entry from `from` on; the record filled and its slot given.
bool NextMatch(const FatDirectory& dir, size_t from, const Fcb& pattern, BYTE mask,
               bool directoriesOnly, DosFindRecord* record, size_t* slot) {
    for (const FatEntry& entry : dir.Entries(from))
        if (Qualifies(entry, pattern, mask, directoriesOnly)) {
            Fill(record, entry, FcbText(entry.name));
            *slot = entry.slot;
            return true;
        }
    return false;
}

// Marks the record to go on after `slot`, where the two bytes can hold where.
void GoOnAfter(BYTE* reserved, size_t slot) {
    if (slot + 1 > 0xFFFF)
        return;
    reserved[ReservedMark] = SearchGoesOn;
    Put16(reserved + ReservedSlot, uint32_t(slot + 1));
}

} // namespace

int16_t ImageDrive::FindFirst(int drive, const char* pattern, WORD attributes,
                              bool directoriesOnly, DosFindRecord* record) {
    ImagePath where;
    if (int16_t error = Resolve(pattern, true, &where))
        return error;
    std::memset(record->reserved, 0, sizeof record->reserved);
    record->reserved[ReservedDrive] = BYTE(drive + 1);
    if (where.isRoot)
        return DOSERR_NO_MORE_FILES;
    const Fcb& wanted = where.names.back();
    FatDirectory dir;
    if (dir.Load(*volume_, where.parentCluster) != 0)
        return DOSERR_PATH_NOT_FOUND;
    BYTE mask = BYTE(attributes);
    if ((mask & DOS_ATTR_VOLUME) && !(mask & SelectableBits)) {
        FatEntry label;
        if (where.parentCluster != 0 || !dir.FindLabel(&label) || !MatchFcb(wanted, label.name))
            return DOSERR_NO_MORE_FILES;
        std::string text(label.name.data(), label.name.size());
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        Fill(record, label, LabelAsEntryName(text));
        return 0;
    }
    size_t slot = 0;
    if (!NextMatch(dir, 0, wanted, mask, directoriesOnly, record, &slot))
        return DOSERR_NO_MORE_FILES;
    if (where.wild) {
        GoOnAfter(record->reserved, slot);
        Put16(record->reserved + ReservedCluster, where.parentCluster);
        record->reserved[ReservedMask] = mask;
        record->reserved[ReservedDirectoriesOnly] = directoriesOnly;
        std::memcpy(record->reserved + ReservedPattern, wanted.data(), wanted.size());
    }
    return 0;
}

int16_t ImageDrive::FindNext(int, DosFindRecord* record) {
    BYTE* reserved = record->reserved;
    if (reserved[ReservedMark] != SearchGoesOn)
        return DOSERR_NO_MORE_FILES;
    reserved[ReservedMark] = 0;
    uint32_t cluster = Get16(reserved + ReservedCluster);
    size_t from = Get16(reserved + ReservedSlot);
    Fcb pattern;
    std::memcpy(pattern.data(), reserved + ReservedPattern, pattern.size());
    FatDirectory dir;
    if ((cluster != 0 && !volume_->IsDataCluster(cluster)) || dir.Load(*volume_, cluster) != 0)
        return DOSERR_NO_MORE_FILES;
    if (cluster != 0) {
        FatEntry self;
        if (!dir.EntryAt(0, &self) || self.name[0] != '.' || self.name[1] != ' ' ||
            self.cluster != cluster)
            return DOSERR_NO_MORE_FILES;
    }
    size_t slot = 0;
    if (!NextMatch(dir, from, pattern, reserved[ReservedMask], reserved[ReservedDirectoriesOnly],
                   record, &slot))
        return DOSERR_NO_MORE_FILES;
    GoOnAfter(reserved, slot);
    return 0;
}

uint64_t ImageDrive::FoundSize(int, const DosFindRecord* record) {
    return record->size;
}

} // namespace dos
