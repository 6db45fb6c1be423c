// Directory watches over inotify. One notification queue for the process, opened on first use;
// a directory reached by two paths shares the kernel's watch, which goes when neither path
// needs it. The queue is read only when the watch ring says it may hold word.
#include "dos/dir_watch.h"

#include "dos/string_hash.h"
#include "dos/watch_ring.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>
#include <vector>

namespace dos {

namespace {

constexpr uint32_t ItselfMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
// A truncation comes as IN_MODIFY too, so IN_CLOSE_WRITE would add nothing.
constexpr uint32_t FullMask =
    ItselfMask | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY;
constexpr uint32_t GoneMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB | IN_UNMOUNT | IN_IGNORED;

struct Watched {
    int wd = -1;
    bool full = false; // entries too, not only the directory itself
};

struct Watches {
    int fd = -2; // -2: not opened yet; -1: the host has no queue for us
    std::unordered_map<std::string, Watched, StringHash, std::equal_to<>> byPath;
    std::unordered_map<int, std::vector<std::string>> byWd;
};

Watches& State() {
    static Watches watches;
    return watches;
}

int QueueFd() {
    Watches& w = State();
    if (w.fd == -2) {
        w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (w.fd >= 0)
            OpenWatchRing(w.fd);
    }
    return w.fd;
}

bool Watch(const std::string& hostDir, bool full) {
    Watches& w = State();
    auto it = w.byPath.find(hostDir);
    if (it != w.byPath.end() && (it->second.full || !full))
        return true;
    int fd = QueueFd();
    if (fd < 0)
        return false;
    // IN_MASK_ADD: a directory watched for itself and for its entries by two paths keeps both.
    int wd = inotify_add_watch(fd, hostDir.c_str(),
                               (full ? FullMask : ItselfMask) | IN_MASK_ADD | IN_ONLYDIR |
                                   IN_DONT_FOLLOW);
    if (wd < 0)
        return false;
    if (it != w.byPath.end()) {
        it->second.full = true;
        return true;
    }
    w.byPath[hostDir] = Watched{wd, full};
    w.byWd[wd].push_back(hostDir);
    return true;
}

// A removed directory's watch goes with it (the kernel's word of that follows, for a number
// that no longer means anything to us), so only one that still stands is taken off.
void Forget(const std::string& hostDir, bool removed) {
    Watches& w = State();
    auto it = w.byPath.find(hostDir);
    if (it == w.byPath.end())
        return;
    int wd = it->second.wd;
    w.byPath.erase(it);
    auto paths = w.byWd.find(wd);
    if (paths == w.byWd.end())
        return;
    std::erase(paths->second, hostDir);
    if (paths->second.empty()) {
        w.byWd.erase(paths);
        if (!removed)
            inotify_rm_watch(w.fd, wd);
    }
}

// A directory that went, and every watched one below it: their paths no longer lead where they
// led.
void ForgetFrom(const std::string& hostDir) {
    std::vector<std::string> below;
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    for (const auto& [path, watched] : State().byPath)
        if (path == hostDir || path.compare(0, prefix.size(), prefix) == 0)
            below.push_back(path);
    for (const std::string& path : below)
        Forget(path, false);
}

} // namespace

bool WatchDirectory(const std::string& hostDir) {
    return Watch(hostDir, true);
}

bool WatchDirectoryItself(const std::string& hostDir) {
    return Watch(hostDir, false);
}

void TakeDirEvents(DirEventHandler handle) {
    Watches& w = State();
    // The ring's news is taken before the queue is read: word that comes after the reading
    // leaves news of its own.
    if (w.fd < 0 || !QueueMayHaveWord())
        return;
    alignas(inotify_event) char buffer[16384];
    while (true) {
        ssize_t got = read(w.fd, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return;
        }
        // The kernel hands over as many events as fit: with room left for one more of the
        // longest, the queue was empty, and whatever comes now came after this look.
        bool drained = size_t(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                handle(DirEventKind::Lost, std::string(), {});
                continue;
            }
            auto paths = w.byWd.find(event->wd);
            if (paths == w.byWd.end())
                continue;
            std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
            if (name.empty()) {
                if (!(event->mask & GoneMask))
                    continue;
                // Copied: forgetting the paths changes the table being walked.
                std::vector<std::string> gone = paths->second;
                if (event->mask & IN_IGNORED) {
                    for (const std::string& path : gone)
                        w.byPath.erase(path);
                    w.byWd.erase(event->wd);
                }
                // A directory can only be removed when empty: nothing below it is watched.
                bool removed = event->mask & IN_DELETE_SELF;
                for (const std::string& path : gone) {
                    if (removed)
                        Forget(path, true);
                    else
                        ForgetFrom(path);
                    handle(removed ? DirEventKind::DirRemoved : DirEventKind::DirGone, path, {});
                }
                continue;
            }
            DirEventKind kind;
            if (event->mask & (IN_CREATE | IN_MOVED_TO))
                kind = DirEventKind::EntryAdded;
            else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                kind = DirEventKind::EntryRemoved;
            else if (event->mask & (IN_ATTRIB | IN_MODIFY))
                kind = DirEventKind::EntryChanged;
            else
                continue;
            for (const std::string& path : std::vector<std::string>(paths->second)) {
                auto watched = w.byPath.find(path);
                if (watched == w.byPath.end() || !watched->second.full)
                    continue;
                handle(kind, path, name);
                // A directory that left, or one renamed in, perhaps over another of its name:
                // the old one's own word may come late (while someone holds it open), and a new
                // one may stand under the name by then.
                bool arrived = event->mask & IN_MOVED_TO;
                if ((kind == DirEventKind::EntryRemoved || arrived) && (event->mask & IN_ISDIR)) {
                    std::string child = path;
                    if (child != "/")
                        child += '/';
                    child.append(name);
                    bool removed = event->mask & IN_DELETE;
                    if (removed)
                        Forget(child, true);
                    else
                        ForgetFrom(child);
                    handle(removed ? DirEventKind::DirRemoved : DirEventKind::DirGone, child, {});
                }
            }
        }
        if (drained)
            return;
    }
}

bool IsWatched(std::string_view hostDir) {
    auto it = State().byPath.find(hostDir);
    return it != State().byPath.end() && it->second.full;
}

void UnwatchAll() {
    Watches& w = State();
    CloseWatchRing();
    if (w.fd >= 0)
        close(w.fd);
    w.fd = -2;
    w.byPath.clear();
    w.byWd.clear();
}

size_t WatchCount() {
    return State().byPath.size();
}

} // namespace dos
