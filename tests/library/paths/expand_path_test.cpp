// ExpandPath against the real current drives and directories of temporary drives C: and D:.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "msdos.h"
#include "paths/path_rules.h"
#include "support/temp_drives.h"

namespace {

class ExpandPathTest : public ::testing::Test {
  protected:
    TempDrives drives;

    void SetUp() override {
        std::filesystem::create_directories(drives.host('c', "WIN/SYSTEM"));
        std::filesystem::create_directories(drives.host('d', "DATA"));
        ASSERT_EQ(DosChangeDirectory("\\WIN\\SYSTEM"), 0);
    }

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

TEST_F(ExpandPathTest, StartsRelativePathsFromTheDrivesCurrentDirectory) {
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"", "C:\\WIN\\SYSTEM"},
        {".", "C:\\WIN\\SYSTEM"},
        {"..", "C:\\WIN"},
        {"..\\..\\..\\..", "C:\\"}, // never above the root
        {"a.txt", "C:\\WIN\\SYSTEM\\A.TXT"},
        {"..\\a.txt", "C:\\WIN\\A.TXT"},
        {"\\x", "C:\\X"},
        {"C:", "C:\\WIN\\SYSTEM"},
        {"c:file", "C:\\WIN\\SYSTEM\\FILE"},
        {"C:\\", "C:\\"},
        {"D:", "D:\\"},
        {"d:sub\\..\\f.txt", "D:\\F.TXT"},
        {"C:\\A\\.\\B\\", "C:\\A\\B"},
        {"C:\\A\\\\B", "C:\\A\\B"},
        {"C:\\LONGFILENAME.TEXT\\A", "C:\\LONGFILE.TEX\\A"},
        {"C:\\A.B.CDEF", "C:\\A.B.CDE"}, // at most three after each dot
        {"C:\\*.*", "C:\\*.*"},
        {"c:\\caf\xe9.txt", "C:\\CAF\xc9.TXT"}, // the ANSI upper-casing
        {"Q:\\X", "Q:\\X"},                     // no such drive: expanded all the same
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand(c.path), c.full) << c.path;
    }
}

TEST_F(ExpandPathTest, EachDriveKeepsItsOwnDirectory) {
    ASSERT_EQ(DosChangeDirectory("D:\\DATA"), 0);
    EXPECT_EQ(expand("d:x"), "D:\\DATA\\X");
    EXPECT_EQ(expand("x"), "C:\\WIN\\SYSTEM\\X");
    DosSetDefaultDrive(3);
    EXPECT_EQ(expand("x"), "D:\\DATA\\X");
    EXPECT_EQ(expand("..\\x"), "D:\\X");
}

TEST_F(ExpandPathTest, CutsAt79AndStillUndoesComponentsBeyondTheCut) {
    // Ten components of eight letters make 92 characters; two of them are undone again.
    std::string deep = "C:";
    for (int i = 0; i < 10; i++) {
        deep += "\\DIR" + std::to_string(1000 + i);
    }
    EXPECT_EQ(expand(deep), deep.substr(0, 79));
    std::string back = deep.substr(0, 2 + 8 * 8) + "\\X";
    EXPECT_EQ(expand(deep + "\\..\\..\\X"), back);
    EXPECT_EQ(expand(deep + "\\..\\..\\..\\..\\..\\..\\..\\..\\..\\.."), "C:\\");
    // One component cut in its middle by the limit, then undone.
    std::string cut = deep.substr(0, 2 + 8 * 9) + "\\ABCDEFGH";
    EXPECT_EQ(expand(cut), cut.substr(0, 79));
    EXPECT_EQ(expand(cut + "\\.."), deep.substr(0, 2 + 8 * 9));
}

} // namespace
