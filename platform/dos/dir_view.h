// The 8.3 view of one host directory: every entry that DOS may see, under the name it sees,
// sorted in name order. Views are immutable and shared: a search keeps the view it started on.
#pragma once

#include "dos/dos_names.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ViewEntry {
    std::string host; // the host name, raw bytes
    Fcb fcb;          // the name DOS sees
    uint8_t type;     // dirent type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN)
};

struct DirView {
    std::string hostDir;
    std::vector<ViewEntry> entries; // sorted by fcb, names unique
    std::vector<uint32_t> byHost;   // indices of entries sorted by host name

    const ViewEntry* Find(const Fcb& fcb) const;
    const ViewEntry* FindHost(std::string_view host) const;
};

// The view of a host directory, or null with errno in *error. `driveRoot` hides the root's
// own files (the volume label).
std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error);
// Our own changes to a directory make its view stale at once.
void InvalidateDirView(const std::string& hostDir);
void ClearDirViews();

// The file that holds a drive's volume label, in its root.
constexpr const char* LabelFileName = ".windows-label";

// Assigns DOS names to host names: own 8.3 names where they are unique, aliases for the rest;
// a name two entries would share means neither. Exposed for tests of collisions.
std::vector<ViewEntry> AssignNames(std::vector<ViewEntry> entries);

} // namespace dos
