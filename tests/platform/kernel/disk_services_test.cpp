// The kernel's calls onto the disk layer: file handles with ANSI names on real temporary drives,
// drive types, the error mode, and the versions.
#include "kernel.h"
#include "msdos.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Reads and writes return an unsigned count, so their failure is compared with this value, while
// opens and closes use the signed HFILE_ERROR.
constexpr UINT LError = 0xFFFF;

} // namespace

TEST(FileHandles, CreateWriteReadCloseWithAnAnsiName) {
    TempDrives drives;
    // The ANSI e acute crosses to the OEM set before DOS sees the name; the host spells it in
    // UTF-8.
    HFILE file = _lcreat("C:\\caf\xE9.txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "hello, world", 12), 12);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(drives.read('c', "caf\xC3\xA9.txt"), "hello, world");

    // The capital accented letter, 0xC9, must find the file created with the small one, 0xE9, so
    // case folding has to reach beyond ASCII.
    file = _lopen("c:\\CAF\xC9.TXT", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[32];
    std::memset(buffer, 0xCC, sizeof buffer);
    // Each read moves the file position: 5 of the 12 bytes here, then the 7 that remain although
    // 32 are asked for, then 0.
    EXPECT_EQ(_lread(file, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 7);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0) << "the end of the file";
    EXPECT_EQ(_lwrite(file, "x", 1), LError) << "opened for reading only";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR) << "closed twice";
    EXPECT_EQ(_lread(file, buffer, 1), LError) << "a closed handle";
}

TEST(FileHandles, WritingNothingCutsTheFileAndAFullDiskGivesAShortCount) {
    TempDrives drives;
    drives.write('c', "data.bin", "0123456789");
    HFILE file = _lopen("DATA.BIN", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[4];
    ASSERT_EQ(_lread(file, buffer, 4), 4);
    // A write of no bytes cuts the file at the current position. Four bytes have been read, so
    // "0123" stays, and the 0 returned here means success.
    EXPECT_EQ(_lwrite(file, "", 0), 0);
    // The fault strikes the next write only. That write must leave the position at 4, so the
    // following "ab" lands right after "0123".
    DosInjectFault(DosFault::Write, 1, 0);
    EXPECT_EQ(_lwrite(file, "abcdef", 6), 0) << "a full disk writes nothing and reports it";
    EXPECT_EQ(_lwrite(file, "ab", 2), 2);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(drives.read('c', "data.bin"), "0123ab");
}

TEST(FileHandles, FailuresGiveHfileError) {
    TempDrives drives;
    drives.write('c', "locked.txt", "keep");
    // The mode has to be changed before the table below, since its rows make their calls while it
    // is being built and the loop only compares the results.
    ASSERT_EQ(chmod(drives.host('c', "locked.txt").c_str(), 0444), 0);
    struct Case {
        const char* what;
        HFILE got;
    } cases[] = {
        {"open a missing file", _lopen("C:\\MISSING.TXT", OF_READ)},
        {"open in a missing directory", _lopen("C:\\NODIR\\A.TXT", OF_READ)},
        {"open with an access mode DOS lacks", _lopen("C:\\LOCKED.TXT", 3)},
        {"open a read-only file for writing", _lopen("C:\\LOCKED.TXT", OF_WRITE)},
        {"create over a read-only file", _lcreat("C:\\LOCKED.TXT", 0)},
        {"create on a drive that is not there", _lcreat("Q:\\NEW.TXT", 0)},
        {"a null name", _lopen(nullptr, OF_READ)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, HFILE_ERROR) << c.what;
    // The refused create must not have emptied the file.
    EXPECT_EQ(drives.read('c', "locked.txt"), "keep");
    EXPECT_EQ(_lread(HFILE(77), nullptr, 1), LError);
    EXPECT_EQ(_lclose(HFILE(-5)), HFILE_ERROR);
}

TEST(GetDriveType, KnowsMappedDrivesAndNoneForTheOthers) {
    TempDrives drives;
    EXPECT_EQ(GetDriveType(2), DRIVE_FIXED) << "C: on a local directory";
    EXPECT_EQ(GetDriveType(3), DRIVE_FIXED) << "D:";
    // Drives are numbered from zero at A:, so C: is 2 and Q: is 16.
    EXPECT_EQ(GetDriveType(16), 0) << "Q: is not mapped";
}

TEST(SetErrorMode, ReturnsTheModeBefore) {
    PlatformReset();
    // The 0 expected here depends on the reset above. The second call puts the mode back to 0 for
    // whatever runs next.
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0);
    EXPECT_EQ(DosGetErrorMode(), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(0), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(DosGetErrorMode(), 0);
}

TEST(GetVersion, IsWindows310OnTheDiskSystemsVersion) {
    DWORD version = GetVersion();
    EXPECT_EQ(LOWORD(version), 0x0A03);
    EXPECT_EQ(LOBYTE(LOWORD(version)), 3) << "major version in the low byte";
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10) << "minor version in the high byte";
    WORD dos = DosGetVersion();
    // The two DOS bytes trade places: DosGetVersion keeps the major version in its low byte, the
    // high word here in its high byte. DOS 5.0 would be 0x0005 there and 0x0500 here.
    EXPECT_EQ(HIBYTE(HIWORD(version)), LOBYTE(dos)) << "DOS major version in the high byte";
    EXPECT_EQ(LOBYTE(HIWORD(version)), HIBYTE(dos));
}
