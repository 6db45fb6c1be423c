// Reading a host directory into its 8.3 view, and the cache of views.
//
// A cached view is used while the directory's stamps (device, inode, modification and change
// times) are as recorded, and either they were already a second old when the directory was
// read, or it was read less than a second ago. A host filesystem's clock may tick coarsely, so
// a change in the same tick as the reading can leave the stamps alone; such a change is seen
// at the latest one second later, when the view is read again. Our own changes are applied to
// the cached view at once. Network filesystems are never cached.
#include "dos/dir_view.h"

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
#include <unordered_set>

namespace dos {

namespace {

constexpr int MaxAliasLevel = 16;
constexpr size_t MaxCachedViews = 256;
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

struct FcbHash {
    size_t operator()(const Fcb& fcb) const {
        return std::hash<std::string_view>()(std::string_view(fcb.data(), fcb.size()));
    }
};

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

bool IsBurnt(const DirView& view, const Fcb& fcb) {
    return std::binary_search(view.burnt.begin(), view.burnt.end(), fcb);
}

bool ByFcb(const ViewEntry& a, const ViewEntry& b) {
    return a.fcb < b.fcb;
}

// The cached view to change in place: a copy when someone else holds it.
DirView* Writable(CachedView& cached) {
    if (cached.view.use_count() > 1)
        cached.view = std::make_shared<DirView>(*cached.view);
    ForgetHostIndex(*cached.view);
    return cached.view.get();
}

// After our own change: the new stamps, so that the view stays in use.
void Restamp(const std::string& hostDir, CachedView& cached) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0) {
        Cache().erase(hostDir);
        return;
    }
    cached.stamp = StampOf(st);
    cached.trusted = false;
}

} // namespace

void ForgetHostIndex(DirView& view) {
    view.byHost_.clear();
    view.byHostBuilt_ = false;
}

const ViewEntry* DirView::Find(const Fcb& fcb) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), fcb,
                               [](const ViewEntry& e, const Fcb& key) { return e.fcb < key; });
    return it != entries.end() && it->fcb == fcb ? &*it : nullptr;
}

const ViewEntry* DirView::FindHost(std::string_view host) const {
    if (!byHostBuilt_) {
        byHost_.resize(entries.size());
        for (uint32_t i = 0; i < byHost_.size(); ++i)
            byHost_[i] = i;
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

void AssignNames(DirView* view) {
    std::vector<ViewEntry>& entries = view->entries;
    const size_t count = entries.size();
    for (ViewEntry& entry : entries)
        entry.fcb = BaseName(entry.host, &entry.level);
    // A name that two entries would share is burnt: neither keeps it, and no entry may take it
    // later, so that a listed name never comes to mean a neighbour. Case twins are the common case.
    std::unordered_set<Fcb, FcbHash> burnt;
    std::vector<bool> dropped(count, false);
    std::vector<size_t> order;
    for (;;) {
        order.clear();
        for (size_t i = 0; i < count; ++i)
            if (!dropped[i])
                order.push_back(i);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return entries[a].fcb < entries[b].fcb; });
        std::vector<size_t> bump;
        for (size_t i = 0; i < order.size();) {
            size_t j = i;
            while (j < order.size() && entries[order[j]].fcb == entries[order[i]].fcb)
                ++j;
            if (j - i > 1 || burnt.count(entries[order[i]].fcb)) {
                burnt.insert(entries[order[i]].fcb);
                bump.insert(bump.end(), order.begin() + i, order.begin() + j);
            }
            i = j;
        }
        if (bump.empty())
            break;
        for (size_t i : bump) {
            if (++entries[i].level > MaxAliasLevel)
                dropped[i] = true; // unreachable by any name rather than reachable by a wrong one
            else
                entries[i].fcb = AliasName(entries[i].host, entries[i].level);
        }
    }
    if (std::find(dropped.begin(), dropped.end(), true) != dropped.end()) {
        std::vector<ViewEntry> kept;
        for (size_t i = 0; i < count; ++i)
            if (!dropped[i])
                kept.push_back(std::move(entries[i]));
        entries = std::move(kept);
    }
    std::sort(entries.begin(), entries.end(), ByFcb);
    view->burnt.assign(burnt.begin(), burnt.end());
    std::sort(view->burnt.begin(), view->burnt.end());
    ForgetHostIndex(*view);
}

std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error) {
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
    auto& cache = Cache();
    int64_t now = Now();
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedView& c = it->second;
        if (c.stamp == StampOf(st) && (c.trusted || now < c.readAt + TrustMarginNs)) {
            close(fd);
            return c.view;
        }
        cache.erase(it);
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
        if (driveRoot && std::strcmp(name, LabelFileName) == 0)
            continue;
        uint8_t type = d->d_type;
        if (!Visible(fd, name, &type))
            continue;
        view->entries.push_back(ViewEntry{name, {}, type, -1});
    }
    bool network = IsNetworkFilesystem(fd);
    closedir(dir);
    AssignNames(view.get());

    if (!network) {
        if (cache.size() >= MaxCachedViews)
            cache.clear();
        Stamp stamp = StampOf(st);
        bool trusted = std::max(stamp.modified, stamp.changed) < now - TrustMarginNs;
        cache[hostDir] = CachedView{view, stamp, now, trusted};
    }
    return view;
}

void NoteEntryAdded(const std::string& hostDir, const std::string& hostName, uint8_t type) {
    auto it = Cache().find(hostDir);
    if (it == Cache().end())
        return;
    CachedView& cached = it->second;
    if (cached.view->FindHost(hostName)) {
        Cache().erase(it); // not the change we thought it was
        return;
    }
    ViewEntry entry{hostName, {}, type, -1};
    entry.fcb = BaseName(hostName, &entry.level);
    DirView* view = Writable(cached);
    if (!view->Find(entry.fcb) && !IsBurnt(*view, entry.fcb)) {
        // No entry ever held this name, so the newcomer takes it and nobody else moves.
        auto at = std::upper_bound(view->entries.begin(), view->entries.end(), entry, ByFcb);
        view->entries.insert(at, std::move(entry));
    } else {
        view->entries.push_back(std::move(entry));
        AssignNames(view);
    }
    Restamp(hostDir, cached);
}

void NoteEntryRemoved(const std::string& hostDir, const std::string& hostName) {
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
    size_t index = size_t(old - cached.view->entries.data());
    DirView* view = Writable(cached);
    view->entries.erase(view->entries.begin() + ptrdiff_t(index));
    if (contested)
        AssignNames(view);
    Restamp(hostDir, cached);
}

void InvalidateDirView(const std::string& hostDir) {
    Cache().erase(hostDir);
}

void ClearDirViews() {
    Cache().clear();
}

} // namespace dos
