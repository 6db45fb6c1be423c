// Word from the host about the directories whose views we keep: the kernel tells of every entry
// made, removed or renamed in them, and of their own removal, renaming or change of access, as
// it happens. A view whose directory is watched is good until such word comes, so it is used
// without a look at the disk; an unwatched one is checked by its stamps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// What a piece of word is about.
enum class DirEventKind {
    EntryAdded,   // an entry was made in the directory, or renamed into it
    EntryRemoved, // an entry was removed from it, or renamed out of it
    EntryChanged, // an entry's content, attributes or times changed
    DirRemoved,   // the directory itself was removed (so it was empty)
    DirGone,      // the directory itself was renamed, unmounted or changed its access
    Lost,         // the host's queue overflowed: anything may have changed
};

// Starts watching a host directory (keeps watching it when it is watched already). False when
// the host cannot: no notification service, or too many watches.
bool WatchDirectory(const std::string& hostDir);
// Watches only for the directory itself going away or changing its access (the ancestors of a
// drive's root).
bool WatchDirectoryItself(const std::string& hostDir);
// Hands every piece of word that came since the last call to `handle`, in order.
using DirEventHandler = void (*)(DirEventKind, const std::string& hostDir, std::string_view name);
void TakeDirEvents(DirEventHandler handle);
// Whether a directory is watched for its entries.
bool IsWatched(std::string_view hostDir);
// Stops watching everything.
void UnwatchAll();
// How many directories are watched.
size_t WatchCount();

} // namespace dos
