// The host name a new entry takes. An entry made under the DOS name of the one it comes from (a
// copy, a move, a directory of a tree copy) takes that entry's host name, long names, case and
// leading dots included, wherever that name shows under the same DOS name in its new directory;
// otherwise, and for a name the program gives, it takes the name as given. The DOS view is the
// same either way.
#pragma once

#include "dos/dos_names.h"

#include <functional>
#include <string>
#include <vector>

namespace dos {

struct ResolvedPath;

// The entry a new one comes from: its host name and the DOS name it shows under.
struct EntrySource {
    std::string host;
    Fcb dos{};
};

// Where a new entry goes: its directory, and its last name as given.
struct NewEntry {
    std::string hostDir;
    bool driveRoot = false;
    Fcb dos{};             // the last name as DOS reads it
    std::string givenHost; // the host name it gets as given
};
// The new entry a resolved path names (its last name missing).
NewEntry NewEntryAt(const ResolvedPath& to);
// The source of a resolved path that names an entry.
EntrySource SourceAt(const ResolvedPath& from);

// The host names to try for a new entry, best first: the source's own host name where the last
// name given is the DOS name the source shows under and its host name, in the directory as it
// stands, would show under that name and is no entry's yet; then the name as given.
std::vector<std::string> HostNamesFor(const NewEntry& entry, const EntrySource* source);

// Makes a new entry through `make` (0 or errno) under each name in turn until one is made; a
// name the host refuses, or one that appeared meanwhile, is passed over for the next. `make`
// must never replace anything. The name made into *made; the last errno when none is.
int MakeUnderFirstName(const std::vector<std::string>& names,
                       const std::function<int(const std::string& name)>& make,
                       std::string* made);

} // namespace dos
