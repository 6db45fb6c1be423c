// The disk layer's state: drives, the default drive, each drive's current directory, the
// transfer area and the critical-error mode. Set up on first use from QUORVEL_HOME and the host
// working directory of that moment.
#pragma once

#include "dos/drive_kind.h"
#include "msdos.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace dos {

constexpr int DriveCount = 26;

struct Drive {
    bool mapped = false;
    std::string link;      // the entry in dosdevices/
    std::string root;      // the canonical host directory; empty while the drive is not ready
    bool verified = false; // the root and its ancestors are watched and nothing has happened
    uint64_t doubts = 0;   // how often word came that the root or a directory above it went
    std::shared_ptr<DriveKind> image; // the kind of a disk image drive; null for a host drive
};

// A directory known by its device and inode, so that another one put under its name is told
// from it. Not known: taken at the first look.
struct DirIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// A drive's size and free bytes as a test sets them, reported in place of the host's.
struct DriveSpace {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

struct State {
    std::string home;
    std::array<Drive, DriveCount> drives;
    int defaultDrive = 2; // 0 = A
    // Host names of the directories below the root, per drive, and the identity of the
    // directory they led to when it was made current: a relative name resolves there only while
    // they still lead to that very directory.
    std::array<std::vector<std::string>, DriveCount> currentDir;
    std::array<DirIdentity, DriveCount> currentDirIdentity;
    // Where the changes stood (ChangeEpoch, the drive's doubts) when the identity was last seen
    // at the end of the current directory's path; unseen: known only from before.
    struct Seen {
        bool valid = false;
        uint64_t epoch = 0;
        uint64_t doubts = 0;
    };
    std::array<Seen, DriveCount> currentDirSeen;
    DosFindRecord defaultTransferArea{};
    DosFindRecord* transferArea = &defaultTransferArea;
    UINT errorMode = 0;
    std::array<std::optional<DriveSpace>, DriveCount> spaceForTests;
};

// The state, set up on first use; ForgetState drops it, so that the next use sets it up afresh.
State& Dos();
void ForgetState();

// The host root of a mapped drive (0 = A), looked up again when the drive was not ready; 15 for
// a drive that is not mapped, 21 for one whose host directory is missing or unreadable.
int16_t DriveRoot(int drive, std::string* root);
// Something happened to a watched directory: each root at or below it (every root when it is
// empty) is looked at again on its next use.
void DoubtDriveRoots(const std::string& hostDir = std::string());

// A host path below a root: root + "/" + the names.
std::string JoinHost(const std::string& root, const std::vector<std::string>& names);
std::string JoinHost(const std::string& dir, const std::string& name);
// The same, onto the directory's own text.
void AppendHost(std::string* dir, std::string_view name);

// A drive's current directory as it stands now: the nearest existing ancestor of the one set,
// as host names and as DOS text without drive and leading backslash. True while it is still the
// very directory that was made current; false when that has gone (removed, renamed, or replaced
// by another directory of its name), and then no name may be resolved against it. A drive that
// is not ready answers its root, and true.
bool EffectiveCurrentDir(int drive, std::vector<std::string>* hostNames, std::string* dosText);
// The same below a root that DriveRoot has just given, so that it is not checked twice.
bool EffectiveCurrentDirBelow(int drive, const std::string& root,
                              std::vector<std::string>* hostNames, std::string* dosText);
// The host directory of a drive's current directory, while it is still the one made current.
bool IntactCurrentDir(int drive, std::string* hostDir);
// Names below a drive's root become its current directory, as the directory of that identity.
// `seenNow`: the identity was just taken from the directory at the end of that path.
void MakeCurrent(int drive, std::vector<std::string> hostNames, DirIdentity identity, bool seenNow);
DirIdentity IdentityOf(const struct stat& st);

// The longest text a current directory may have (the 64-byte buffer of 47h, less the null).
constexpr size_t MaxCurrentDirLength = 63;
// The longest full path.
constexpr size_t MaxPathLength = 79;

} // namespace dos
