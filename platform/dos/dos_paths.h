// DOS paths to host paths: the drive, the per-drive current directory, "." and "..", the 79
// character limit, and each name looked up in its directory's 8.3 view.
#pragma once

#include "dos/dir_view.h"
#include "dos/dos_names.h"

#include <memory>
#include <string>
#include <vector>

namespace dos {

struct ResolvedPath {
    int drive = 0;                      // 0 = A
    std::string root;                   // host root of the drive
    std::vector<std::string> hostNames; // host names below the root, the last one included
    std::string hostPath;               // the host path named (or the one a new name gets)
    std::string hostParent;             // host directory holding the last name
    std::string dosPath;                // "C:\DIR\NAME.EXT" as DOS sees it
    bool isRoot = false;                // the path names the drive's root
    bool isCurrent = false;             // the path names its drive's current directory itself
    bool exists = false;                // the last name is an entry of its directory
    bool lastWild = false;              // the last name holds wildcards (nothing looked up)
    Fcb lastFcb{};                      // the last name as DOS sees it, or the pattern
    std::string lastGiven;              // the last name in the case it was given, cut to 8.3
    // The view the last name was looked up in, kept for a search (allowWildLast) only: a view
    // held here would have to be copied by the change that follows the lookup.
    std::shared_ptr<const DirView> parentView;
};

// Where host calls on a resolved path's last name go: relative to its directory, held open,
// where there is one, else by the full path. As good as HeldDirectory's descriptor.
struct HostEntryAt {
    int dirFd;        // AT_FDCWD with a full path
    const char* name; // points into the ResolvedPath, which must outlive it
};
HostEntryAt EntryAt(const ResolvedPath& where);

// The drive a DOS path names (0 = A): its drive letter's, else the default drive; -1 for a drive
// letter that is none.
int DriveOfDosPath(const char* path);

// Resolves a DOS path (OEM). Errors: 15 bad drive, 21 drive not ready, 3 a directory on the way
// missing or not a directory, a bad name, a path too long, or a relative path on a drive whose
// current directory has gone; 5 a directory that cannot be read.
// A missing last name is no error: `exists` says.
int16_t ResolveDosPath(const char* path, bool allowWildLast, ResolvedPath* out);

} // namespace dos
