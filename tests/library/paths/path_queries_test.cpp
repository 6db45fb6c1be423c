// DRIVEVALID, EXISTS and ISSAMEFILE on temporary drives.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "library_state.h"
#include "msdos.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

class PathQueries : public ::testing::Test {
  protected:
    TempDrives drives;

    void SetUp() override {
        std::filesystem::create_directories(drives.host('c', "WIN"));
        drives.write('c', "AUTOEXEC.BAT", "@echo off\n");
        drives.write('c', "X.BAT", "rem\n");
        drives.write('c', "README.TXT", "rem\n");
    }
};

TEST_F(PathQueries, DriveValidIsTrueOnlyForReadableDrives) {
    drives.map('e', drives.home() + "/no-such-directory");
    const struct {
        char drive;
        bool valid;
    } cases[] = {
        {'c', true},  {'C', true},  {'d', true},
        {'q', false}, {'e', false}, // a drive whose target is missing is not ready
        {'@', false}, {'1', false}, {'\0', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DRIVEVALID(c.drive) != 0, c.valid) << "drive " << int(c.drive);
    }
}

TEST_F(PathQueries, ExistsTellsDirectoriesFilesAndWhyNothingIsThere) {
    const struct {
        const char* path;
        int16_t result;
        int16_t error;
    } cases[] = {
        {"D:\\", 1, 0},
        {"C:\\WIN", 1, 0},
        {"C:\\WIN\\", 1, 0},
        {"win", 1, 0},
        {"C:", 1, 0},
        {"C:\\AUTOEXEC.BAT", 0, 0},
        {"c:\\win\\..\\autoexec.bat", 0, 0},
        {"C:\\*.BAT", 0, 0},
        {"C:\\W*", 0, 0}, // a pattern that matches a directory is still a pattern
        {"C:\\*.XYZ", -1, 2},
        {"C:\\NOFILE", -1, 2},
        {"C:\\NODIR\\", -1, 3},
        {"C:\\NODIR\\X.TXT", -1, 3},
        {"Q:\\", -1, 15},
        {"Q:\\X", -1, 15},
    };
    for (const auto& c : cases) {
        int16_t error = 77;
        EXPECT_EQ(EXISTS(c.path, &error), c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(PathQueries, ExistsReportsIntoDosStatusAndResetsTheErrorMode) {
    SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(EXISTS("C:\\NOFILE", &DosStatus), -1);
    EXPECT_EQ(DosStatus, 2);
    EXPECT_EQ(DosGetErrorMode(), 0u);
    EXPECT_EQ(EXISTS("C:\\WIN", &DosStatus), 1);
    EXPECT_EQ(DosStatus, 0);
}

TEST_F(PathQueries, ExistsLeavesTheCallersFindRecordAlone) {
    DosFindRecord mine = {};
    DosSetTransferArea(&mine);
    ASSERT_EQ(DosFindFirst("C:\\*.TXT", 0), 0);
    ASSERT_STREQ(mine.name, "README.TXT");
    int16_t error;
    EXISTS("C:\\AUTOEXEC.BAT", &error);
    EXPECT_STREQ(mine.name, "README.TXT");
}

TEST_F(PathQueries, SameFileByIdentityInAnySpelling) {
    drives.map('e', drives.root('c'));
    drives.write('d', "AUTOEXEC.BAT", "@echo off\n"); // the same name and content elsewhere
    ASSERT_EQ(DosChangeDirectory("C:\\WIN"), 0);
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"C:\\AUTOEXEC.BAT", "c:\\autoexec.bat", true},
        {"C:\\AUTOEXEC.BAT", "E:\\AUTOEXEC.BAT", true}, // another drive onto the same directory
        {"C:\\AUTOEXEC.BAT", "..\\AUTOEXEC.BAT", true}, // relative, as passed
        {"C:\\AUTOEXEC.BAT", "C:\\WIN\\..\\AUTOEXEC.BAT", true},
        {"C:\\AUTOEXEC.BAT", "D:\\AUTOEXEC.BAT", false},
        {"C:\\AUTOEXEC.BAT", "C:\\X.BAT", false},
        {"C:\\AUTOEXEC.BAT", "C:\\NOFILE", false},
        {"C:\\NOFILE", "C:\\AUTOEXEC.BAT", false},
        {"C:\\NOFILE", "C:\\NOFILE", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ISSAMEFILE(c.first, c.second) != 0, c.same) << c.first << " / " << c.second;
    }
}

TEST_F(PathQueries, SameFileOnAReadOnlyFileWritesNothing) {
    ASSERT_EQ(DosSetAttributes("C:\\AUTOEXEC.BAT", DOS_ATTR_READONLY), 0);
    WORD before = 0;
    ASSERT_EQ(DosGetAttributes("C:\\AUTOEXEC.BAT", &before), 0);
    std::string host = drives.host('c', "AUTOEXEC.BAT");
    char xattrBefore[64] = "";
    ssize_t sizeBefore = getxattr(host.c_str(), "user.DOSATTRIB", xattrBefore, sizeof xattrBefore);

    EXPECT_TRUE(ISSAMEFILE("C:\\AUTOEXEC.BAT", "c:\\autoexec.bat"));

    WORD after = 0;
    ASSERT_EQ(DosGetAttributes("C:\\AUTOEXEC.BAT", &after), 0);
    EXPECT_EQ(after, before);
    char xattrAfter[64] = "";
    ssize_t sizeAfter = getxattr(host.c_str(), "user.DOSATTRIB", xattrAfter, sizeof xattrAfter);
    EXPECT_EQ(sizeAfter, sizeBefore);
    EXPECT_EQ(std::string(xattrAfter, sizeAfter > 0 ? size_t(sizeAfter) : 0),
              std::string(xattrBefore, sizeBefore > 0 ? size_t(sizeBefore) : 0));
}

} // namespace
