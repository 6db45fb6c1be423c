// What the system reports about itself: the flags of GetWinFlags and the free memory.
#include "kernel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

uint64_t MemTotalBytes() {
    std::ifstream info("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes >> unit) {
        if (name == "MemTotal:")
            return kilobytes * 1024;
    }
    return 0;
}

} // namespace

TEST(GetWinFlags, ReportsEnhancedModeOneProcessorClassAndTheCoprocessor) {
    DWORD flags = GetWinFlags();
    EXPECT_TRUE(flags & WF_PMODE);
    EXPECT_TRUE(flags & WF_ENHANCED);
    EXPECT_FALSE(flags & WF_STANDARD);
    int classes = !!(flags & WF_CPU286) + !!(flags & WF_CPU386) + !!(flags & WF_CPU486);
    EXPECT_EQ(classes, 1);
#if defined(__x86_64__)
    // Every 64-bit x86 processor is past the 486 and has its floating-point unit built in.
    EXPECT_TRUE(flags & WF_CPU486);
    EXPECT_TRUE(flags & WF_80x87);
#endif
    EXPECT_EQ(GetWinFlags(), flags);
}

TEST(GetFreeSpace, IsTheHostsAvailableMemoryInBytes) {
    uint64_t total = MemTotalBytes();
    ASSERT_GT(total, 0u);
    uint64_t free = GetFreeSpace(0);
    EXPECT_GT(free, 1024u * 1024u) << "in bytes, not kilobytes";
    EXPECT_LE(free, total);
}
