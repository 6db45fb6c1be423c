// The watch ring over raw system calls: a submission ring of a few entries, used only to arm
// the poll, and a completion ring that the poll's word comes back on. Only the main thread takes
// the host's word, so only it touches the ring; a forked child leaves the parent's alone.
#include "dos/watch_ring.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace dos {

namespace {

constexpr unsigned RingEntries = 4;
constexpr uint64_t PollTag = 1;
// Word of a wake-up not yet run (its completion is still to be posted), or of completions that
// did not fit the ring.
constexpr unsigned PendingFlags = IORING_SQ_TASKRUN | IORING_SQ_CQ_OVERFLOW;

struct Ring {
    int fd = -1;
    int queueFd = -1;
    void* rings = nullptr;
    size_t ringsSize = 0;
    io_uring_sqe* sqes = nullptr;
    size_t sqesSize = 0;
    unsigned* sqTail = nullptr;
    unsigned* sqMask = nullptr;
    unsigned* sqArray = nullptr;
    unsigned* sqFlags = nullptr;
    unsigned* cqHead = nullptr;
    unsigned* cqTail = nullptr;
    unsigned* cqMask = nullptr;
    unsigned* cqDropped = nullptr;
    io_uring_cqe* cqes = nullptr;
    unsigned droppedSeen = 0;
    // The thread that armed the poll: the kernel runs the poll's wake-ups in it alone.
    pthread_t owner = {};
    // Set in a forked child: the ring's memory and its poll are the parent's.
    bool inherited = false;
};

Ring ring;
bool refused = false;
// A ring that went wrong once is not tried again: the queue is read at every look from then on.
bool gaveUp = false;

unsigned LoadAcquire(unsigned* at) {
    return std::atomic_ref<unsigned>(*at).load(std::memory_order_acquire);
}

void StoreRelease(unsigned* at, unsigned value) {
    std::atomic_ref<unsigned>(*at).store(value, std::memory_order_release);
}

int Enter(unsigned toSubmit, unsigned flags) {
    int result;
    do
        result = int(syscall(__NR_io_uring_enter, ring.fd, toSubmit, 0u, flags, nullptr, 0));
    while (result < 0 && errno == EINTR);
    return result;
}

template <typename T> T* At(unsigned offset) {
    return reinterpret_cast<T*>(static_cast<char*>(ring.rings) + offset);
}

// Lets go of this process's hold on the ring without a word to it: in a forked child the memory
// is the parent's too, and so is the poll.
void Release() {
    if (ring.sqes)
        munmap(ring.sqes, ring.sqesSize);
    if (ring.rings)
        munmap(ring.rings, ring.ringsSize);
    if (ring.fd >= 0)
        close(ring.fd);
    ring = Ring();
}

void MarkInherited() {
    if (ring.fd >= 0)
        ring.inherited = true;
}

void GiveUp() {
    Release();
    gaveUp = true;
}

// The standing poll: one completion for each wake-up of the queue, for as long as it stands.
bool ArmPoll() {
    unsigned tail = *ring.sqTail;
    unsigned index = tail & *ring.sqMask;
    io_uring_sqe& sqe = ring.sqes[index];
    std::memset(&sqe, 0, sizeof sqe);
    sqe.opcode = IORING_OP_POLL_ADD;
    sqe.fd = ring.queueFd;
    sqe.poll32_events = POLLIN;
    sqe.len = IORING_POLL_ADD_MULTI;
    sqe.user_data = PollTag;
    ring.sqArray[index] = index;
    StoreRelease(ring.sqTail, tail + 1);
    return Enter(1, 0) == 1;
}

} // namespace

bool OpenWatchRing(int queueFd) {
    if (ring.inherited)
        Release();
    if (refused || gaveUp || ring.fd >= 0)
        return false;
    static bool forkHandled = pthread_atfork(nullptr, nullptr, MarkInherited) == 0;
    if (!forkHandled)
        return false;
    io_uring_params params = {};
    params.flags = IORING_SETUP_COOP_TASKRUN | IORING_SETUP_TASKRUN_FLAG;
    int fd = int(syscall(__NR_io_uring_setup, RingEntries, &params));
    if (fd < 0)
        return false;
    ring.fd = fd;
    ring.queueFd = queueFd;
    ring.owner = pthread_self();
    // One mapping for both rings, and completions that never go missing: every kernel that has
    // the flags above has these too, but a ring without them is not worth the care.
    constexpr unsigned Needed = IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP;
    if ((params.features & Needed) != Needed) {
        Release();
        return false;
    }
    size_t sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    ring.ringsSize = sqSize > cqSize ? sqSize : cqSize;
    void* rings = mmap(nullptr, ring.ringsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                       fd, IORING_OFF_SQ_RING);
    if (rings == MAP_FAILED) {
        Release();
        return false;
    }
    ring.rings = rings;
    ring.sqesSize = params.sq_entries * sizeof(io_uring_sqe);
    void* sqes = mmap(nullptr, ring.sqesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                      fd, IORING_OFF_SQES);
    if (sqes == MAP_FAILED) {
        Release();
        return false;
    }
    ring.sqes = static_cast<io_uring_sqe*>(sqes);
    ring.sqTail = At<unsigned>(params.sq_off.tail);
    ring.sqMask = At<unsigned>(params.sq_off.ring_mask);
    ring.sqArray = At<unsigned>(params.sq_off.array);
    ring.sqFlags = At<unsigned>(params.sq_off.flags);
    ring.cqHead = At<unsigned>(params.cq_off.head);
    ring.cqTail = At<unsigned>(params.cq_off.tail);
    ring.cqMask = At<unsigned>(params.cq_off.ring_mask);
    ring.cqDropped = At<unsigned>(params.cq_off.overflow);
    ring.cqes = At<io_uring_cqe>(params.cq_off.cqes);
    ring.droppedSeen = LoadAcquire(ring.cqDropped);
    if (!ArmPoll()) {
        Release();
        return false;
    }
    return true;
}

bool QueueMayHaveWord() {
    if (ring.fd < 0)
        return true;
    if (ring.inherited) {
        Release();
        return true;
    }
    // Any other thread reads the queue, as if there were no ring: its head is the owner's alone.
    if (!pthread_equal(pthread_self(), ring.owner))
        return true;
    unsigned head = *ring.cqHead;
    unsigned flags = LoadAcquire(ring.sqFlags);
    if (!(flags & PendingFlags) && LoadAcquire(ring.cqTail) == head)
        return false;
    // Runs the pending wake-up (it posts its completion) and moves completions that did not fit
    // into the ring. One poll makes at most one that does not fit: it ends when the ring is full.
    bool rearm = false;
    for (int round = 0; round < 4; ++round) {
        if ((flags & PendingFlags) && Enter(0, IORING_ENTER_GETEVENTS) < 0) {
            GiveUp();
            return true;
        }
        unsigned tail = LoadAcquire(ring.cqTail);
        for (; head != tail; ++head) {
            const io_uring_cqe& cqe = ring.cqes[head & *ring.cqMask];
            if (cqe.user_data != PollTag || cqe.res < 0) {
                GiveUp();
                return true;
            }
            // A poll that posts nothing more has ended (the completions filled the ring).
            if (!(cqe.flags & IORING_CQE_F_MORE))
                rearm = true;
        }
        StoreRelease(ring.cqHead, head);
        flags = LoadAcquire(ring.sqFlags);
        if (!(flags & IORING_SQ_CQ_OVERFLOW))
            break;
    }
    // Still more than the ring holds, or a completion the kernel could not keep: the ring's
    // word can no longer be trusted.
    if ((flags & IORING_SQ_CQ_OVERFLOW) || LoadAcquire(ring.cqDropped) != ring.droppedSeen) {
        GiveUp();
        return true;
    }
    if (rearm && !ArmPoll())
        GiveUp();
    return true;
}

void CloseWatchRing() {
    Release();
}

namespace testing {

void RefuseWatchRing(bool refuse) {
    refused = refuse;
}

bool WatchRingUp() {
    return ring.fd >= 0 && !ring.inherited;
}

} // namespace testing

} // namespace dos
