// Work on many directory entries at once: the host answers lookups in one big directory from
// several threads far faster than from one. The threads are made once and wait between calls;
// every slice is done before the call returns, so nothing runs outside a service call.
#pragma once

#include <cstddef>
#include <functional>

namespace dos {

// Calls work(begin, end) over [0, count) in slices; in the calling thread alone when the count
// is below `perThread` twice, or when the call is made from inside another one.
void ParallelFor(size_t count, size_t perThread,
                 const std::function<void(size_t begin, size_t end)>& work);

} // namespace dos
