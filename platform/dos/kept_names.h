// The names this run keeps for entries that met others in their directory (case twins, aliases
// that collide), so that each keeps meaning its file when the directory is read again: after its
// view left the cache, or after a change by another program. Entries that met nobody need no
// memory: their names come from their host names alone.
//
// Bounded: at most MaxKeptNames names in all. A directory that would need more is not
// remembered (its names hold while its view is cached); when the total is reached, the
// directories kept longest are forgotten first. A forgotten name comes to mean nothing when its
// directory is named afresh, or (where its file's new name meets it) the file it was made for.
#pragma once

#include "dos/name_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

constexpr size_t MaxKeptNames = 1 << 16;

class KeptNamesOfDir; // one directory's

// The kept names of a directory, or null when none are kept.
const KeptNamesOfDir* KeptNamesIn(const std::string& hostDir);
const GivenName* FindKeptName(const KeptNamesOfDir& names, std::string_view host);

// Replaces what is kept for a directory.
void KeepNames(const std::string& hostDir, std::vector<std::pair<std::string, GivenName>> names);
void KeepName(const std::string& hostDir, const std::string& host, const GivenName& name);
void ForgetKeptName(const std::string& hostDir, std::string_view host);
// A directory and every directory below it.
void ForgetKeptNamesFrom(const std::string& hostDir);
void ForgetAllKeptNames();

} // namespace dos
