// ExpandPath against the real current drives and directories of temporary drives C: and D:, on
// the cases that the program's own copy of the rule meets too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "msdos.h"
#include "paths/path_rules.h"
#include "support/full_path_cases.h"
#include "support/temp_drives.h"

namespace {

class ExpandPathTest : public ::testing::Test {
  protected:
    TempDrives drives;

    void SetUp() override { ASSERT_TRUE(EnterFullPathDrives(drives)); }

    static std::string expand(const std::string& path) {
        unsigned char buffer[160];
        std::memset(buffer, 0xCC, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        EXPECT_EQ(ExpandPath(text, path.c_str()), text);
        std::string result(text);
        EXPECT_LE(result.size(), 79u) << path;
        for (size_t i = result.size() + 1; i < sizeof buffer; i++) {
            EXPECT_EQ(buffer[i], 0xCC) << path << ": byte " << i << " written";
        }
        return result;
    }
};

TEST_F(ExpandPathTest, FollowsTheFullPathRule) {
    for (const FullPathCase& c : FullPathCases()) {
        EXPECT_EQ(expand(c.path), c.full) << '"' << c.path << '"';
    }
}

TEST_F(ExpandPathTest, EachDriveKeepsItsOwnDirectory) {
    EXPECT_EQ(expand("d:x"), "D:\\DATA\\X");
    EXPECT_EQ(expand("x"), "C:\\WIN\\SYSTEM\\X");
    DosSetDefaultDrive(3);
    EXPECT_EQ(expand("x"), "D:\\DATA\\X");
    EXPECT_EQ(expand("..\\x"), "D:\\X");
}

} // namespace
