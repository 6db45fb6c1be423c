// Reading a host directory into its 8.3 view, and the cache of views.
//
// A cached view is used again only while the directory's stamps (device, inode, modification and
// change times) are unchanged and were already older than the view when it was read: a host
// filesystem's clock ticks coarsely, so a change within the same tick as the reading would leave
// the stamps alone. Network filesystems are never cached. Our own changes drop the view at once.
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

struct CachedView {
    std::shared_ptr<const DirView> view;
    dev_t device;
    ino_t inode;
    int64_t modified;
    int64_t changed;
    int64_t readAt;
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
    case 0x65735546: // fuse (sshfs and friends)
    case 0x564C:     // ncp
    case 0x5346414F: // afs
    case 0x73757245: // coda
    case 0x01021994: // 9p? (v9fs is 0x01021997)
    case 0x01021997: // v9fs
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

} // namespace

const ViewEntry* DirView::Find(const Fcb& fcb) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), fcb,
                               [](const ViewEntry& e, const Fcb& key) { return e.fcb < key; });
    return it != entries.end() && it->fcb == fcb ? &*it : nullptr;
}

const ViewEntry* DirView::FindHost(std::string_view host) const {
    auto it = std::lower_bound(byHost.begin(), byHost.end(), host,
                               [this](uint32_t i, std::string_view key) {
                                   return std::string_view(entries[i].host) < key;
                               });
    return it != byHost.end() && entries[*it].host == host ? &entries[*it] : nullptr;
}

std::vector<ViewEntry> AssignNames(std::vector<ViewEntry> entries) {
    const size_t count = entries.size();
    std::vector<int> level(count);
    for (size_t i = 0; i < count; ++i) {
        level[i] = OwnDosName(entries[i].host, &entries[i].fcb) ? -1 : 0;
        if (level[i] == 0)
            entries[i].fcb = AliasName(entries[i].host, 0);
    }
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
            if (++level[i] > MaxAliasLevel)
                dropped[i] = true; // unreachable by any name rather than reachable by a wrong one
            else
                entries[i].fcb = AliasName(entries[i].host, level[i]);
        }
    }
    std::vector<ViewEntry> named;
    named.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (!dropped[i])
            named.push_back(std::move(entries[i]));
    std::sort(named.begin(), named.end(),
              [](const ViewEntry& a, const ViewEntry& b) { return a.fcb < b.fcb; });
    return named;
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
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedView& c = it->second;
        if (c.device == st.st_dev && c.inode == st.st_ino &&
            c.modified == Nanoseconds(st.st_mtim) && c.changed == Nanoseconds(st.st_ctim)) {
            close(fd);
            return c.view;
        }
        cache.erase(it);
    }

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        *error = errno;
        close(fd);
        return nullptr;
    }
    std::vector<ViewEntry> entries;
    errno = 0;
    while (dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (driveRoot && std::strcmp(name, LabelFileName) == 0)
            continue;
        uint8_t type = d->d_type;
        if (!Visible(fd, name, &type))
            continue;
        entries.push_back(ViewEntry{name, {}, type});
    }
    bool network = IsNetworkFilesystem(fd);
    closedir(dir);

    auto view = std::make_shared<DirView>();
    view->hostDir = hostDir;
    view->entries = AssignNames(std::move(entries));
    view->byHost.resize(view->entries.size());
    for (uint32_t i = 0; i < view->byHost.size(); ++i)
        view->byHost[i] = i;
    std::sort(view->byHost.begin(), view->byHost.end(), [&](uint32_t a, uint32_t b) {
        return view->entries[a].host < view->entries[b].host;
    });

    int64_t readAt = Nanoseconds(now);
    int64_t newest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    if (!network && newest < readAt - TrustMarginNs) {
        if (cache.size() >= MaxCachedViews)
            cache.clear();
        cache[hostDir] = CachedView{
            view, st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), readAt};
    }
    return view;
}

void InvalidateDirView(const std::string& hostDir) {
    Cache().erase(hostDir);
}

void ClearDirViews() {
    Cache().clear();
}

} // namespace dos
