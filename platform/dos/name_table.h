// Naming one directory: which DOS name each of its host names shows under. A table of host
// names in, names out; no disk.
//
// An entry shows under its own 8.3 name, else its alias (dos_aliases.h), wherever that is its
// own in the directory. When entries would share a name, the one that already showed under it
// earlier in the run keeps it; where none did, none keeps it (so the outcome never depends on the
// order of reading). The others move on to their next alias, one level at a time, until each
// holds a name of its own or has none left (then it is not shown: unreachable rather than
// reachable by a wrong name). A name once shown thus keeps meaning its file.
#pragma once

#include "dos/dos_aliases.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace dos {

// The last alias level tried.
constexpr int MaxAliasLevel = 16;

struct GivenName {
    Fcb name{};
    int8_t level = -1; // -1: the host name's own 8.3 name; else the level of its alias
    bool operator==(const GivenName&) const = default;
};

// The name a host name shows under wherever it meets nobody: its own 8.3 name, else its
// level-0 alias.
GivenName BaseName(std::string_view hostName, const AliasForm& form = DefaultAliasForm);
// The name after `name` in a host name's sequence (its alias at the next level).
GivenName NextName(std::string_view hostName, const GivenName& name,
                   const AliasForm& form = DefaultAliasForm);

// What the run has shown of the directory before.
struct NamesShown {
    // Names that the run keeps whatever the directory holds now: those of entries that met
    // others. Asked for every entry when set, from several threads at once: it only reads.
    std::function<const GivenName*(std::string_view host)> kept;
    // The host name that showed under a name at the last look at the directory, where one did.
    // Asked only where names meet, once for each name met, mostly in rising name order: the
    // look before is walked along rather than searched.
    std::function<std::optional<std::string_view>(const Fcb& name)> earlier;
};

struct NamedEntry {
    GivenName given;
    bool named = false; // false: every name it could take meets another
    bool met = false;   // it met another entry's name (or was kept): its name is to be kept
};

struct DirectoryNames {
    std::vector<NamedEntry> entries; // one for each host name, in the same place
    std::vector<uint32_t> order;     // the places of the named entries, in name order
};

// `form` is the shape of the aliases (another only to compare shapes).
DirectoryNames NameDirectory(std::span<const std::string_view> hosts, const NamesShown& shown,
                             const AliasForm& form = DefaultAliasForm);

// The name a newcomer to a directory takes, where `holds` tells whether an entry of the
// directory holds a name now: the first of its sequence that nobody holds. Those it meets keep
// their names. The question a command asks before it creates a host name in a directory.
struct NewcomerName {
    GivenName given;
    bool named = false;
    std::vector<Fcb> met; // the names it met, each held by another entry
};
NewcomerName NameForNewcomer(std::string_view host, const std::function<bool(const Fcb&)>& holds);

int CompareFcb(const Fcb& a, const Fcb& b);

} // namespace dos
