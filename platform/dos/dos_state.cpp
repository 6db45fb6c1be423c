// Setting the disk layer up: the home, its drive links, the start drive and directory.
#include "dos/dos_state.h"

#include "dos/dir_view.h"
#include "dos/dir_watch.h"
#include "host/user_notices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

std::unique_ptr<State> current;

std::string HomeDirectory() {
    if (const char* home = getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string QuorvelHome() {
    if (const char* home = getenv("QUORVEL_HOME"); home && *home)
        return home;
    std::string data;
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg)
        data = xdg;
    else
        data = HomeDirectory() + "/.local/share";
    return data + "/quorvel";
}

void MakeDirectories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0755);
}

// First start: drive C in the home (with its Windows directory), H the user's home, Z the root.
void CreateDefaultDevices(const std::string& home, const std::string& devices) {
    MakeDirectories(devices);
    MakeDirectories(home + "/drive_c/WINDOWS");
    symlink("../drive_c", (devices + "/c:").c_str());
    if (std::string user = HomeDirectory(); !user.empty())
        symlink(user.c_str(), (devices + "/h:").c_str());
    symlink("/", (devices + "/z:").c_str());
}

std::string CanonicalDirectory(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return {};
    struct stat st;
    if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode) || access(resolved, R_OK | X_OK) != 0)
        return {};
    return resolved;
}

// The names below `root` that lead to `path`, when `root` contains it.
bool NamesBelow(const std::string& root, const std::string& path, std::vector<std::string>* names) {
    if (root == "/") {
        if (path.empty() || path[0] != '/')
            return false;
    } else if (path.compare(0, root.size(), root) != 0 ||
               (path.size() > root.size() && path[root.size()] != '/')) {
        return false;
    }
    names->clear();
    size_t at = root == "/" ? 1 : root.size() + 1;
    while (at < path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at)
            names->push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return true;
}

// The root stays as it is while neither it nor any directory above it is removed, renamed or
// made unreadable; the watches tell of each.
bool WatchRootAndAncestors(const std::string& root) {
    std::string path = root;
    while (true) {
        if (!WatchDirectoryItself(path))
            return false;
        if (path == "/")
            return true;
        size_t slash = path.rfind('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

// The drives are the links "x:" of the devices directory. When both "c:" and "C:" are there,
// the lower case one is drive C, whatever order the directory lists them in: it is the form the
// first start makes.
void MapDrives(const std::string& devices, State* state) {
    DIR* dir = opendir(devices.c_str());
    if (!dir) {
        int error = errno;
        host::NoteForUser(error == ENOTDIR
                              ? devices + " is not a directory of drive links, so there are no "
                                          "drives."
                              : devices + " cannot be read (" + std::strerror(error) +
                                    "), so there are no drives.");
        return;
    }
    std::array<bool, DriveCount> upper{}, lower{};
    while (dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        char letter = name[0];
        if (name[1] != ':' || name[2] != 0)
            continue;
        if (letter >= 'a' && letter <= 'z')
            lower[size_t(letter - 'a')] = true;
        else if (letter >= 'A' && letter <= 'Z')
            upper[size_t(letter - 'A')] = true;
    }
    closedir(dir);
    bool any = false;
    for (int i = 0; i < DriveCount; ++i) {
        if (!lower[size_t(i)] && !upper[size_t(i)])
            continue;
        any = true;
        std::string name = std::string(1, char((lower[size_t(i)] ? 'a' : 'A') + i)) + ":";
        if (lower[size_t(i)] && upper[size_t(i)])
            host::NoteForUser("both " + name + " and " + char('A' + i) + ": are in " + devices +
                              ": drive " + char('A' + i) + " is " + name + ", and " +
                              char('A' + i) + ": is not used.");
        Drive& drive = state->drives[size_t(i)];
        drive.mapped = true;
        drive.link = devices + "/" + name;
        drive.root = CanonicalDirectory(drive.link);
    }
    if (!any)
        host::NoteForUser(devices + " holds no drive links (such as c: leading to a directory), "
                                    "so there are no drives.");
}

std::unique_ptr<State> SetUp() {
    auto state = std::make_unique<State>();
    state->home = QuorvelHome();
    std::string devices = state->home + "/dosdevices";
    struct stat st;
    if (lstat(devices.c_str(), &st) != 0)
        CreateDefaultDevices(state->home, devices);

    MapDrives(devices, state.get());

    // The start drive is the one whose root holds the working directory most closely.
    state->defaultDrive = state->drives[2].mapped ? 2 : -1;
    char cwd[PATH_MAX];
    size_t bestLength = 0;
    bool found = false;
    if (getcwd(cwd, sizeof cwd)) {
        for (int i = 0; i < DriveCount; ++i) {
            const Drive& drive = state->drives[i];
            std::vector<std::string> names;
            if (drive.root.empty() || !NamesBelow(drive.root, cwd, &names))
                continue;
            if (!found || drive.root.size() > bestLength) {
                found = true;
                bestLength = drive.root.size();
                state->defaultDrive = i;
                state->currentDir[i] = names;
            }
        }
        // The start directory is the working directory itself, not whatever comes to bear its
        // name; the roots of the other drives are known at their first look.
        struct stat st;
        if (found && stat(cwd, &st) == 0)
            state->currentDirIdentity[size_t(state->defaultDrive)] = IdentityOf(st);
    }
    if (state->defaultDrive < 0) {
        state->defaultDrive = 2;
        for (int i = 0; i < DriveCount; ++i)
            if (state->drives[i].mapped) {
                state->defaultDrive = i;
                break;
            }
    }
    return state;
}

} // namespace

State& Dos() {
    if (!current)
        current = SetUp();
    return *current;
}

void ForgetState() {
    current.reset();
}

int16_t DriveRoot(int drive, std::string* root) {
    State& state = Dos();
    if (drive < 0 || drive >= DriveCount || !state.drives[drive].mapped)
        return DOSERR_INVALID_DRIVE;
    Drive& d = state.drives[drive];
    CatchUpWithHost();
    if (!d.verified || d.root.empty()) {
        if (d.root.empty() || access(d.root.c_str(), R_OK | X_OK) != 0)
            d.root = CanonicalDirectory(d.link);
        if (d.root.empty())
            return DOSERR_NOT_READY;
        d.verified = WatchRootAndAncestors(d.root);
    }
    *root = d.root;
    return 0;
}

void DoubtDriveRoots(const std::string& hostDir) {
    if (!current)
        return;
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    for (Drive& d : current->drives)
        if (hostDir.empty() || d.root == hostDir || d.root.compare(0, prefix.size(), prefix) == 0) {
            d.verified = false;
            ++d.doubts;
        }
}

DirIdentity IdentityOf(const struct stat& st) {
    return DirIdentity{true, st.st_dev, st.st_ino};
}

void MakeCurrent(int drive, std::vector<std::string> hostNames, DirIdentity identity,
                 bool seenNow) {
    State& state = Dos();
    state.currentDir[size_t(drive)] = std::move(hostNames);
    state.currentDirIdentity[size_t(drive)] = identity;
    state.currentDirSeen[size_t(drive)] =
        State::Seen{seenNow, ChangeEpoch(), state.drives[size_t(drive)].doubts};
}

void AppendHost(std::string* dir, std::string_view name) {
    if (dir->empty() || dir->back() != '/')
        *dir += '/';
    *dir += name;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path = dir;
    AppendHost(&path, name);
    return path;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& names) {
    size_t length = root.size();
    for (const std::string& name : names)
        length += 1 + name.size();
    std::string path;
    path.reserve(length);
    path = root;
    for (const std::string& name : names)
        AppendHost(&path, name);
    return path;
}

bool EffectiveCurrentDir(int drive, std::vector<std::string>* hostNames, std::string* dosText) {
    hostNames->clear();
    dosText->clear();
    std::string root;
    if (DriveRoot(drive, &root) != 0)
        return true;
    return EffectiveCurrentDirBelow(drive, root, hostNames, dosText);
}

bool IntactCurrentDir(int drive, std::string* hostDir) {
    std::string root;
    if (DriveRoot(drive, &root) != 0)
        return false;
    std::vector<std::string> names;
    std::string text;
    if (!EffectiveCurrentDirBelow(drive, root, &names, &text))
        return false;
    *hostDir = JoinHost(root, names);
    return true;
}

namespace {

// The last effective current directory worked out for each drive, with the directories whose
// views it came from; it holds while none of them has changed, the directory made current is
// the same, and no word came that the root went.
struct CurrentDirMemo {
    bool valid = false;
    std::string root;
    std::vector<std::string> set;
    DirIdentity identity;
    uint64_t doubts = 0;
    std::vector<std::string> hostNames;
    std::string dosText;
    bool intact = false;
    std::vector<std::string> consulted;
    uint64_t epoch = 0;
    uint64_t pathsEpoch = 0;
};

std::array<CurrentDirMemo, DriveCount>& Memos() {
    static std::array<CurrentDirMemo, DriveCount> memos;
    return memos;
}

bool SameIdentity(const DirIdentity& a, const DirIdentity& b) {
    return a.known == b.known && a.device == b.device && a.inode == b.inode;
}

bool MemoHolds(const CurrentDirMemo& memo, const std::string& root,
               const std::vector<std::string>& set, const DirIdentity& identity, uint64_t doubts) {
    if (!memo.valid || memo.root != root || memo.set != set ||
        !SameIdentity(memo.identity, identity) || memo.doubts != doubts)
        return false;
    if (ChangeEpoch() == memo.epoch)
        return true;
    // Entries made, and files removed, on the way move no directory found there; a directory
    // not found may have been made since.
    if (PathsEpoch() == memo.pathsEpoch && memo.hostNames.size() == set.size())
        return true;
    for (const std::string& dir : memo.consulted)
        if (LastChange(dir) > memo.epoch)
            return false;
    return true;
}

// Whether the directory at `hostDir` is the one of that identity; one not known yet is taken.
bool StillItself(const std::string& hostDir, DirIdentity* identity) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (!identity->known)
        *identity = IdentityOf(st);
    return identity->device == st.st_dev && identity->inode == st.st_ino;
}

} // namespace

bool EffectiveCurrentDirBelow(int drive, const std::string& root,
                              std::vector<std::string>* hostNames, std::string* dosText) {
    State& state = Dos();
    const std::vector<std::string>& set = state.currentDir[size_t(drive)];
    DirIdentity& identity = state.currentDirIdentity[size_t(drive)];
    CurrentDirMemo& memo = Memos()[size_t(drive)];
    CatchUpWithHost();
    const Drive& d = state.drives[size_t(drive)];
    if (MemoHolds(memo, root, set, identity, d.doubts)) {
        *hostNames = memo.hostNames;
        *dosText = memo.dosText;
        return memo.intact;
    }
    hostNames->clear();
    dosText->clear();
    // Only views that the host keeps us told about can vouch for a later answer.
    bool keep = true;
    std::vector<std::string> consulted;
    std::string dir = root;
    for (const std::string& name : set) {
        int error = 0;
        auto view = GetDirView(dir, hostNames->empty(), &error);
        keep = keep && view && IsWatched(dir);
        consulted.push_back(dir);
        const ViewEntry* entry = view ? view->FindHost(name) : nullptr;
        if (!entry)
            break;
        std::string next = JoinHost(dir, name);
        // The parent's view is fresh, so its entry's type is the entry's type now: only an
        // entry of unknown type needs a look of its own.
        if (entry->type != DT_DIR) {
            keep = false;
            struct stat st;
            if (entry->type != DT_UNKNOWN || lstat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                break;
        }
        std::string text = (dosText->empty() ? "" : *dosText + "\\") + FcbText(entry->fcb);
        if (text.size() > MaxCurrentDirLength)
            break;
        *dosText = text;
        hostNames->push_back(name);
        dir = next;
    }
    // A directory that left its place leaves word in its parent's view (consulted above); a
    // root, in the drive's doubts while the drive is watched. So a directory seen at its place
    // since the views on its way last changed is still there, with no look of its own.
    keep = keep && (!set.empty() || d.verified);
    const State::Seen& seen = state.currentDirSeen[size_t(drive)];
    bool seenSince = keep && seen.valid && identity.known && seen.doubts == d.doubts &&
                     std::all_of(consulted.begin(), consulted.end(),
                                 [&](const std::string& c) { return LastChange(c) <= seen.epoch; });
    bool intact = hostNames->size() == set.size() && (seenSince || StillItself(dir, &identity));
    memo.valid = keep;
    if (keep) {
        memo.root = root;
        memo.set = set;
        memo.identity = identity;
        memo.doubts = d.doubts;
        memo.hostNames = *hostNames;
        memo.dosText = *dosText;
        memo.intact = intact;
        memo.consulted = std::move(consulted);
        memo.epoch = ChangeEpoch();
        memo.pathsEpoch = PathsEpoch();
    }
    return intact;
}

} // namespace dos
