// GETMEDIATYPE on drives of several kinds, and GETFREERESOURCES under this system's version.
#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

struct Classified {
    uint8_t type;
    char other;
};

Classified Classify(char drive) {
    // `other` starts as '?', which no test here expects, so a call that leaves it unwritten shows
    // up as a mismatch.
    Classified c = {0xEE, '?'};
    c.type = GETMEDIATYPE(drive, &c.other);
    return c;
}

TEST(MediaTypeTest, HardDiskSubstituteAndNoDrive) {
    TempDrives drives;
    std::filesystem::create_directories(drives.host('c', "inside"));
    drives.map('e', drives.host('c', "inside"));
    struct Case {
        char drive;
        uint8_t type;
        char other;
    };
    // A temporary drive on a RAM filesystem is a RAM disk; anywhere else it is a hard disk.
    struct statfs host = {};
    ASSERT_EQ(0, statfs(drives.root('c').c_str(), &host));
    const uint8_t disk = (host.f_type == TMPFS_MAGIC || host.f_type == RAMFS_MAGIC) ? 6 : 5;
    // Drive e is mapped to a directory inside c, so it expects type 7 and the letter of the drive
    // beneath it, in upper case. The rest get back the letter exactly as passed, case included.
    // The unmapped q and the digit 1 both expect 12.
    const Case cases[] = {
        {'c', disk, 'c'}, {'C', disk, 'C'}, {'e', 7, 'C'}, {'q', 12, 'q'}, {'1', 12, '1'},
    };
    for (const Case& c : cases) {
        Classified found = Classify(c.drive);
        EXPECT_EQ(c.type, found.type) << c.drive;
        EXPECT_EQ(c.other, found.other) << c.drive;
    }
}

TEST(MediaTypeTest, ATmpfsIsARamDisk) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    TempDrives drives;
    std::string mountPoint = drives.host('d', "ram");
    std::filesystem::create_directories(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    drives.map('r', mountPoint);
    // The answer is kept and checked after the clean-up. The mapping goes before umount, which is
    // refused while the filesystem is in use.
    Classified found = Classify('r');
    drives.unmap('r');
    PlatformReset();
    umount(mountPoint.c_str());
    EXPECT_EQ(6, found.type);
    EXPECT_EQ('r', found.other);
}

TEST(FreeResourcesTest, NotMeasuredUnderThisSystemsVersion) {
    DWORD version = GetVersion();
    // The low word holds the major version in its low byte and the minor in its high byte: 3.10 is
    // 0x0A03, whose high byte is 10.
    ASSERT_NE(0, HIBYTE(LOWORD(version))) << "this system reports a version x.10";
    EXPECT_EQ(0, GETFREERESOURCES());
}

} // namespace
