// The disk layer's state: drives, the default drive, each drive's current directory, the
// transfer area and the critical-error mode. Set up on first use from QUORVEL_HOME and the host
// working directory of that moment; DosResetState forgets it all.
#pragma once

#include "msdos.h"

#include <array>
#include <string>
#include <vector>

namespace dos {

constexpr int DriveCount = 26;

struct Drive {
    bool mapped = false;
    std::string link;      // the entry in dosdevices/
    std::string root;      // the canonical host directory; empty while the drive is not ready
    bool verified = false; // the root and its ancestors are watched and nothing has happened
};

struct State {
    std::string home;
    std::array<Drive, DriveCount> drives;
    int defaultDrive = 2; // 0 = A
    // Host names of the directories below the root, per drive.
    std::array<std::vector<std::string>, DriveCount> currentDir;
    DosFindRecord defaultTransferArea{};
    DosFindRecord* transferArea = &defaultTransferArea;
    UINT errorMode = 0;
};

// The state, set up on first use.
State& Dos();

// The host root of a mapped drive (0 = A), looked up again when the drive was not ready; 15 for
// a drive that is not mapped, 21 for one whose host directory is missing or unreadable.
int16_t DriveRoot(int drive, std::string* root);
// Something happened to a watched directory: each root at or below it (every root when it is
// empty) is looked at again on its next use.
void DoubtDriveRoots(const std::string& hostDir = std::string());

// A host path below a root: root + "/" + the names.
std::string JoinHost(const std::string& root, const std::vector<std::string>& names);
std::string JoinHost(const std::string& dir, const std::string& name);

// A drive's current directory as it stands now: the nearest existing ancestor of the one set,
// as host names and as DOS text without drive and leading backslash.
void EffectiveCurrentDir(int drive, std::vector<std::string>* hostNames, std::string* dosText);
// The same below a root that DriveRoot has just given, so that it is not checked twice.
void EffectiveCurrentDirBelow(int drive, const std::string& root,
                              std::vector<std::string>* hostNames, std::string* dosText);

// The longest text a current directory may have (the 64-byte buffer of 47h, less the null).
constexpr size_t MaxCurrentDirLength = 63;
// The longest full path.
constexpr size_t MaxPathLength = 79;

} // namespace dos
