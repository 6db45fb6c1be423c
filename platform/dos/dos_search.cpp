// Find first and find next.
//
// There is no "find close", so abandoned searches must cost nothing lasting: a search that can
// have no second match takes no slot, a slot is freed when its search ends, and when the table
// is full the search used longest ago gives its slot up (its next call then reports the end).
// Each search walks the view it started on; an entry that has gone since is passed over, and
// one made since is not seen, so no entry that remains is skipped or repeated. An entry whose
// facts cannot be read for any other reason (no search permission in its directory, a failing
// disk) ends the search with that error: it is never passed over as if it were not there, so a
// walk never reports a directory whole that it could not read whole. The facts of the
// entries (attributes, size, time) are read a batch ahead while the directory stays unchanged.
#include "dos/dos_search.h"

#include "dos/dir_view.h"
#include "dos/dir_watch.h"
#include "dos/dos_errors.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/entry_facts_cache.h"
#include "dos/entry_info.h"
#include "dos/host_drive.h"
#include "dos/parallel_for.h"
#include "dos/volume_label.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// An open directory, closed with its search.
class DirFd {
  public:
    DirFd() = default;
    explicit DirFd(int fd) : fd_(fd) {}
    DirFd(DirFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    DirFd& operator=(DirFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~DirFd() { Close(); }
    int get() const { return fd_; }

  private:
    void Close() {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

struct Search {
    uint32_t number = 0; // 0: the slot is free
    uint64_t lastUse = 0;
    std::shared_ptr<const DirView> view;
    std::string hostDir;
    DirFd dir; // the directory, so that each entry is reached without walking its path again
    Fcb pattern{};
    BYTE mask = 0;
    bool root = false;
    bool directoriesOnly = false; // entries the directory read shows to be none are passed over
    size_t next = 0; // the next candidate: 0 ".", 1 "..", then 2 + the place in the view

    // Facts of the entries ahead, read at once (see Ahead below).
    struct Facts {
        bool present = false;
        bool recalled = false; // kept already, not read now
        int error = 0;         // why not, when not present
        EntryInfo info;
    };
    std::vector<Facts> ahead;
    size_t aheadBegin = 0;       // the place of ahead[0]
    size_t aheadSize = 1;        // how many to read next time
    uint64_t aheadChange = 0;    // our latest change to the directory when they were read
    uint64_t aheadEpoch = 0;     // our change count when last looked at
    uint64_t aheadForgotten = 0; // the directory's count of forgotten facts when they were read
    int64_t aheadChecked = 0;    // when the directory's stamps were last compared
    struct stat aheadStamp {};

    // Kept facts recalled where the listing stands (see Recall below).
    RecallCursor recallAt;     // where the next one is likely kept
    size_t recallsLeft = 0;    // how many more before the host's word is taken again
    int64_t recallCaught = 0;  // when it was last taken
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
          std::string_view name, BYTE mask) {
    std::memset(record, 0, sizeof *record);
    record->reserved[ReservedDrive] = BYTE(drive + 1);
    Put32(record->reserved + ReservedSizeHigh, uint32_t(size >> 32));
    record->reserved[ReservedMask] = mask;
    record->attr = attr;
    record->time = PackDosDateTime(modified);
    record->size = DWORD(size);
    std::memcpy(record->name, name.data(), std::min(name.size(), sizeof record->name - 1));
}

// Whether an entry of these attributes is one the mask asks for.
bool Selected(BYTE attr, BYTE mask) {
    return (attr & SelectableBits & ~mask) == 0;
}

const Fcb DotFcb = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
const Fcb DotDotFcb = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// "NAME.EXT" into a buffer of 13, without building a string.
std::string_view FcbToName(const Fcb& fcb, char* out) {
    size_t at = 0;
    for (int i = 0; i < 8 && fcb[i] != ' '; ++i)
        out[at++] = fcb[i];
    if (fcb[8] != ' ') {
        out[at++] = '.';
        for (int i = 8; i < 11 && fcb[i] != ' '; ++i)
            out[at++] = fcb[i];
    }
    return std::string_view(out, at);
}

// Asked for every entry listed, against a span of milliseconds: the coarse clock, which reads
// a word the kernel keeps, is fine enough and costs a fraction of the exact one.
int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Facts read ahead stay good while we have changed nothing in the directory (our own changes
// are counted) and, at most every few milliseconds, its stamps show nobody else did either.
constexpr int64_t StampCheckNs = 20'000'000;
constexpr size_t MaxAhead = 8192;
constexpr size_t AheadPerThread = 1024;

bool AheadValid(Search& s) {
    if (ChangeEpoch() != s.aheadEpoch) {
        if (LastChange(s.hostDir) != s.aheadChange)
            return false;
        s.aheadEpoch = ChangeEpoch();
    }
    int64_t now = NowNs();
    if (now - s.aheadChecked < StampCheckNs)
        return true;
    struct stat st;
    if (fstat(s.dir.get(), &st) != 0 || !SameStamp(st, s.aheadStamp))
        return false;
    s.aheadChecked = now;
    return true;
}

// Whether the entry may be looked at at all: a directories-only search need not read the
// facts of what the directory read already shows to be no directory (a link to one is shown as
// a file, so a link is none either).
bool Considered(const Search& s, const ViewEntry& entry) {
    if (s.directoriesOnly && entry.type != DT_DIR && entry.type != DT_UNKNOWN)
        return false;
    return MatchFcb(s.pattern, entry.fcb);
}

// Whether we changed the directory since its facts were last read ahead.
bool ChangedSinceAhead(const Search& s) {
    return ChangeEpoch() != s.aheadEpoch && LastChange(s.hostDir) != s.aheadChange;
}

// Reads the facts of the entries from `place` on, or recalls those kept since the last look.
// The reading grows while the directory stays as it was (a plain listing reads thousands at
// once, in several threads) and reads one entry at a time while it changes (a walk that
// deletes as it goes reads each entry when it gets there, and none twice).
void ReadAhead(Search& s, size_t place, bool stale) {
    // Kept facts are good only up to the host's latest word; the threads below only read them.
    bool recall = IsWatched(s.hostDir);
    if (recall)
        CatchUpWithHost();
    s.aheadSize = stale || ChangedSinceAhead(s) ? 1 : std::min(MaxAhead, s.aheadSize * 2);
    size_t end = std::min(s.view->size(), place + s.aheadSize);
    s.aheadBegin = place;
    s.aheadChange = LastChange(s.hostDir);
    s.aheadEpoch = ChangeEpoch();
    s.aheadForgotten = FactsForgotten(s.hostDir);
    // One entry's facts are used at once, never checked again: only a longer reading needs the
    // directory's stamps. Without them no later check could pass.
    if (end - place > 1) {
        s.aheadChecked = NowNs();
        fstat(s.dir.get(), &s.aheadStamp);
    } else {
        s.aheadChecked = INT64_MIN / 2;
        s.aheadStamp = {};
    }
    s.ahead.assign(end - place, Search::Facts());
    const DirView& view = *s.view;
    ParallelFor(end - place, AheadPerThread, [&](size_t begin, size_t stop) {
        // Each thread reaches the directory through its own open file: a shared one would be
        // fought over on every lookup.
        DirFd own;
        if (stop - begin < end - place)
            own = DirFd(openat(s.dir.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        int dirFd = own.get() >= 0 ? own.get() : s.dir.get();
        RecallCursor recallFrom;
        for (size_t i = begin; i < stop; ++i) {
            const ViewEntry& entry = view[place + i];
            if (!Considered(s, entry))
                continue;
            Search::Facts& facts = s.ahead[i];
            facts.recalled = recall && RecallFacts(s.hostDir, entry.host, &facts.info, &recallFrom);
            facts.present = facts.recalled ||
                            ReadEntryInfoAt(dirFd, s.hostDir, entry.host, &facts.info, &facts.error);
        }
    });
}

// Recalls the kept facts of the entry where the listing stands, with no reading ahead: a
// directory listed again has them all, kept in the order of its listing, so each is found
// beside the last in the listing's own thread. The host's word is taken first, and again as
// often as facts read ahead are checked, so nothing recalled is older than facts read ahead
// could be. False where none are kept (the entry changed, or is new): it is read ahead.
bool Recall(Search& s, const ViewEntry& entry, EntryInfo* info) {
    int64_t now = NowNs();
    if (s.recallsLeft == 0 || now - s.recallCaught >= StampCheckNs) {
        if (!IsWatched(s.hostDir))
            return false;
        CatchUpWithHost();
        s.recallCaught = now;
        s.recallsLeft = MaxAhead;
    }
    if (!RecallFacts(s.hostDir, entry.host, info, &s.recallAt))
        return false;
    --s.recallsLeft;
    // An entry met later with nothing kept is most likely alone: read ahead from one.
    s.aheadSize = 1;
    return true;
}

// Facts that could not be read: an entry gone since the search began is passed over (0); any
// other reason is the search's error, never taken for an entry that is not there.
int16_t Unreadable(int error) {
    return error == ENOENT ? 0 : ErrorFromErrno(error, true);
}

// The candidate at `index` when it qualifies: fills the record and says yes. No, with *error 0
// to pass it over, or the DOS error of an entry whose facts cannot be read.
bool Candidate(Search& s, size_t index, int drive, DosFindRecord* record, int16_t* error) {
    *error = 0;
    if (index < 2) {
        if (s.root || !MatchFcb(s.pattern, index == 0 ? DotFcb : DotDotFcb) ||
            !(s.mask & DOS_ATTR_DIRECTORY))
            return false;
        // Through the search's own descriptor where it has one: the kernel need not walk the
        // path again.
        EntryInfo info;
        int why = 0;
        bool read = s.dir.get() >= 0
                        ? ReadDotEntryInfoAt(s.dir.get(), s.hostDir, index == 0 ? "." : "..",
                                             &info, &why)
                        : ReadEntryInfo(index == 0 ? s.hostDir : s.hostDir + "/..", "", &info,
                                        &why);
        if (!read) {
            *error = Unreadable(why);
            return false;
        }
        Fill(record, drive, DOS_ATTR_DIRECTORY, info.modified, 0, index == 0 ? "." : "..", s.mask);
        return true;
    }
    const ViewEntry& entry = (*s.view)[index - 2];
    if (!Considered(s, entry))
        return false;
    EntryInfo info;
    bool present;
    int why = 0;
    if (s.dir.get() >= 0) {
        size_t place = index - 2;
        bool inRange = place >= s.aheadBegin && place < s.aheadBegin + s.ahead.size();
        if (!inRange && Recall(s, entry, &info)) {
            present = true;
        } else {
            bool valid = inRange && AheadValid(s);
            if (!valid)
                ReadAhead(s, place, inRange || s.ahead.empty());
            const Search::Facts& facts = s.ahead[place - s.aheadBegin];
            present = facts.present;
            why = facts.error;
            info = facts.info;
            // Read while nothing was forgotten in the directory, so as good as a look of its
            // own: the next questions about this file (a command's check before it deletes or
            // copies it) need not go to the disk.
            if (present && !facts.recalled && info.plainFile && IsWatched(s.hostDir) &&
                FactsForgotten(s.hostDir) == s.aheadForgotten)
                KeepFacts(s.hostDir, entry.host, info);
        }
    } else {
        present = ReadEntryInfo(JoinHost(s.hostDir, entry.host), entry.host, &info, &why);
    }
    if (!present) {
        *error = Unreadable(why);
        return false;
    }
    if (!Selected(info.attr, s.mask))
        return false;
    char name[13];
    Fill(record, drive, info.attr, info.modified, info.size, FcbToName(entry.fcb, name), s.mask);
    return true;
}

// Runs a search on from its next candidate: 0 when an entry was found, 18 at the end, or the
// error of an entry that cannot be read, which ends the search. The search's slot is given up
// when nothing can follow.
int16_t Advance(Search& s, int slot, int drive, DosFindRecord* record) {
    size_t end = 2 + s.view->size();
    while (s.next < end) {
        size_t index = s.next++;
        int16_t error = 0;
        if (!Candidate(s, index, drive, record, &error)) {
            if (error == 0)
                continue;
            s = Search();
            return error;
        }
        if (s.next >= end) {
            s = Search();
        } else {
            Put32(record->reserved + ReservedSearch, s.number);
            record->reserved[ReservedSlot] = BYTE(slot);
            record->reserved[ReservedSlot + 1] = BYTE(slot >> 8);
        }
        return 0;
    }
    s = Search();
    return DOSERR_NO_MORE_FILES;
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

// 4Eh, for every entry or for directories alone.
int16_t HostFindFirst(const char* pattern, WORD attributes, bool directoriesOnly,
                      DosFindRecord* record) {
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
    search.directoriesOnly = directoriesOnly;
    if (!search.view) {
        int error = 0;
        search.view = GetDirView(where.hostParent, search.root, &error);
        if (!search.view)
            return error == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_PATH_NOT_FOUND;
    }
    if (!where.lastWild) {
        // One name can match once: no state to keep.
        ptrdiff_t place = search.view->PlaceOf(where.lastFcb);
        if (place < 0)
            return DOSERR_NO_MORE_FILES;
        size_t index = 2 + size_t(place);
        int16_t error = 0;
        if (Candidate(search, index, where.drive, record, &error))
            return 0;
        return error ? error : DOSERR_NO_MORE_FILES;
    }
    search.dir = DirFd(open(where.hostParent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    Table& table = Searches();
    int slot = TakeSlot();
    Search& s = table.slots[slot];
    s = std::move(search);
    s.number = table.nextNumber++;
    if (table.nextNumber == 0)
        table.nextNumber = 1;
    s.lastUse = ++table.clock;
    return Advance(s, slot, where.drive, record);
}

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

// 4Fh: the next entry of the search in a record, which its drive's byte led to.
int16_t dos::HostFindNext(int drive, DosFindRecord* record) {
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
    int16_t result = Advance(s, int(slot), drive, record);
    if (result != 0)
        Put32(record->reserved + ReservedSearch, 0);
    return result;
}

// The whole size of the entry last found into a record.
uint64_t dos::HostFoundSize(const DosFindRecord* record) {
    return uint64_t(Get32(record->reserved + ReservedSizeHigh)) << 32 | record->size;
}
