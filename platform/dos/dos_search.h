// Find first / find next. A search's state is its record's reserved bytes plus, for a wild
// search with entries still to come, one slot of a bounded table holding the directory's view
// as it was when the search began.
#pragma once

#include <cstddef>

namespace dos {

void ResetSearches();
// Slots in use (for tests of the bound).
size_t LiveSearches();
constexpr size_t MaxSearches = 128;

} // namespace dos
