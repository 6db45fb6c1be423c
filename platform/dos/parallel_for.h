// Work on many directory entries at once: the host answers lookups in one big directory from
// several threads far faster than from one. Every thread is joined before the call returns, so
// nothing runs outside a service call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace dos {

// Calls work(begin, end) over [0, count) in slices; in the calling thread alone when the count
// is below `perThread` twice.
template <class Work> void ParallelFor(size_t count, size_t perThread, Work work) {
    size_t threads = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8,
                                       count / std::max<size_t>(perThread, 1)});
    if (threads < 2) {
        work(size_t(0), count);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    size_t slice = (count + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t) {
        size_t begin = t * slice;
        size_t end = std::min(count, begin + slice);
        if (begin < end)
            helpers.emplace_back([=, &work] { work(begin, end); });
    }
    work(size_t(0), std::min(count, slice));
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace dos
