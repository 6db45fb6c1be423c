// Reading a host directory into its 8.3 view, and the cache of views.
//
// A cached view of a watched directory is used until the host tells of a change to it (the
// kernel's word comes as the change is made, so it is taken before each look). A view of a
// directory that cannot be watched is used while the directory's stamps (device, inode,
// modification and change times) are as recorded, and either they were already a second old when
// the directory was read, or it was read less than a second ago. A host filesystem's clock may tick
// coarsely, so a change in the same tick as the reading can leave the stamps alone; such a change
// is seen at the latest one second later, when the view is read again. Our own changes are applied
// to the cached view at once. Network filesystems are never cached.
#include "dos/dir_view.h"

#include "dos/dir_watch.h"
#include "dos/dos_state.h"
#include "dos/entry_facts_cache.h"
#include "dos/parallel_for.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>

namespace dos {

namespace {

constexpr int MaxAliasLevel = 16;
constexpr size_t MaxCachedViews = 1024;
// Watches outlive the views they were made for (a walk through a big tree passes many more
// directories than views are kept), so that a full cache does not cost all of them.
constexpr size_t MaxWatches = 8192;
constexpr int64_t TrustMarginNs = 1'000'000'000;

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
};

std::unordered_map<std::string, CachedView>& Cache() {
    static std::unordered_map<std::string, CachedView> cache;
    return cache;
}

bool IsNetworkFilesystem(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return true;
    switch (uint32_t(fs.f_type)) {
    case 0x6969:     // nfs
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb2
    case 0x517B:     // smb
    case 0x65735546: // fuse (sshfs and its kind)
    case 0x564C:     // ncp
    case 0x5346414F: // afs
    case 0x73757245: // coda
    case 0x01021997: // v9fs
    case 0x00C36400: // ceph
        return true;
    default:
        return false;
    }
}

// Devices, pipes and sockets never appear; neither do links that lead to one.
bool Visible(int dirFd, const char* name, uint8_t* type) {
    if (*type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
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

Fcb BaseName(const std::string& host, int8_t* level) {
    Fcb fcb;
    *level = OwnDosName(host, &fcb) ? -1 : 0;
    return *level < 0 ? fcb : AliasName(host, 0);
}

int CompareFcb(const Fcb& a, const Fcb& b) {
    return std::memcmp(a.data(), b.data(), a.size());
}

bool IsBurnt(const DirView& view, const Fcb& fcb) {
    return std::binary_search(view.burnt.begin(), view.burnt.end(), fcb,
                              [](const Fcb& a, const Fcb& b) { return CompareFcb(a, b) < 0; });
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
        Cache().erase(hostDir);
        return;
    }
    cached.stamp = StampOf(st);
    cached.trusted = false;
}

// Drops the views of a directory and of every directory below it. Each counts as a change, so
// that what was worked out from them is worked out again.
void DropFrom(const std::string& hostDir) {
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    CountChange(hostDir);
    std::erase_if(Cache(), [&](const auto& item) {
        bool below = item.first == hostDir || item.first.compare(0, prefix.size(), prefix) == 0;
        if (below)
            CountChange(item.first);
        return below;
    });
}

void DropAll() {
    Cache().clear();
    ForgetAllFacts();
    UnwatchAll();
    DoubtDriveRoots();
    Changes& c = OwnChanges();
    c.latest.clear();
    c.floor = ++c.epoch;
}

// One piece of the host's word. Our own changes come back this way too, after the view has
// taken them: word that agrees with the view changes nothing, and any other drops it.
void Heed(DirEventKind kind, const std::string& hostDir, std::string_view name) {
    switch (kind) {
    case DirEventKind::Lost:
        DropAll();
        return;
    case DirEventKind::DirRemoved:
        // It was empty, so nothing below it is kept.
        CountChange(hostDir);
        Cache().erase(hostDir);
        ForgetFactsOf(hostDir);
        DoubtDriveRoots(hostDir);
        return;
    case DirEventKind::DirGone:
        DropFrom(hostDir);
        ForgetFactsFrom(hostDir);
        DoubtDriveRoots(hostDir);
        return;
    case DirEventKind::EntryChanged:
        ForgetFacts(hostDir, name);
        return;
    case DirEventKind::EntryAdded:
    case DirEventKind::EntryRemoved: {
        if (IsWorkFileName(name))
            return; // never in a view
        ForgetFacts(hostDir, name);
        auto it = Cache().find(hostDir);
        if (it == Cache().end()) {
            CountChange(hostDir); // no view to say whether it was ours
            return;
        }
        if (!it->second.watched)
            return;
        bool listed = it->second.view->FindHost(name) != nullptr;
        if (listed != (kind == DirEventKind::EntryAdded)) {
            CountChange(hostDir);
            Cache().erase(it);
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
    view.byHostBuilt_ = false;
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

void DirView::IndexAdded(uint32_t index) {
    if (!byHostBuilt_)
        return;
    const std::string& host = entries[index].host;
    auto at = std::lower_bound(
        byHost_.begin(), byHost_.end(), host,
        [this](uint32_t i, const std::string& key) { return entries[i].host < key; });
    byHost_.insert(at, index);
}

void DirView::IndexRemoved(uint32_t index) {
    if (!byHostBuilt_)
        return;
    const std::string& host = entries[index].host;
    auto at = std::lower_bound(
        byHost_.begin(), byHost_.end(), host,
        [this](uint32_t i, const std::string& key) { return entries[i].host < key; });
    if (at != byHost_.end() && *at == index)
        byHost_.erase(at);
    else
        ForgetHostIndex(*this);
}

const ViewEntry* DirView::FindHost(std::string_view host) const {
    if (!byHostBuilt_) {
        byHost_ = order;
        std::sort(byHost_.begin(), byHost_.end(),
                  [this](uint32_t a, uint32_t b) { return entries[a].host < entries[b].host; });
        byHostBuilt_ = true;
    }
    auto it = std::lower_bound(byHost_.begin(), byHost_.end(), host,
                               [this](uint32_t i, std::string_view key) {
                                   return std::string_view(entries[i].host) < key;
                               });
    return it != byHost_.end() && entries[*it].host == host ? &entries[*it] : nullptr;
}

namespace {

// An entry's name as two numbers that order as the name does, with the entry's place.
struct SortKey {
    uint64_t high; // the first eight characters
    uint64_t low;  // the last three, then the place
    bool operator<(const SortKey& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
    bool SameName(const SortKey& other) const {
        return high == other.high && (low >> 32) == (other.low >> 32);
    }
};

SortKey KeyOf(const Fcb& fcb, uint32_t place) {
    uint64_t high = 0;
    for (int i = 0; i < 8; ++i)
        high = high << 8 | uint8_t(fcb[i]);
    uint64_t low = uint64_t(uint8_t(fcb[8])) << 56 | uint64_t(uint8_t(fcb[9])) << 48 |
                   uint64_t(uint8_t(fcb[10])) << 40;
    return SortKey{high, low | place};
}

// The places of the entries in name order; the names are sorted as keys, in slices at once
// when there are many, then merged.
std::vector<uint32_t> OrderByName(const std::vector<ViewEntry>& entries) {
    std::vector<SortKey> keys(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        keys[i] = KeyOf(entries[i].fcb, i);
    constexpr size_t Slice = 16384;
    if (keys.size() < 2 * Slice) {
        std::sort(keys.begin(), keys.end());
    } else {
        size_t slices = std::min<size_t>(8, keys.size() / Slice);
        size_t width = (keys.size() + slices - 1) / slices;
        ParallelFor(slices, 1, [&](size_t begin, size_t end) {
            for (size_t s = begin; s < end; ++s)
                std::sort(keys.begin() + ptrdiff_t(std::min(keys.size(), s * width)),
                          keys.begin() + ptrdiff_t(std::min(keys.size(), (s + 1) * width)));
        });
        for (size_t merged = width; merged < keys.size(); merged += width)
            std::inplace_merge(keys.begin(), keys.begin() + ptrdiff_t(merged),
                               keys.begin() + ptrdiff_t(std::min(keys.size(), merged + width)));
    }
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = uint32_t(keys[i].low);
    return order;
}

} // namespace

void AssignNames(DirView* view) {
    std::vector<ViewEntry>& entries = view->entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const ViewEntry& e) { return e.removed; }),
                  entries.end());
    ParallelFor(entries.size(), 8192, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            entries[i].fcb = BaseName(entries[i].host, &entries[i].level);
    });
    std::vector<uint32_t> order = OrderByName(entries);

    // A name that two entries would share is burnt: neither keeps it, and no entry may take it
    // later, so that a listed name never comes to mean a neighbour. Case twins are the common
    // case. The entries that lose their name move on to their next alias, until none meets
    // another name or a burnt one. Meetings are rare: the others keep their place meanwhile.
    std::vector<Fcb> burnt;
    std::vector<bool> moved(entries.size(), false);
    std::vector<uint32_t> moving;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && entries[order[j]].fcb == entries[order[i]].fcb)
            ++j;
        if (j - i > 1) {
            burnt.push_back(entries[order[i]].fcb);
            for (size_t k = i; k < j; ++k) {
                moved[order[k]] = true;
                moving.push_back(order[k]);
            }
        }
        i = j;
    }
    auto burntHas = [&](const Fcb& fcb) {
        return std::find(burnt.begin(), burnt.end(), fcb) != burnt.end();
    };
    // The entry that never moved and holds this name, or -1.
    auto settledHolder = [&](const Fcb& fcb) -> int64_t {
        auto it =
            std::lower_bound(order.begin(), order.end(), fcb, [&](uint32_t i, const Fcb& key) {
                return CompareFcb(entries[i].fcb, key) < 0;
            });
        if (it == order.end() || entries[*it].fcb != fcb || moved[*it])
            return -1;
        return *it;
    };
    std::vector<Fcb> names(moving.empty() ? 0 : entries.size()); // new names of moved entries
    std::vector<uint32_t> placed; // moved entries that hold a new name for now
    while (!moving.empty()) {
        for (uint32_t k : moving) {
            ++entries[k].level;
            names[k] = AliasName(entries[k].host, entries[k].level);
        }
        // Past the last level an entry has no name: unreachable rather than reachable by a
        // wrong one.
        moving.erase(std::remove_if(moving.begin(), moving.end(),
                                    [&](uint32_t k) { return entries[k].level > MaxAliasLevel; }),
                     moving.end());
        std::vector<uint32_t> candidates = placed;
        candidates.insert(candidates.end(), moving.begin(), moving.end());
        std::sort(candidates.begin(), candidates.end(),
                  [&](uint32_t a, uint32_t b) { return CompareFcb(names[a], names[b]) < 0; });
        placed.clear();
        std::vector<uint32_t> again;
        for (size_t i = 0; i < candidates.size();) {
            size_t j = i + 1;
            while (j < candidates.size() && names[candidates[j]] == names[candidates[i]])
                ++j;
            const Fcb& name = names[candidates[i]];
            int64_t holder = settledHolder(name);
            if (j - i > 1 || holder >= 0 || burntHas(name)) {
                if (!burntHas(name))
                    burnt.push_back(name);
                if (holder >= 0) {
                    moved[size_t(holder)] = true;
                    again.push_back(uint32_t(holder));
                }
                again.insert(again.end(), candidates.begin() + ptrdiff_t(i),
                             candidates.begin() + ptrdiff_t(j));
            } else {
                placed.push_back(candidates[i]);
            }
            i = j;
        }
        moving = std::move(again);
    }
    if (!names.empty()) {
        for (size_t k = 0; k < entries.size(); ++k)
            if (moved[k])
                entries[k].fcb = names[k];
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const ViewEntry& e) { return e.level > MaxAliasLevel; }),
                      entries.end());
        order = OrderByName(entries);
    }
    view->order = std::move(order);
    view->burnt = std::move(burnt);
    std::sort(view->burnt.begin(), view->burnt.end(),
              [](const Fcb& a, const Fcb& b) { return CompareFcb(a, b) < 0; });
    ForgetHostIndex(*view);
}

std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error) {
    CatchUpWithHost();
    auto& cache = Cache();
    int64_t now = Now();
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedView& c = it->second;
        if (c.watched)
            return c.view;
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
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedView& c = it->second;
        if (c.stamp == StampOf(st) && (c.trusted || now < c.readAt + TrustMarginNs)) {
            close(fd);
            return c.view;
        }
        CountChange(hostDir);
        cache.erase(it);
    }
    bool network = IsNetworkFilesystem(fd);
    if (!network && WatchCount() >= MaxWatches)
        DropAll();
    else if (!network && cache.size() >= MaxCachedViews)
        cache.clear();
    // Watched before it is read, so that no change falls between; and only when the path
    // still leads to the directory opened.
    bool watched = false;
    if (!network && WatchDirectory(hostDir)) {
        struct stat again;
        watched = stat(hostDir.c_str(), &again) == 0 && again.st_dev == st.st_dev &&
                  again.st_ino == st.st_ino;
    }

    DIR* dir = fdopendir(fd);
    if (!dir) {
        *error = errno;
        close(fd);
        return nullptr;
    }
    auto view = std::make_shared<DirView>();
    view->hostDir = hostDir;
    errno = 0;
    while (dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if ((driveRoot && std::strcmp(name, LabelFileName) == 0) || IsWorkFileName(name))
            continue;
        uint8_t type = d->d_type;
        if (!Visible(fd, name, &type))
            continue;
        view->entries.push_back(ViewEntry{name, {}, type, -1, false});
    }
    closedir(dir);
    AssignNames(view.get());

    if (!network) {
        Stamp stamp = StampOf(st);
        bool trusted = std::max(stamp.modified, stamp.changed) < now - TrustMarginNs;
        cache[hostDir] = CachedView{view, stamp, now, trusted, watched};
    }
    return view;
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
    if (it == Cache().end())
        return;
    CachedView& cached = it->second;
    if (cached.view->FindHost(hostName)) {
        Cache().erase(it); // not the change we thought it was
        return;
    }
    ViewEntry entry{hostName, {}, type, -1, false};
    entry.fcb = BaseName(hostName, &entry.level);
    DirView* view = Writable(cached);
    bool free = !view->Find(entry.fcb) && !IsBurnt(*view, entry.fcb);
    view->entries.push_back(std::move(entry));
    if (free) {
        // No entry ever held this name, so the newcomer takes it and nobody else moves.
        uint32_t index = uint32_t(view->entries.size() - 1);
        const Fcb& fcb = view->entries[index].fcb;
        auto at = std::upper_bound(view->order.begin(), view->order.end(), fcb,
                                   [view](const Fcb& key, uint32_t i) {
                                       return CompareFcb(key, view->entries[i].fcb) < 0;
                                   });
        view->order.insert(at, index);
        view->IndexAdded(index);
    } else {
        AssignNames(view);
    }
    Restamp(hostDir, cached);
}

void NoteEntryRemoved(const std::string& hostDir, const std::string& hostName) {
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
    auto it = Cache().find(hostDir);
    if (it == Cache().end())
        return;
    CachedView& cached = it->second;
    const ViewEntry* old = cached.view->FindHost(hostName);
    if (!old) {
        Restamp(hostDir, cached);
        return;
    }
    int8_t baseLevel;
    Fcb base = BaseName(hostName, &baseLevel);
    // An entry that never met another name leaves the others as they are; one that did may
    // free names for its rivals, so the directory is named afresh.
    bool contested = old->level != baseLevel || IsBurnt(*cached.view, base);
    ptrdiff_t place = cached.view->PlaceOf(old->fcb);
    DirView* view = Writable(cached);
    if (place >= 0) {
        uint32_t index = view->order[size_t(place)];
        view->IndexRemoved(index);
        view->entries[index].removed = true;
        view->order.erase(view->order.begin() + place);
    }
    // Removed entries are dropped for good once they are many.
    if (contested || view->entries.size() > 2 * view->order.size() + 64)
        AssignNames(view);
    Restamp(hostDir, cached);
}

void InvalidateDirView(const std::string& hostDir) {
    CountChange(hostDir);
    ForgetFactsOf(hostDir);
    Cache().erase(hostDir);
}

void ClearDirViews() {
    DropAll();
}

} // namespace dos
