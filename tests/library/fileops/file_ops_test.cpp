// DELETEFILE, RENAMEFILE, MOVEFILE and GETFILESIZE on real temporary drives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host_files.h"
#include "msdos.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

using Names = std::vector<std::string>;

// C:\ holds A.TXT, the read-only R.TXT and the directory DIR with B.TXT; D:\ is empty.
class FileOpsTest : public ::testing::Test {
  protected:
    // GetFileSize relies on the lengths of these contents: alpha is 5 bytes, locked 6 and beta 4.
    void SetUp() override {
        drives.write('c', "a.txt", "alpha");
        drives.write('c', "r.txt", "locked");
        // The write bit goes only after the contents are in, since a read-only file could not
        // normally be opened for writing.
        MakeReadOnly(drives.host('c', "r.txt"));
        drives.write('c', "dir/b.txt", "beta");
    }
    // An injected fault outlives the call that set it up, so it is cleared here even when a test
    // stops early, and cannot reach the next test.
    ~FileOpsTest() override { DosClearFaults(); }
    TempDrives drives;
};

TEST_F(FileOpsTest, DeleteFile) {
    struct Case {
        const char* path;
        int16_t result;
    };
    // The cases run in order on one drive. A missing file gives 2 but a missing directory on the
    // way gives 3, and the relative path is looked up from the current directory.
    const Case cases[] = {
        {"C:\\R.TXT", 5},  {"C:\\NONE.TXT", 2}, {"C:\\NODIR\\A.TXT", 3},
        {"dir\\b.txt", 0}, {"C:\\A.TXT", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, DELETEFILE(c.path)) << c.path;
    }
    // HostEntries sorts, so expected lists must be in sorted order. The directory itself outlives
    // its last file.
    EXPECT_EQ((Names{"dir", "r.txt"}), HostEntries(drives.root('c')));
    EXPECT_EQ((Names{}), HostEntries(drives.host('c', "dir")));
}

TEST_F(FileOpsTest, RenameFile) {
    struct Case {
        const char* from;
        const char* to;
        int16_t result;
    };
    // Order matters: A.TXT has to survive four refusals before the fifth case moves it, and the
    // last case then renames the directory that holds it. Unlike MOVEFILE, a rename onto an
    // existing name is refused, here with 5.
    const Case cases[] = {
        {"C:\\A.TXT", "D:\\A.TXT", 17},         {"C:\\A.TXT", "C:\\DIR\\B.TXT", 5},
        {"C:\\NONE.TXT", "C:\\X.TXT", 2},       {"C:\\A.TXT", "C:\\NODIR\\A.TXT", 3},
        {"C:\\A.TXT", "C:\\DIR\\moved.txt", 0}, {"C:\\DIR", "C:\\folder", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, RENAMEFILE(c.from, c.to)) << c.from << " to " << c.to;
    }
    EXPECT_EQ((Names{"folder", "r.txt"}), HostEntries(drives.root('c')));
    EXPECT_EQ((Names{"b.txt", "moved.txt"}), HostEntries(drives.host('c', "folder")));
    EXPECT_EQ("alpha", drives.read('c', "folder/moved.txt"));
    EXPECT_EQ((Names{}), HostEntries(drives.root('d')));
}

TEST_F(FileOpsTest, MoveWithinADriveRenamesAndKeepsDateAndAttributes) {
    const time_t when = LocalTime(1990, 1, 2, 3, 4, 6);
    SetHostTime(drives.host('c', "r.txt"), when);
    EXPECT_EQ(0, MOVEFILE("C:\\R.TXT", "C:\\DIR\\r2.txt"));
    // The read-only bit, which makes DELETEFILE answer 5, does not stop a move within the drive.
    EXPECT_TRUE(IsReadOnly(drives.host('c', "dir/r2.txt")));
    EXPECT_EQ(when, HostTime(drives.host('c', "dir/r2.txt")));
    EXPECT_EQ((Names{"a.txt", "dir"}), HostEntries(drives.root('c')));
}

TEST_F(FileOpsTest, MoveAcrossDrivesCopiesThenDeletes) {
    // DOS stores seconds in steps of two, so an even value such as 58 can come through the copy
    // exactly, where 59 could not.
    const time_t when = LocalTime(1999, 12, 31, 23, 59, 58);
    SetHostTime(drives.host('c', "a.txt"), when);
    EXPECT_EQ(0, MOVEFILE("C:\\A.TXT", "D:\\a.txt"));
    EXPECT_EQ("alpha", drives.read('d', "a.txt"));
    EXPECT_EQ(when, HostTime(drives.host('d', "a.txt")));
    EXPECT_EQ((Names{"dir", "r.txt"}), HostEntries(drives.root('c')));
    // A source that cannot be deleted afterwards: the move still succeeds and both stay.
    EXPECT_EQ(0, MOVEFILE("C:\\R.TXT", "D:\\r.txt"));
    EXPECT_EQ("locked", drives.read('c', "r.txt"));
    EXPECT_EQ("locked", drives.read('d', "r.txt"));
}

TEST_F(FileOpsTest, MoveOntoAnExistingFileReplacesIt) {
    EXPECT_EQ(0, MOVEFILE("C:\\A.TXT", "c:\\dir\\b.txt"));
    EXPECT_EQ("alpha", drives.read('c', "dir/b.txt"));
    EXPECT_EQ((Names{"dir", "r.txt"}), HostEntries(drives.root('c')));
    EXPECT_EQ((Names{"b.txt"}), HostEntries(drives.host('c', "dir")));
}

TEST_F(FileOpsTest, AFailedMoveKeepsTheSource) {
    // Replacing stops at a read-only target, and both files keep their contents.
    EXPECT_EQ(65, MOVEFILE("C:\\DIR\\B.TXT", "C:\\R.TXT"));
    EXPECT_EQ("beta", drives.read('c', "dir/b.txt"));
    EXPECT_EQ("locked", drives.read('c', "r.txt"));
    // With a write fault set, the copy to the other drive fails; the empty D: below shows that no
    // partial file stays behind.
    DosInjectFault(DosFault::Write, 1, 0);
    EXPECT_EQ(65, MOVEFILE("C:\\A.TXT", "D:\\A.TXT"));
    EXPECT_EQ("alpha", drives.read('c', "a.txt"));
    EXPECT_EQ((Names{}), HostEntries(drives.root('d')));
    // Both spellings name one file. Copying it onto itself and then deleting the source would lose
    // it, so the move is refused with 6000.
    EXPECT_EQ(6000, MOVEFILE("C:\\A.TXT", "c:\\a.txt"));
    EXPECT_EQ("alpha", drives.read('c', "a.txt"));
}

TEST_F(FileOpsTest, GetFileSize) {
    drives.write('c', "empty", "");
    struct Case {
        const char* path;
        int64_t size;
        int16_t error;
    };
    // Size 0 alone is ambiguous: an empty file and a directory both give it with error 0, a failed
    // lookup with 2 or 3.
    const Case cases[] = {
        {"C:\\A.TXT", 5, 0},        {"dir\\B.TXT", 4, 0}, {"C:\\EMPTY", 0, 0},
        {"C:\\R.TXT", 6, 0},        {"C:\\DIR", 0, 0},    {"C:\\NONE.TXT", 0, 2},
        {"C:\\NODIR\\A.TXT", 0, 3},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a call that leaves the error unset is caught even where 0 is
        // expected.
        int16_t error = -99;
        EXPECT_EQ(c.size, GETFILESIZE(c.path, &error)) << c.path;
        EXPECT_EQ(c.error, error) << c.path;
    }
}

TEST_F(FileOpsTest, GetFileSizeAboveFourGigabytes) {
    // Sparse: it takes no room on the disk.
    const int64_t size = (int64_t(5) << 30) + 7;
    int file = open(drives.host('c', "huge.dat").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(0, ftruncate(file, size));
    close(file);
    int16_t error = -99;
    // The size is 5368709127; cut to 32 bits it would come back as 1073741831.
    EXPECT_EQ(size, GETFILESIZE("C:\\HUGE.DAT", &error));
    EXPECT_EQ(0, error);
}

} // namespace
