// Reading a host directory into its 8.3 view, and the cache of views.
//
// A cached view of a watched directory is used until the host tells of a change to it (the
// kernel's word comes as the change is made, so it is taken before each look); an entry that
// another program made or removed is taken into the view as the word of it comes. A view of a
// directory that cannot be watched is used while the directory's stamps (device, inode,
// modification and change times) are as recorded, and either they were already a second old when
// the directory was read, or it was read less than a second ago. A host filesystem's clock may tick
// coarsely, so a change in the same tick as the reading can leave the stamps alone; such a change
// is seen at the latest one second later, when the view is read again. Our own changes are applied
// to the cached view at once. Network filesystems are never cached.
#include "dos/dir_view.h"

#include "dos/copy_targets.h"
#include "dos/dir_watch.h"
#include "dos/dos_state.h"
#include "dos/entry_facts_cache.h"
#include "dos/host_filesystems.h"
#include "dos/kept_names.h"
#include "dos/parallel_for.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

namespace dos {

namespace {

constexpr size_t MaxCachedViews = 1024;
// Watches outlive the views they were made for (a walk through a big tree passes many more
// directories than views are kept), so that a full cache does not cost all of them.
constexpr size_t MaxWatches = 8192;
constexpr int64_t TrustMarginNs = 1'000'000'000;
// Each entry taken into a view in place moves the places after it; past this many of others'
// since the reading (a program filling the directory), one reading costs less.
constexpr uint32_t MaxOthersTaken = 1024;

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t Now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st) {
    return Stamp{st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

struct CachedView {
    std::shared_ptr<DirView> view;
    Stamp stamp;
    int64_t readAt = 0; // when the directory itself was last read
    bool trusted = false;
    bool watched = false; // good until the host tells of a change
    // To be read again; kept meanwhile for the names it showed, which the new reading keeps.
    bool stale = false;
    bool driveRoot = false; // read with the root's own files hidden
    // A link is shown or not by what it leads to, of which no word comes: one to a name here is
    // hidden when a pipe or device takes the name, and shown again when that goes.
    bool listsLinks = false;
    bool hidesLinks = false;
    uint32_t othersTaken = 0; // entries of others taken in or out since the reading
};

std::unordered_map<std::string, CachedView>& Cache() {
    static std::unordered_map<std::string, CachedView> cache;
    return cache;
}

// Names a view never lists, whatever they are: the directory itself and its parent, a drive
// root's volume label, and the work files of copies.
bool Unlisted(const char* name, bool driveRoot) {
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        return true;
    return (driveRoot && std::strcmp(name, LabelFileName) == 0) || IsWorkFileName(name);
}

// Devices, pipes and sockets never appear; neither do links that lead to one. An entry whose
// kind cannot be told (no search permission) stays, of unknown kind: its facts cannot be read
// either, and the search reports that rather than pass it over as gone.
bool Visible(int dirFd, const char* name, uint8_t* type) {
    if (*type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno != ENOENT;
        *type = S_ISDIR(st.st_mode)   ? DT_DIR
                : S_ISREG(st.st_mode) ? DT_REG
                : S_ISLNK(st.st_mode) ? DT_LNK
                                      : DT_FIFO;
    }
    if (*type == DT_LNK) {
        struct stat st;
        if (fstatat(dirFd, name, &st, 0) == 0 && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            return false;
        return true;
    }
    return *type == DT_REG || *type == DT_DIR;
}

// Hands each entry of an open directory to `take` (name and dirent type), read straight from
// the descriptor: a directory stream would ask the host again what the descriptor is and set
// the close-on-exec flag it already has. 0, or the errno of a failed read.
template <typename Take>
int ReadEntries(int fd, Take take) {
    alignas(dirent64) char buffer[32768];
    while (true) {
        long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (long at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            take(d->d_name, uint8_t(d->d_type));
            at += d->d_reclen;
        }
    }
}

// Our own changes, counted so that facts read ahead of a search know when they are stale.
struct Changes {
    uint64_t epoch = 0;
    uint64_t floor = 0; // the latest change of any directory no longer in the table
    std::unordered_map<std::string, uint64_t> latest;
};

Changes& OwnChanges() {
    static Changes changes;
    return changes;
}

uint64_t pathsEpoch = 0;

void CountChange(const std::string& hostDir) {
    Changes& c = OwnChanges();
    ++c.epoch;
    if (c.latest.size() >= 4096) {
        c.latest.clear();
        c.floor = c.epoch;
    }
    c.latest[hostDir] = c.epoch;
}

// The cached view to change in place: a copy when someone else holds it.
DirView* Writable(CachedView& cached) {
    if (cached.view.use_count() > 1)
        cached.view = std::make_shared<DirView>(*cached.view);
    return cached.view.get();
}

// After our own change: the new stamps, so that the view stays in use. A watched view needs
// none: the word of our change agrees with it.
void Restamp(const std::string& hostDir, CachedView& cached) {
    if (cached.watched)
        return;
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0) {
        ++pathsEpoch;
        Cache().erase(hostDir);
        return;
    }
    cached.stamp = StampOf(st);
    cached.trusted = false;
}

std::string ParentOf(const std::string& hostDir) {
    size_t slash = hostDir.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : hostDir.substr(0, slash);
}

// Whether a directory lies on the filesystem of its parent's watched view: no remote one (those
// are never watched), and still mounted, or word of its going would have dropped the view.
bool OnWatchedFilesystem(const std::string& parent, const struct stat& st) {
    auto it = Cache().find(parent);
    return it != Cache().end() && it->second.watched && !it->second.stale &&
           it->second.stamp.device == st.st_dev;
}

// The most recent directories held open for the services, each with the identity it was
// verified by. Few: a command works in one or two directories at a time, and every descriptor
// held counts against the process's limit.
struct HeldEntry {
    std::string hostDir;
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
};
constexpr size_t MaxHeldDirectories = 8;

std::array<HeldEntry, MaxHeldDirectories>& Held() {
    static std::array<HeldEntry, MaxHeldDirectories> held;
    return held;
}

void Release(HeldEntry& entry) {
    if (entry.fd >= 0) {
        close(entry.fd);
        ForgetCopyDirectory(entry.device, entry.inode);
    }
    entry = HeldEntry();
}

void ReleaseAllHeld() {
    for (HeldEntry& entry : Held())
        Release(entry);
}

// Holds a directory, in place of any held under its path; when all are held, the oldest goes.
void Hold(HeldEntry entry) {
    HeldEntry* free = nullptr;
    for (HeldEntry& held : Held()) {
        if (held.fd >= 0 && held.hostDir == entry.hostDir)
            Release(held);
        if (held.fd < 0 && !free)
            free = &held;
    }
    if (!free) {
        Release(Held().front());
        std::rotate(Held().begin(), Held().begin() + 1, Held().end());
        free = &Held().back();
    }
    *free = std::move(entry);
}

// Whether a held directory is still the one its cached, watched view was read from.
bool StillViewed(const HeldEntry& entry) {
    auto it = Cache().find(entry.hostDir);
    return it != Cache().end() && it->second.watched && !it->second.stale &&
           it->second.stamp.device == entry.device && it->second.stamp.inode == entry.inode;
}

// A descriptor goes with its view: nothing stays open on a directory removed, renamed or
// changed by others. A view only goes or goes stale with a step of pathsEpoch, and a directory
// is held only while its view stands, so while the count stands every held one is still viewed.
uint64_t heldCheckedAt = ~uint64_t(0);

void ReleaseHeldWithoutView() {
    if (heldCheckedAt == pathsEpoch)
        return;
    for (HeldEntry& entry : Held())
        if (entry.fd >= 0 && !StillViewed(entry))
            Release(entry);
    heldCheckedAt = pathsEpoch;
}

// Drops the views of a directory and of every directory below it. Each counts as a change, so
// that what was worked out from them is worked out again.
void DropFrom(const std::string& hostDir) {
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    ++pathsEpoch;
    CountChange(hostDir);
    std::erase_if(Cache(), [&](const auto& item) {
        bool below = item.first == hostDir || item.first.compare(0, prefix.size(), prefix) == 0;
        if (below)
            CountChange(item.first);
        return below;
    });
    ReleaseHeldWithoutView();
}

void DropAll() {
    ++pathsEpoch;
    ReleaseAllHeld();
    Cache().clear();
    ForgetAllFacts();
    UnwatchAll();
    DoubtDriveRoots();
    Changes& c = OwnChanges();
    c.latest.clear();
    c.floor = ++c.epoch;
}

bool TakeNewcomer(const std::string& hostDir, CachedView& cached, const std::string& hostName,
                  uint8_t type);
void TakeOut(CachedView& cached, const ViewEntry& old);

// The held directory that a watched view was read from, or -1; none is opened for the asking,
// as the host's word is being taken.
int HeldFor(const std::string& hostDir) {
    for (const HeldEntry& entry : Held())
        if (entry.fd >= 0 && entry.hostDir == hostDir && StillViewed(entry))
            return entry.fd;
    return -1;
}

// Another program's new entry, taken into its directory's watched view as a reading would take
// it, or passed over where a reading would pass it over. Its kind is looked up, as the host's
// word does not tell it; one gone again is passed over, as the word of its removal follows.
// False when the view cannot take it: then the reading decides.
bool TakeOthersEntry(const std::string& hostDir, CachedView& cached, std::string_view name) {
    std::string host(name);
    if (Unlisted(host.c_str(), cached.driveRoot))
        return true;
    int held = HeldFor(hostDir);
    std::string path = held >= 0 ? host : JoinHost(hostDir, host);
    uint8_t type = DT_UNKNOWN;
    if (!Visible(held >= 0 ? held : AT_FDCWD, path.c_str(), &type)) {
        if (type == DT_UNKNOWN)
            return true; // gone again: the word of its removal follows
        cached.hidesLinks |= type == DT_LNK;
        return !cached.listsLinks; // a link shown here may lead to it
    }
    // Still of unknown kind: it is there, but the look failed otherwise (no search permission).
    if (type == DT_UNKNOWN)
        return false;
    return TakeNewcomer(hostDir, cached, host, type);
}

// One piece of the host's word. Our own changes come back this way too, after the view has
// taken them: word that agrees with the view changes nothing. Another's entry made or removed
// is applied to a watched view in place, as our own are; any other word, or a change the view
// cannot take, drops it or leaves it to be read again.
void Heed(DirEventKind kind, const std::string& hostDir, std::string_view name) {
    switch (kind) {
    case DirEventKind::Lost:
        DropAll();
        return;
    case DirEventKind::DirRemoved:
        // It was empty, so nothing below it is kept. Its name in its parent means something
        // else now, which counts as a change there too.
        ++pathsEpoch;
        CountChange(ParentOf(hostDir));
        CountChange(hostDir);
        Cache().erase(hostDir);
        ForgetFactsOf(hostDir);
        ForgetKeptNamesFrom(hostDir);
        DoubtDriveRoots(hostDir);
        return;
    case DirEventKind::DirGone:
        ++pathsEpoch;
        CountChange(ParentOf(hostDir));
        DropFrom(hostDir);
        ForgetFactsFrom(hostDir);
        ForgetKeptNamesFrom(hostDir);
        DoubtDriveRoots(hostDir);
        return;
    case DirEventKind::EntryChanged:
        ForgetFacts(hostDir, name);
        return;
    case DirEventKind::EntryAdded:
    case DirEventKind::EntryRemoved: {
        if (IsWorkFileName(name))
            return; // never in a view
        bool added = kind == DirEventKind::EntryAdded;
        ForgetFacts(hostDir, name);
        if (!added)
            ForgetKeptName(hostDir, name); // a name means its file only while the file is there
        auto it = Cache().find(hostDir);
        if (it == Cache().end() || it->second.stale) {
            ++pathsEpoch;
            CountChange(hostDir); // no view to say whether it was ours
            return;
        }
        CachedView& cached = it->second;
        if (!cached.watched)
            return;
        const ViewEntry* listed = cached.view->FindHost(name);
        // What went unlisted may be what a hidden link led to.
        bool agrees = (listed != nullptr) == added && (added || !cached.hidesLinks);
        if (agrees)
            return;
        CountChange(hostDir);
        if ((!added && !listed) || ++cached.othersTaken > MaxOthersTaken) {
            ++pathsEpoch;
            cached.stale = true;
            return;
        }
        if (!added)
            TakeOut(cached, *listed);
        else if (!TakeOthersEntry(hostDir, cached, name)) {
            ++pathsEpoch;
            cached.stale = true;
        }
        return;
    }
    }
}

int lookDepth = 0;
bool caughtUpInLook = false;

} // namespace

void CatchUpWithHost() {
    if (lookDepth > 0 && caughtUpInLook)
        return;
    TakeDirEvents(Heed);
    ReleaseHeldWithoutView();
    caughtUpInLook = lookDepth > 0;
}

HostLook::HostLook() {
    if (lookDepth++ == 0)
        caughtUpInLook = false;
}

HostLook::~HostLook() {
    --lookDepth;
}

void ForgetHostIndex(DirView& view) {
    view.byHost_.clear();
    view.unindexedLooks_ = 0;
}

ptrdiff_t DirView::PlaceOf(const Fcb& fcb) const {
    auto it = std::lower_bound(order.begin(), order.end(), fcb, [this](uint32_t i, const Fcb& key) {
        return CompareFcb(entries[i].fcb, key) < 0;
    });
    if (it == order.end() || entries[*it].fcb != fcb)
        return -1;
    return it - order.begin();
}

const ViewEntry* DirView::Find(const Fcb& fcb) const {
    ptrdiff_t place = PlaceOf(fcb);
    return place < 0 ? nullptr : &entries[order[size_t(place)]];
}

namespace {

// The host name of an entry by its number, as the host-name index asks for it.
auto HostNames(const DirView& view) {
    return [&view](uint32_t i) { return std::string_view(view.entries[i].host); };
}

} // namespace

void DirView::IndexAdded(uint32_t index) {
    byHost_.add(index, HostNames(*this));
}

void DirView::IndexRemoved(uint32_t index) {
    if (!byHost_.remove(index, HostNames(*this)))
        ForgetHostIndex(*this);
}

// The first few questions walk the entries: a view is often asked only once, about the word
// of one change made by another program, and the index costs a hash of every name.
constexpr uint32_t LooksBeforeIndex = 4;

const ViewEntry* DirView::FindHost(std::string_view host) const {
    if (!byHost_.built() && unindexedLooks_ < LooksBeforeIndex) {
        ++unindexedLooks_;
        for (uint32_t i : order)
            if (entries[i].host == host)
                return &entries[i];
        return nullptr;
    }
    if (!byHost_.built())
        byHost_.build(order, HostNames(*this));
    uint32_t index = byHost_.find(host, HostNames(*this));
    return index == HostNameIndex::None ? nullptr : &entries[index];
}

namespace {

// Finds names in a view asked mostly in rising order, as a naming asks about the names its
// entries meet: a gallop forward from the last answer, a whole search only when a name goes
// back. Meetings lie close together, so the view is walked rather than searched.
class RisingFinder {
  public:
    explicit RisingFinder(const DirView& view) : view_(&view) {}

    const ViewEntry* find(const Fcb& fcb) {
        const DirView& view = *view_;
        auto before = [&](size_t place) { return CompareFcb(view[place].fcb, fcb) < 0; };
        size_t low = 0, high = view.size();
        if (next_ > 0 && next_ <= view.size() && before(next_ - 1)) {
            low = next_;
            for (size_t step = 1; low < high; step *= 2) {
                size_t probe = std::min(high, low + step) - 1;
                if (!before(probe)) {
                    high = probe;
                    break;
                }
                low = probe + 1;
            }
        }
        while (low < high) {
            size_t middle = low + (high - low) / 2;
            if (before(middle))
                low = middle + 1;
            else
                high = middle;
        }
        next_ = low;
        return low < view.size() && CompareFcb(view[low].fcb, fcb) == 0 ? &view[low] : nullptr;
    }

  private:
    const DirView* view_;
    size_t next_ = 0; // where the last answer was, or would have been
};

// Names the entries of a view (host names and types filled in), keeping the names that the run
// keeps for the directory and, where names meet, those that `earlier` (the view read before)
// showed. Drops removed entries and puts the rest in name order.
void NameEntries(DirView* view, const DirView* earlier) {
    std::vector<ViewEntry>& entries = view->entries;
    std::erase_if(entries, [](const ViewEntry& e) { return e.removed; });
    std::vector<std::string_view> hosts(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        hosts[i] = entries[i].host;
    NamesShown shown;
    if (const KeptNamesOfDir* kept = KeptNamesIn(view->hostDir))
        shown.kept = [kept](std::string_view host) { return FindKeptName(*kept, host); };
    if (earlier)
        shown.earlier = [finder = RisingFinder(*earlier)](
                            const Fcb& name) mutable -> std::optional<std::string_view> {
            const ViewEntry* entry = finder.find(name);
            if (!entry)
                return std::nullopt;
            return entry->host;
        };
    DirectoryNames names = NameDirectory(hosts, shown);
    size_t met = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].fcb = names.entries[i].given.name;
        entries[i].level = names.entries[i].given.level;
        met += names.entries[i].met;
    }
    if (met > 0 || shown.kept) {
        std::vector<std::pair<std::string, GivenName>> keep;
        if (met <= MaxKeptNames) {
            keep.reserve(met);
            for (size_t i = 0; i < entries.size(); ++i)
                if (names.entries[i].met)
                    keep.emplace_back(entries[i].host, names.entries[i].given);
        }
        KeepNames(view->hostDir, std::move(keep));
    }
    // Kept in name order, in which every listing walks them: the next entry is the next in
    // memory. Entries without a name are not shown at all. Gathered from several threads at
    // once, each waiting on memory far from the last.
    std::vector<ViewEntry> named(names.order.size());
    ParallelFor(named.size(), 8192, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            named[i] = std::move(entries[names.order[i]]);
    });
    entries = std::move(named);
    view->order.resize(entries.size());
    std::iota(view->order.begin(), view->order.end(), 0u);
    ForgetHostIndex(*view);
}

// Drops the removed entries of a view, leaving every other name as it is.
void Compact(DirView* view) {
    std::vector<ViewEntry> live;
    live.reserve(view->order.size());
    for (uint32_t place : view->order)
        live.push_back(std::move(view->entries[place]));
    view->entries = std::move(live);
    std::iota(view->order.begin(), view->order.end(), 0u);
    ForgetHostIndex(*view);
}

// Takes a newcomer into a view, our own or another's: under the name the run keeps for it, else
// the first of its names that nobody holds. Nobody else moves, and those it meets keep what they
// hold. False when it cannot (its kept name, or every name it could take, is held): then the
// reading decides.
bool TakeNewcomer(const std::string& hostDir, CachedView& cached, const std::string& hostName,
                  uint8_t type) {
    const DirView& before = *cached.view;
    auto holds = [&before](const Fcb& fcb) { return before.Find(fcb) != nullptr; };
    const KeptNamesOfDir* keptNames = KeptNamesIn(hostDir);
    const GivenName* kept = keptNames ? FindKeptName(*keptNames, hostName) : nullptr;
    GivenName given;
    if (kept) {
        if (holds(kept->name))
            return false;
        given = *kept;
    } else {
        NewcomerName newcomer = NameForNewcomer(hostName, holds);
        if (!newcomer.named)
            return false;
        if (!newcomer.met.empty()) {
            for (const Fcb& name : newcomer.met) {
                const ViewEntry* holder = before.Find(name);
                KeepName(hostDir, holder->host, GivenName{holder->fcb, holder->level});
            }
            KeepName(hostDir, hostName, newcomer.given);
        }
        given = newcomer.given;
    }
    cached.listsLinks |= type == DT_LNK;
    DirView* view = Writable(cached);
    view->entries.push_back(ViewEntry{hostName, given.name, type, given.level, false});
    uint32_t index = uint32_t(view->entries.size() - 1);
    const Fcb& fcb = view->entries[index].fcb;
    auto at = std::upper_bound(
        view->order.begin(), view->order.end(), fcb,
        [view](const Fcb& key, uint32_t i) { return CompareFcb(key, view->entries[i].fcb) < 0; });
    view->order.insert(at, index);
    view->IndexAdded(index);
    return true;
}

// Takes a listed entry out of a view. Its neighbours keep their names, even one that met it: the
// name the program was shown for a file means that file until it goes.
void TakeOut(CachedView& cached, const ViewEntry& old) {
    // A path may pass through a directory, never through a file.
    if (old.type != DT_REG)
        ++pathsEpoch;
    ptrdiff_t place = cached.view->PlaceOf(old.fcb);
    DirView* view = Writable(cached);
    if (place >= 0) {
        uint32_t index = view->order[size_t(place)];
        view->IndexRemoved(index);
        view->entries[index].removed = true;
        view->order.erase(view->order.begin() + place);
    }
    // Removed entries are dropped for good once they are many.
    if (view->entries.size() > 2 * view->order.size() + 64)
        Compact(view);
}

} // namespace

std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error) {
    CatchUpWithHost();
    auto& cache = Cache();
    auto found = cache.find(hostDir);
    if (found != cache.end() && !found->second.stale && found->second.watched)
        return found->second.view; // the clock has no say in a watched view
    int64_t now = Now();
    if (auto it = found; it != cache.end() && !it->second.stale) {
        const CachedView& c = it->second;
        // Unwatched, a view still good is found with one stat.
        struct stat quick;
        if (stat(hostDir.c_str(), &quick) == 0 && S_ISDIR(quick.st_mode) &&
            c.stamp == StampOf(quick) && (c.trusted || now < c.readAt + TrustMarginNs))
            return c.view;
    }
    int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *error = errno;
        close(fd);
        return nullptr;
    }
    // The view read before, of this very directory, lends its names where names meet.
    std::shared_ptr<const DirView> earlier;
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedView& c = it->second;
        if (!c.stale && c.stamp == StampOf(st) && (c.trusted || now < c.readAt + TrustMarginNs)) {
            close(fd);
            return c.view;
        }
        if (c.stamp.device == st.st_dev && c.stamp.inode == st.st_ino)
            earlier = c.view;
        ++pathsEpoch;
        CountChange(hostDir);
        cache.erase(it);
    }
    bool network = !OnWatchedFilesystem(ParentOf(hostDir), st) && IsRemoteFilesystemOf(fd);
    if (!network && WatchCount() >= MaxWatches)
        DropAll();
    else if (!network && cache.size() >= MaxCachedViews) {
        ++pathsEpoch;
        cache.clear();
    }
    // Watched before it is read, so that no change falls between; and only when the path
    // still leads to the directory opened.
    bool watched = false;
    if (!network && WatchDirectory(hostDir)) {
        struct stat again;
        watched = stat(hostDir.c_str(), &again) == 0 && again.st_dev == st.st_dev &&
                  again.st_ino == st.st_ino;
    }

    auto view = std::make_shared<DirView>();
    view->hostDir = hostDir;
    // Read again, a directory mostly holds what it held: room for that at once, rather than
    // growing and moving every entry read so far on the way there.
    if (earlier)
        view->entries.reserve(earlier->size() + earlier->size() / 16 + 16);
    bool listsLinks = false, hidesLinks = false;
    int readError = ReadEntries(fd, [&](const char* name, uint8_t type) {
        if (Unlisted(name, driveRoot))
            return;
        bool visible = Visible(fd, name, &type);
        (visible ? listsLinks : hidesLinks) |= type == DT_LNK;
        if (visible)
            view->entries.push_back(ViewEntry{name, {}, type, -1, false});
    });
    if (readError) {
        close(fd);
        *error = readError;
        return nullptr;
    }
    NameEntries(view.get(), earlier.get());
    earlier.reset();

    if (network) {
        close(fd);
        return view;
    }
    Stamp stamp = StampOf(st);
    bool trusted = std::max(stamp.modified, stamp.changed) < now - TrustMarginNs;
    cache[hostDir] =
        CachedView{view, stamp, now, trusted, watched, false, driveRoot, listsLinks, hidesLinks};
    // The directory just read is the one its view shows: held for the services that follow,
    // which would otherwise open it again by its path.
    if (watched)
        Hold(HeldEntry{hostDir, st.st_dev, st.st_ino, fd});
    else
        close(fd);
    return view;
}

int HeldDirectory(const std::string& hostDir) {
    CatchUpWithHost();
    for (HeldEntry& entry : Held()) {
        if (entry.fd >= 0 && entry.hostDir == hostDir) {
            if (StillViewed(entry))
                return entry.fd;
            Release(entry);
        }
    }
    // Only a watched view is known to be the directory its path leads to without a look: word
    // of any change to the directory itself drops it.
    auto it = Cache().find(hostDir);
    if (it == Cache().end() || !it->second.watched || it->second.stale)
        return -1;
    int fd = open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != it->second.stamp.device ||
        st.st_ino != it->second.stamp.inode) {
        close(fd);
        return -1;
    }
    Hold(HeldEntry{hostDir, st.st_dev, st.st_ino, fd});
    return fd;
}

bool HeldDirectoryIdentity(int fd, dev_t* device, ino_t* inode) {
    for (const HeldEntry& entry : Held()) {
        if (entry.fd >= 0 && entry.fd == fd) {
            *device = entry.device;
            *inode = entry.inode;
            return true;
        }
    }
    return false;
}

void ReleaseHeldDirectories() {
    ReleaseAllHeld();
}

uint64_t PathsEpoch() {
    return pathsEpoch;
}

uint64_t ChangeEpoch() {
    return OwnChanges().epoch;
}

uint64_t LastChange(const std::string& hostDir) {
    const Changes& c = OwnChanges();
    auto it = c.latest.find(hostDir);
    return it == c.latest.end() ? c.floor : it->second;
}

void NoteEntryChanged(const std::string& hostDir) {
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
}

void NoteEntryAdded(const std::string& hostDir, const std::string& hostName, uint8_t type) {
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
    auto it = Cache().find(hostDir);
    if (it == Cache().end() || it->second.stale)
        return;
    CachedView& cached = it->second;
    // Listed already: not the change we thought it was. Not taken: the reading decides.
    if (cached.view->FindHost(hostName) || !TakeNewcomer(hostDir, cached, hostName, type)) {
        ++pathsEpoch;
        cached.stale = true;
        return;
    }
    Restamp(hostDir, cached);
}

void NoteEntryRemoved(const std::string& hostDir, const std::string& hostName) {
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
    ForgetKeptName(hostDir, hostName);
    auto it = Cache().find(hostDir);
    if (it == Cache().end() || it->second.stale)
        return;
    CachedView& cached = it->second;
    if (const ViewEntry* old = cached.view->FindHost(hostName))
        TakeOut(cached, *old);
    Restamp(hostDir, cached);
}

void InvalidateDirView(const std::string& hostDir) {
    ++pathsEpoch;
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
    if (auto it = Cache().find(hostDir); it != Cache().end())
        it->second.stale = true;
}

void DropDirViews() {
    DropAll();
}

void ClearDirViews() {
    DropAll();
    ForgetAllKeptNames();
}

} // namespace dos
