// The 8.3 view of one host directory: every entry that DOS may see, under the name it sees,
// sorted in name order. A view in hand never changes: a search keeps the view it started on,
// and a change to the directory gives the cache a new view (or changes one nobody else holds).
#pragma once

#include "dos/dos_names.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ViewEntry {
    std::string host;  // the host name, raw bytes
    Fcb fcb{};         // the name DOS sees
    uint8_t type = 0;  // dirent type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN)
    int8_t level = -1; // -1: the host name's own 8.3 name; else the level of its alias
};

struct DirView {
    std::string hostDir;
    std::vector<ViewEntry> entries; // sorted by fcb, names unique
    std::vector<Fcb> burnt; // sorted: names that two entries would share, and so neither has

    const ViewEntry* Find(const Fcb& fcb) const;
    const ViewEntry* FindHost(std::string_view host) const;

  private:
    mutable std::vector<uint32_t> byHost_; // built on first use
    mutable bool byHostBuilt_ = false;
    friend void ForgetHostIndex(DirView&);
};

// Names the entries of a view (host names and types filled in): own 8.3 names where they are
// unique, aliases for the rest; a name two entries would share means neither. Sorts them.
void AssignNames(DirView* view);

// The view of a host directory, or null with errno in *error. `driveRoot` hides the root's
// own files (the volume label).
std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error);

// Our own changes to a directory, applied to its cached view so that it need not be read again.
void NoteEntryAdded(const std::string& hostDir, const std::string& hostName, uint8_t type);
void NoteEntryRemoved(const std::string& hostDir, const std::string& hostName);
// A change whose outcome is not known: the view is read again.
void InvalidateDirView(const std::string& hostDir);
void ClearDirViews();

// The file that holds a drive's volume label, in its root.
constexpr const char* LabelFileName = ".windows-label";

} // namespace dos
