// What a host directory holds, seen from the host itself: every entry below it (a file's
// contents, a link's target text, a directory's mark), and the work files that copies use where
// the host has no unnamed files.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host_tree {

// Every entry below `root` by its path relative to it: "file:" and the contents, "link:" and the
// target text, or "dir" ("file:<missing>" for a file that cannot be read). Links are not
// followed. Empty when `root` is missing.
std::map<std::string, std::string> Entries(const std::string& root);

// The copies' work files anywhere below `root`, by their paths relative to it.
std::vector<std::string> WorkFiles(const std::string& root);

// A row of a table of permission bits: the source's, the umask in force, the copy's.
struct BitsCase {
    mode_t source;
    mode_t umask;
    mode_t copy;
};
// "0640 under umask 022", for a test's trace.
std::string Describe(const BitsCase& bits);

// Some bytes that differ from block to block, so that a misplaced block shows.
std::string Pattern(size_t size, unsigned seed);

} // namespace host_tree
