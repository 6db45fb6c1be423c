// The helpers of ParallelFor: a few threads, started on first need and kept for the run. A
// forked child has none of its parent's threads, so it starts its own.
#include "dos/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <linux/futex.h>
#include <sys/syscall.h>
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

// The host's own wait on a word: the library's waits spin and share their wakes among words.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

void FutexWait(std::atomic<uint32_t>& word, uint32_t seen) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr,
            nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
            0);
}

// Each helper waits on a word of its own and is woken only when a slice is there for it. The
// caller wakes the first; each woken helper wakes the next two before its own slice, so the
// caller pays for one wake however many helpers work (waking an idle processor is dear).
class Helpers {
  public:
    explicit Helpers(size_t count) : slots_(count) {
        for (size_t i = 0; i < count; ++i)
            std::thread([this, i] { Serve(i); }).detach();
    }
    size_t size() const { return slots_.size(); }

    // Hands slices [1, slices) of the work to helpers 0 .. slices - 2 and waits for them.
    void Run(size_t slices, size_t slice, size_t count,
             const std::function<void(size_t, size_t)>& work) {
        work_ = &work;
        slice_ = slice;
        count_ = count;
        wanted_ = slices - 1;
        pending_.store(uint32_t(slices - 1), std::memory_order_relaxed);
        Wake(0);
        work(0, std::min(count, slice));
        for (uint32_t left; (left = pending_.load(std::memory_order_acquire)) != 0;)
            FutexWait(pending_, left);
        work_ = nullptr;
    }

  private:
    struct alignas(64) Slot {
        std::atomic<uint32_t> round{0};
    };

    void Wake(size_t index) {
        if (index >= wanted_)
            return;
        slots_[index].round.fetch_add(1, std::memory_order_release);
        FutexWake(slots_[index].round);
    }

    void Serve(size_t index) {
        uint32_t seen = 0;
        std::atomic<uint32_t>& round = slots_[index].round;
        while (true) {
            uint32_t now;
            while ((now = round.load(std::memory_order_acquire)) == seen)
                FutexWait(round, seen);
            seen = now;
            Wake(2 * index + 1);
            Wake(2 * index + 2);
            size_t begin = (index + 1) * slice_;
            size_t end = std::min(count_, begin + slice_);
            if (begin < end)
                (*work_)(begin, end);
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                FutexWake(pending_);
        }
    }

    std::vector<Slot> slots_;
    // Written by the caller before it wakes the first helper, read by helpers after their wake.
    const std::function<void(size_t, size_t)>* work_ = nullptr;
    size_t slice_ = 0, count_ = 0, wanted_ = 0;
    std::atomic<uint32_t> pending_{0};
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
