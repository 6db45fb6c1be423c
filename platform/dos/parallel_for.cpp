// The helpers of ParallelFor: a few threads, started on first need and kept for the run. A
// forked child has none of its parent's threads, so it starts its own.
#include "dos/parallel_for.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

constexpr size_t MaxThreads = 8;

// The host reads its list of processors from a file at every ask: once a run is enough for
// a pool that is made once.
unsigned Processors() {
    static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return processors;
}

class Helpers {
  public:
    explicit Helpers(size_t count) {
        for (size_t i = 0; i < count; ++i)
            std::thread([this, i] { Serve(i); }).detach();
        size_ = count;
    }
    size_t size() const { return size_; }

    // Hands slices [1, slices) of the work to helpers 0 .. slices - 2 and waits for them.
    void Run(size_t slices, size_t slice, size_t count,
             const std::function<void(size_t, size_t)>& work) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            slice_ = slice;
            count_ = count;
            wanted_ = slices - 1;
            pending_ = slices - 1;
            ++round_;
        }
        start_.notify_all();
        work(0, std::min(count, slice));
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        work_ = nullptr;
    }

  private:
    void Serve(size_t index) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            start_.wait(lock, [&] { return round_ != seen; });
            seen = round_;
            if (index >= wanted_)
                continue;
            size_t begin = (index + 1) * slice_;
            size_t end = std::min(count_, begin + slice_);
            const auto* work = work_;
            lock.unlock();
            if (begin < end)
                (*work)(begin, end);
            lock.lock();
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(size_t, size_t)>* work_ = nullptr;
    size_t slice_ = 0, count_ = 0, wanted_ = 0, pending_ = 0, size_ = 0;
    uint64_t round_ = 0;
};

struct Pool {
    Helpers* helpers = nullptr; // never freed: its threads wait on it until the process ends
    Helpers* parents = nullptr; // what a forked child inherited without its threads
    pid_t owner = 0;
    bool busy = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

void ParallelFor(size_t count, size_t perThread,
                 const std::function<void(size_t begin, size_t end)>& work) {
    size_t threads =
        std::min<size_t>({Processors(), MaxThreads, count / std::max<size_t>(perThread, 1)});
    Pool& pool = ThePool();
    if (threads < 2 || pool.busy) {
        work(size_t(0), count);
        return;
    }
    if (!pool.helpers || pool.owner != getpid()) {
        if (pool.helpers)
            pool.parents = pool.helpers;
        size_t most = std::min<size_t>(Processors(), MaxThreads);
        pool.helpers = new Helpers(most - 1);
        pool.owner = getpid();
    }
    pool.busy = true;
    size_t slice = (count + threads - 1) / threads;
    size_t slices = (count + slice - 1) / slice;
    pool.helpers->Run(slices, slice, count, work);
    pool.busy = false;
}

} // namespace dos
