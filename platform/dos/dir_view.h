// The 8.3 view of one host directory: every entry that DOS may see, under the name it sees,
// sorted in name order. A view in hand never changes: a search keeps the view it started on,
// and a change to the directory gives the cache a new view (or changes one nobody else holds).
#pragma once

#include "dos/host_name_index.h"
#include "dos/name_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dos {

struct ViewEntry {
    std::string host;  // the host name, raw bytes
    Fcb fcb{};         // the name DOS sees
    uint8_t type = 0;  // dirent type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN)
    int8_t level = -1; // -1: the host name's own 8.3 name; else the level of its alias
    bool removed = false;
};

struct DirView {
    std::string hostDir;
    std::vector<ViewEntry> entries; // in name order when read; later ones at the end;
                                    // removed entries stay, marked
    std::vector<uint32_t> order;    // the live entries in name order; names unique

    size_t size() const { return order.size(); }
    // The entry at a place in name order.
    const ViewEntry& operator[](size_t place) const { return entries[order[place]]; }
    // The place in name order of the entry with this name, or -1.
    ptrdiff_t PlaceOf(const Fcb& fcb) const;
    const ViewEntry* Find(const Fcb& fcb) const;
    const ViewEntry* FindHost(std::string_view host) const;

    // Keep the host-name index, when it is built, in step with the entry at `index` of
    // `entries` just added or just marked removed: a directory that changes one entry at a time
    // must not be sorted again at each.
    void IndexAdded(uint32_t index);
    void IndexRemoved(uint32_t index);

  private:
    mutable HostNameIndex byHost_; // built once the view is asked often enough to pay for it
    mutable uint32_t unindexedLooks_ = 0;
    friend void ForgetHostIndex(DirView&);
};

// Takes the host's word of changes made by others since the last look, and drops the views it
// makes stale. GetDirView and DriveRoot do this themselves.
void CatchUpWithHost();
// Within one of these the host's word is taken once, at the first look: for a service call that
// looks at several directories in a row.
class HostLook {
  public:
    HostLook();
    ~HostLook();
    HostLook(const HostLook&) = delete;
    HostLook& operator=(const HostLook&) = delete;
};

// The view of a host directory, or null with errno in *error. `driveRoot` hides the root's
// own files (the volume label).
std::shared_ptr<const DirView> GetDirView(const std::string& hostDir, bool driveRoot, int* error);

// An open descriptor (O_PATH) of a host directory whose view is cached and watched, so that a
// service works on its entries relative to it and the kernel walks no path again; -1 when there
// is none (then by the full path). The descriptor is the very directory the view was read from,
// and goes when the view does. It is the cache's: good until the next look at the host or the
// next change to a view, never closed nor kept by the caller.
int HeldDirectory(const std::string& hostDir);
// The device and inode of a descriptor HeldDirectory gave, as checked when it was opened; false
// for any other descriptor.
bool HeldDirectoryIdentity(int fd, dev_t* device, ino_t* inode);
// Closes every held directory: a program waiting for its user keeps no disk busy.
void ReleaseHeldDirectories();

// Our own changes to a directory, applied to its cached view so that it need not be read again.
void NoteEntryAdded(const std::string& hostDir, const std::string& hostName, uint8_t type);
void NoteEntryRemoved(const std::string& hostDir, const std::string& hostName);
// A change to an entry's facts (attributes, size, time), not to its name.
void NoteEntryChanged(const std::string& hostDir);
// Changes to directories are counted (our own, and others' as the host tells of them or a
// view is dropped): the count of all of them, and where it stood at the latest change to one
// directory. What was worked out from a directory's view holds while its count stands.
uint64_t ChangeEpoch();
uint64_t LastChange(const std::string& hostDir);
// Changes that may move what a directory path leads to, or the names it passes: a view dropped,
// read again or found stale, a directory removed or renamed. An entry added, or a file removed,
// leaves every other name where it stands, so neither counts.
uint64_t PathsEpoch();
// A change whose outcome is not known: the view is read again.
void InvalidateDirView(const std::string& hostDir);
// Every view goes, as when the cache lets them go; the names the run keeps stay.
void DropDirViews();
// Every view and every kept name: the start of a new run.
void ClearDirViews();

// The file that holds a drive's volume label, in its root.
constexpr const char* LabelFileName = ".windows-label";

// Copies in progress where the host has no unnamed files, and what a killed one left, carry
// names with this start in any directory (copy_targets.h). DOS never sees them.
constexpr std::string_view WorkFilePrefix = ".quorvel-copy-";
inline bool IsWorkFileName(std::string_view name) {
    return name.substr(0, WorkFilePrefix.size()) == WorkFilePrefix;
}

} // namespace dos
