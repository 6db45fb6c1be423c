// DRIVEVALID, EXISTS and ISSAMEFILE on temporary drives.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "library_state.h"
#include "msdos.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

// Builds a small tree on a temporary C: for each test, then asks the library about drives, paths
// and file identity there. Tests add what they need on top: a drive E: mapped onto a missing
// directory, onto the root of C: or onto a mounted tmpfs. Besides the answers, they check what the
// calls leave behind, namely the error mode, the caller's find record and the file attributes.
class PathQueries : public ::testing::Test {
  protected:
    TempDrives drives;

    void SetUp() override {
        std::filesystem::create_directories(drives.host('c', "WIN"));
        drives.write('c', "AUTOEXEC.BAT", "@echo off\n");
        drives.write('c', "X.BAT", "rem\n");
        // The one .TXT file in the root, so a search for *.TXT has a single possible answer.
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

// The error tells how far the path held: 2 when the last name or pattern finds nothing, 3 when a
// directory on the way is missing, 15 when the drive is not there.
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
        // No row expects 77, so a call that succeeds without storing 0 fails here.
        int16_t error = 77;
        EXPECT_EQ(EXISTS(c.path, &error), c.result) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(PathQueries, ExistsReportsIntoDosStatusAndResetsTheErrorMode) {
    // Starts from a nonzero mode; otherwise the later check for 0 would pass even if EXISTS left
    // the mode alone.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(EXISTS("C:\\NOFILE", &DosStatus), -1);
    EXPECT_EQ(DosStatus, 2);
    EXPECT_EQ(DosGetErrorMode(), 0u);
    EXPECT_EQ(EXISTS("C:\\WIN", &DosStatus), 1);
    EXPECT_EQ(DosStatus, 0);
}

TEST_F(PathQueries, ExistsLeavesTheCallersFindRecordAlone) {
    DosFindRecord mine = {};
    // DOS searches write into the current transfer area. If EXISTS searched without switching to a
    // record of its own, this name would turn into AUTOEXEC.BAT.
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
    // Makes "..\\AUTOEXEC.BAT" in the table resolve to C:\AUTOEXEC.BAT.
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
    // Both files must exist: C:\NOFILE compared with itself is still false.
    for (const auto& c : cases) {
        EXPECT_EQ(ISSAMEFILE(c.first, c.second) != 0, c.same) << c.first << " / " << c.second;
    }
}

// A file on a medium that takes no writes is still itself, and its attributes stay as they were.
TEST_F(PathQueries, SameFileOnAReadOnlyMedium) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a read-only tmpfs needs root";
    }
    std::string mountPoint = drives.host('c', "MEDIUM");
    std::filesystem::create_directories(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    // The file has to be written before the remount, after which the medium takes no writes.
    drives.write('c', "MEDIUM/DATA.TXT", "data\n");
    // The result is kept and asserted only after the cleanup, since a failed ASSERT leaves the
    // test at once and the tmpfs would stay mounted inside the temporary drive.
    bool readOnly =
        mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    drives.map('e', mountPoint);
    WORD before = 0;
    int16_t beforeStatus = DosGetAttributes("E:\\DATA.TXT", &before);
    // Flipping the archive bit always asks for a real change, so a refusal shows that the medium
    // is read-only.
    int16_t refused = DosSetAttributes("E:\\DATA.TXT", WORD(before ^ DOS_ATTR_ARCHIVE));

    bool same = ISSAMEFILE("E:\\DATA.TXT", "e:\\data.txt");
    bool sameAcrossDrives = ISSAMEFILE("E:\\DATA.TXT", "C:\\MEDIUM\\DATA.TXT");
    WORD after = 0;
    int16_t afterStatus = DosGetAttributes("E:\\DATA.TXT", &after);

    drives.unmap('e');
    umount(mountPoint.c_str());
    ASSERT_TRUE(readOnly) << "the tmpfs could not be made read-only";
    EXPECT_NE(refused, 0) << "the medium took an attribute write";
    EXPECT_TRUE(same);
    EXPECT_TRUE(sameAcrossDrives);
    ASSERT_EQ(beforeStatus, 0);
    ASSERT_EQ(afterStatus, 0);
    EXPECT_EQ(after, before);
}

} // namespace
