// The program's own copy of the full-path rule, over the cases that the library's ExpandPath
// meets, on real temporary drives.
#include "shell.h"

#include "full_path_cases.h"
#include "temp_drives.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(FullPath, ExpandDirectoryFollowsTheLibrarysRule) {
    TempDrives drives;
    ASSERT_TRUE(EnterFullPathDrives(drives));
    for (const FullPathCase& c : FullPathCases()) {
        char path[256];
        ASSERT_LT(c.path.size(), sizeof path);
        std::strcpy(path, c.path.c_str());
        EXPECT_EQ(ExpandDirectory(path), path);
        EXPECT_EQ(std::string(path), c.full) << '"' << c.path << '"';
    }
}

} // namespace
