// The facts of plain files (regular, one name, not reached through a link) in watched
// directories, kept until word comes of a change to them: the same file is asked about several
// times in a row (whether it exists, whether two names are one file, its size before and after
// a copy). Our own changes forget the facts of their directory at once; others' changes arrive
// as the host's word.
#pragma once

#include "dos/entry_info.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Where a caller's last recall in a directory left off: a listing asks in the order the facts
// were kept (the order of the listing before), so each is found beside the one before it
// rather than through the hash, and the directory's facts are looked up once for all of them.
struct RecallCursor {
    size_t next = 0;
    const void* dir = nullptr; // the directory's facts where last found
    uint64_t generation = 0;   // how many times directories' facts had been let go, then
};
bool RecallFacts(std::string_view hostDir, std::string_view name, EntryInfo* info,
                 RecallCursor* cursor = nullptr);
void KeepFacts(std::string_view hostDir, std::string_view name, const EntryInfo& info);
void ForgetFacts(std::string_view hostDir, std::string_view name);
// Every entry of a directory.
void ForgetFactsOf(std::string_view hostDir);
// Every entry of a directory and of the directories below it.
void ForgetFactsFrom(const std::string& hostDir);
void ForgetAllFacts();
// A count that moves on whenever facts of an entry of the directory are forgotten: facts read
// while it stood may still be kept.
uint64_t FactsForgotten(std::string_view hostDir);

} // namespace dos
