// Find first and find next.
//
// There is no "find close", so abandoned searches must cost nothing lasting: a search that can
// have no second match takes no slot, a slot is freed when its search ends, and when the table
// is full the search used longest ago gives its slot up (its next call then reports the end).
// Each search walks the view it started on; an entry that has gone since is passed over, and
// one made since is not seen, so no entry that remains is skipped or repeated.
#include "dos/dos_search.h"

#include "dos/dir_view.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/entry_info.h"
#include "dos/volume_label.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace dos {

namespace {

// Reserved bytes of the find record: 0 the drive (1 = A), 1-4 the search's number (0: nothing
// follows), 5-6 its slot, 7-10 the high half of the size, 11 the attribute mask.
constexpr int ReservedDrive = 0;
constexpr int ReservedSearch = 1;
constexpr int ReservedSlot = 5;
constexpr int ReservedSizeHigh = 7;
constexpr int ReservedMask = 11;

constexpr BYTE SelectableBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;

struct Search {
    uint32_t number = 0; // 0: the slot is free
    uint64_t lastUse = 0;
    std::shared_ptr<const DirView> view;
    std::string hostDir;
    Fcb pattern{};
    BYTE mask = 0;
    bool root = false;
    size_t next = 0; // the next candidate: 0 ".", 1 "..", then 2 + the index in the view
};

struct Table {
    std::array<Search, MaxSearches> slots;
    uint32_t nextNumber = 1;
    uint64_t clock = 0;
};

Table& Searches() {
    static Table table;
    return table;
}

void Put32(BYTE* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (8 * i));
}

uint32_t Get32(const BYTE* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Fill(DosFindRecord* record, int drive, BYTE attr, const timespec& modified, uint64_t size,
          const std::string& name, BYTE mask) {
    std::memset(record, 0, sizeof *record);
    record->reserved[ReservedDrive] = BYTE(drive + 1);
    Put32(record->reserved + ReservedSizeHigh, uint32_t(size >> 32));
    record->reserved[ReservedMask] = mask;
    record->attr = attr;
    record->time = PackDosDateTime(modified);
    record->size = DWORD(size);
    std::strncpy(record->name, name.c_str(), sizeof record->name - 1);
}

// Whether an entry of these attributes is one the mask asks for.
bool Selected(BYTE attr, BYTE mask) {
    return (attr & SelectableBits & ~mask) == 0;
}

const Fcb DotFcb = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
const Fcb DotDotFcb = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The candidate at `index` when it qualifies: fills the record and says yes.
bool Candidate(const Search& s, size_t index, int drive, DosFindRecord* record) {
    if (index < 2) {
        if (s.root || !MatchFcb(s.pattern, index == 0 ? DotFcb : DotDotFcb) ||
            !(s.mask & DOS_ATTR_DIRECTORY))
            return false;
        std::string dir = index == 0 ? s.hostDir : s.hostDir + "/..";
        EntryInfo info;
        int error = 0;
        if (!ReadEntryInfo(dir, "", &info, &error))
            return false;
        Fill(record, drive, DOS_ATTR_DIRECTORY, info.modified, 0, index == 0 ? "." : "..", s.mask);
        return true;
    }
    const ViewEntry& entry = s.view->entries[index - 2];
    if (!MatchFcb(s.pattern, entry.fcb))
        return false;
    EntryInfo info;
    int error = 0;
    if (!ReadEntryInfo(JoinHost(s.hostDir, entry.host), entry.host, &info, &error))
        return false; // gone since the search began
    if (!Selected(info.attr, s.mask))
        return false;
    Fill(record, drive, info.attr, info.modified, info.size, FcbText(entry.fcb), s.mask);
    return true;
}

// Runs a search on from its next candidate. True when an entry was found; the search's slot is
// given up when nothing can follow.
bool Advance(Search& s, int slot, int drive, DosFindRecord* record) {
    size_t end = 2 + s.view->entries.size();
    while (s.next < end) {
        size_t index = s.next++;
        if (!Candidate(s, index, drive, record))
            continue;
        if (s.next >= end) {
            s = Search();
        } else {
            Put32(record->reserved + ReservedSearch, s.number);
            record->reserved[ReservedSlot] = BYTE(slot);
            record->reserved[ReservedSlot + 1] = BYTE(slot >> 8);
        }
        return true;
    }
    s = Search();
    return false;
}

int TakeSlot() {
    Table& table = Searches();
    int oldest = 0;
    for (int i = 0; i < int(MaxSearches); ++i) {
        if (table.slots[i].number == 0)
            return i;
        if (table.slots[i].lastUse < table.slots[oldest].lastUse)
            oldest = i;
    }
    table.slots[oldest] = Search();
    return oldest;
}

int16_t FindLabel(const ResolvedPath& where, DosFindRecord* record) {
    std::string label;
    timespec written{};
    if (where.hostParent != where.root || !ReadLabel(where.root, &label, &written))
        return DOSERR_NO_MORE_FILES;
    std::string name = LabelAsEntryName(label);
    // The label matches as the name and extension of a directory entry; its spaces are its own.
    Fcb fcb;
    fcb.fill(' ');
    size_t dot = name.find('.');
    std::string base = name.substr(0, std::min(dot, name.size()));
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::memcpy(fcb.data(), base.data(), std::min<size_t>(base.size(), 8));
    std::memcpy(fcb.data() + 8, ext.data(), std::min<size_t>(ext.size(), 3));
    if (!MatchFcb(where.lastFcb, fcb))
        return DOSERR_NO_MORE_FILES;
    Fill(record, where.drive, DOS_ATTR_VOLUME, written, 0, name, DOS_ATTR_VOLUME);
    return 0;
}

} // namespace

void ResetSearches() {
    Searches() = Table();
}

size_t LiveSearches() {
    size_t live = 0;
    for (const Search& s : Searches().slots)
        live += s.number != 0;
    return live;
}

} // namespace dos

using namespace dos;

// 1Ah: the record that find first/next fill.
void DosSetTransferArea(DosFindRecord* record) {
    State& state = Dos();
    state.transferArea = record ? record : &state.defaultTransferArea;
}

// 2Fh.
DosFindRecord* DosGetTransferArea() {
    return Dos().transferArea;
}

// 4Eh: the first entry matching a pattern. 3 for a missing directory, 18 when nothing matches.
int16_t DosFindFirst(const char* pattern, WORD attributes) {
    DosFindRecord* record = Dos().transferArea;
    ResolvedPath where;
    if (int16_t error = ResolveDosPath(pattern, true, &where))
        return error;
    std::memset(record->reserved, 0, sizeof record->reserved);
    if (where.isRoot)
        return DOSERR_NO_MORE_FILES;
    BYTE mask = BYTE(attributes);
    if ((mask & DOS_ATTR_VOLUME) && !(mask & SelectableBits))
        return FindLabel(where, record);

    Search search;
    search.view = where.parentView;
    search.hostDir = where.hostParent;
    search.pattern = where.lastFcb;
    search.mask = mask;
    search.root = where.hostParent == where.root;
    if (!search.view) {
        int error = 0;
        search.view = GetDirView(where.hostParent, search.root, &error);
        if (!search.view)
            return DOSERR_PATH_NOT_FOUND;
    }
    if (!where.lastWild) {
        // One name can match once: no state to keep.
        const ViewEntry* entry = search.view->Find(where.lastFcb);
        if (!entry)
            return DOSERR_NO_MORE_FILES;
        search.next = 2 + size_t(entry - search.view->entries.data());
        Search single = search;
        return Candidate(single, single.next, where.drive, record) ? 0 : DOSERR_NO_MORE_FILES;
    }
    Table& table = Searches();
    int slot = TakeSlot();
    Search& s = table.slots[slot];
    s = std::move(search);
    s.number = table.nextNumber++;
    if (table.nextNumber == 0)
        table.nextNumber = 1;
    s.lastUse = ++table.clock;
    return Advance(s, slot, where.drive, record) ? 0 : DOSERR_NO_MORE_FILES;
}

// 4Fh: the next entry of the search in the transfer area.
int16_t DosFindNext() {
    DosFindRecord* record = Dos().transferArea;
    uint32_t number = Get32(record->reserved + ReservedSearch);
    unsigned slot = record->reserved[ReservedSlot] | unsigned(record->reserved[ReservedSlot + 1])
                                                         << 8;
    Table& table = Searches();
    if (number == 0 || slot >= MaxSearches || table.slots[slot].number != number) {
        Put32(record->reserved + ReservedSearch, 0);
        return DOSERR_NO_MORE_FILES;
    }
    Search& s = table.slots[slot];
    s.lastUse = ++table.clock;
    int drive = record->reserved[ReservedDrive] - 1;
    if (Advance(s, int(slot), drive, record))
        return 0;
    Put32(record->reserved + ReservedSearch, 0);
    return DOSERR_NO_MORE_FILES;
}

// The whole size of the entry last found into a record.
uint64_t DosFoundSize(const DosFindRecord* record) {
    return uint64_t(Get32(record->reserved + ReservedSizeHigh)) << 32 | record->size;
}
