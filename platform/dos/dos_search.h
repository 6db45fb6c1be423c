// Find first / find next. A search's state is its record's reserved bytes plus, for a wild
// search with entries still to come, one slot of a bounded table holding the directory's view
// as it was when the search began.
#pragma once

#include "wintypes.h"

#include <cstddef>
#include <cstdint>

namespace dos {

// Find first for a listing that wants directories alone: the search (and its find next) passes
// over, without reading their facts, the entries that the directory read shows to be no
// directory. It reports what DosFindFirst would, less those: files whose kind the read did not
// tell are still reported, for the caller to tell apart by their attributes.
int16_t FindFirstDirectory(const char* pattern, WORD attributes);

void ResetSearches();
// Slots in use (for tests of the bound).
size_t LiveSearches();
constexpr size_t MaxSearches = 128;

} // namespace dos
