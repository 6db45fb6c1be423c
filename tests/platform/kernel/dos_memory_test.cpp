// The low-memory pool: real blocks, first fit, exhaustion and freeing.
#include "kernel.h"
#include "platformhooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// An allocation packs two values: the selector in the low word, which also serves as the handle to
// lock, and the segment in the high word.
HGLOBAL Handle(DWORD allocation) {
    return HGLOBAL(LOWORD(allocation));
}

} // namespace

TEST(GlobalDosAlloc, ServesUntilThePoolIsExhaustedAndFreeingGivesTheRoomBack) {
    PlatformReset();
    // The sizes used here are multiples of 16, so rounding to paragraphs loses nothing: 40000 less
    // 32000 leaves exactly 8000.
    KernelSetDosPoolSize(40000);
    // The copy's own pattern: 32000 bytes, else 16000.
    DWORD big = GlobalDosAlloc(32000);
    ASSERT_NE(LOWORD(big), 0);
    EXPECT_EQ(GlobalDosAlloc(32000), 0u);
    EXPECT_EQ(GlobalDosAlloc(16000), 0u) << "only 8000 bytes are left";
    DWORD small = GlobalDosAlloc(8000);
    ASSERT_NE(LOWORD(small), 0);
    EXPECT_EQ(GlobalDosAlloc(1), 0u);

    EXPECT_EQ(GlobalDosFree(LOWORD(big)), 0);
    DWORD again = GlobalDosAlloc(16000);
    EXPECT_NE(LOWORD(again), 0) << "the freed room serves again";
    EXPECT_EQ(GlobalDosFree(LOWORD(small)), 0);
    EXPECT_EQ(GlobalDosFree(LOWORD(again)), 0);
    // This succeeds only if the freed neighbours have joined into one run again.
    EXPECT_NE(GlobalDosAlloc(40000), 0u) << "the whole pool once everything is free";
}

TEST(GlobalDosAlloc, FirstFitLeavesHolesThatOnlySmallerBlocksUse) {
    PlatformReset();
    // A request of 1000 bytes rounds up to 63 paragraphs of 16, which is 1008, so three of them
    // fill the pool exactly.
    KernelSetDosPoolSize(3 * 1008); // three blocks of 1000 bytes, in whole paragraphs
    DWORD a = GlobalDosAlloc(1000);
    DWORD b = GlobalDosAlloc(1000);
    DWORD c = GlobalDosAlloc(1000);
    ASSERT_TRUE(LOWORD(a) && LOWORD(b) && LOWORD(c));
    GlobalDosFree(LOWORD(b));
    EXPECT_EQ(GlobalDosAlloc(1500), 0u) << "1000 free in the middle, none at the end";
    // 990 bytes round up to 992 and fit the hole of 1008.
    DWORD d = GlobalDosAlloc(990);
    ASSERT_NE(LOWORD(d), 0);
    EXPECT_EQ(HIWORD(d), HIWORD(b)) << "the hole is used";
    // Segments count paragraphs: the blocks lie 1008 bytes (63 paragraphs) apart.
    EXPECT_EQ(HIWORD(b) - HIWORD(a), 63);
}

TEST(GlobalDosAlloc, RefusesWhatCannotBeServed) {
    PlatformReset();
    EXPECT_EQ(GlobalDosAlloc(0), 0u);
    EXPECT_EQ(GlobalDosAlloc(640 * 1024 + 1), 0u);
    // The two refused requests above must have taken nothing, as this one needs the entire pool.
    EXPECT_NE(GlobalDosAlloc(640 * 1024), 0u) << "the default pool is 640 KiB";
}

TEST(GlobalLock, GivesEachBlockItsOwnMemoryWhileItLives) {
    PlatformReset();
    DWORD first = GlobalDosAlloc(32000);
    DWORD second = GlobalDosAlloc(100);
    ASSERT_NE(LOWORD(first), LOWORD(second));
    auto* a = static_cast<uint8_t*>(GlobalLock(Handle(first)));
    auto* b = static_cast<uint8_t*>(GlobalLock(Handle(second)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 0x11, 32000);
    std::memset(b, 0x22, 100);
    // The last byte of the first block is read after the second was filled, so an overlap at that
    // end would show as 0x22.
    EXPECT_EQ(a[31999], 0x11);
    EXPECT_EQ(GlobalLock(Handle(first)), a) << "a second lock gives the same memory";

    // The block was locked twice, so the first unlock leaves one lock and gives TRUE. The second
    // reaches zero and gives FALSE, as does one more with nothing locked.
    EXPECT_EQ(GlobalUnlock(Handle(first)), TRUE) << "still locked once";
    EXPECT_EQ(GlobalUnlock(Handle(first)), FALSE);
    EXPECT_EQ(GlobalUnlock(Handle(first)), FALSE) << "not locked at all";

    UINT selector = LOWORD(first);
    // Success is 0 and failure is the selector itself, so a nonzero result here is an error.
    EXPECT_EQ(GlobalDosFree(selector), 0);
    EXPECT_EQ(GlobalLock(Handle(first)), nullptr);
    EXPECT_EQ(GlobalDosFree(selector), selector) << "freeing twice fails with the selector";
    EXPECT_EQ(GlobalLock(HGLOBAL()), nullptr);

    // Freed selectors are not handed out again at once.
    std::set<uint16_t> seen{uint16_t(selector), LOWORD(second)};
    // The set starts with the freed selector and the one still in use. Each of the 20 rounds frees
    // its block at once, yet insert must report a new value every time. Quick reuse would let a
    // stale handle reach somebody else's block.
    for (int i = 0; i < 20; ++i) {
        DWORD block = GlobalDosAlloc(16);
        EXPECT_TRUE(seen.insert(LOWORD(block)).second) << "selector " << LOWORD(block);
        GlobalDosFree(LOWORD(block));
    }
}
