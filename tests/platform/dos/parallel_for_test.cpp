// The helpers that read many entries at once: each place once, calls within calls, and a
// forked child that has none of its parent's threads.
#include "dos/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How many times each place of [0, count) was worked on.
std::vector<int> Visits(size_t count, size_t perThread) {
    std::vector<std::atomic<int>> seen(count);
    dos::ParallelFor(count, perThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            ++seen[i];
    });
    return std::vector<int>(seen.begin(), seen.end());
}

} // namespace

TEST(ParallelFor, EveryPlaceOnceWhateverTheCount) {
    for (size_t count : {0, 1, 7, 8, 9, 1000, 1001, 65537}) {
        for (size_t perThread : {1, 100, 1 << 20}) {
            std::vector<int> visits = Visits(count, perThread);
            EXPECT_EQ(visits, std::vector<int>(count, 1)) << count << " by " << perThread;
        }
    }
}

TEST(ParallelFor, HelpersLeftOutOfOneCallServeTheNext) {
    // Each call wakes only as many helpers as it has slices for, so the helpers' rounds drift
    // apart; every call must still be done whole, whichever helpers it wakes.
    for (int round = 0; round < 200; ++round) {
        for (size_t count : {8, 2, 5, 3, 8, 1, 7, 4}) {
            std::vector<int> visits = Visits(count * 64, 64);
            ASSERT_EQ(visits, std::vector<int>(count * 64, 1))
                << count << " slices, round " << round;
        }
    }
}

TEST(ParallelFor, ACallFromInsideACallRunsInItsThread) {
    std::atomic<size_t> inner{0};
    dos::ParallelFor(16, 1, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            dos::ParallelFor(100, 1, [&](size_t b, size_t e) { inner += e - b; });
    });
    EXPECT_EQ(inner.load(), 1600u);
}

TEST(ParallelFor, AForkedChildStartsHelpersOfItsOwn) {
    ASSERT_EQ(Visits(4096, 1), std::vector<int>(4096, 1)) << "the parent's helpers started";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20); // a child left waiting on helpers it has not got ends all the same
        _exit(Visits(4096, 1) == std::vector<int>(4096, 1) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child did not finish: status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
