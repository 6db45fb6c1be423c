// The disk services on a drive that is a FAT image mapped in dosdevices/ as A:, beside host
// drives: searches, current directories and relative names, moves across the two kinds, and
// the drive's refusals (locked by another, no FAT image at all, not to be written). Whatever
// is written is checked by fsck.fat and read back by mtools once the platform lets go.
#include "dos/dos_state.h"
#include "fat_images.h"
#include "host_file.h"
#include "mapped_images.h"
#include "msdos.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Gives a test a floppy image mapped as A:, with host drives from the same drives_ beside it.
// Files are planted from outside by Put and Mkdir, the test then acts through the Dos calls, and
// ExpectClean comes before the image is read back with Mtype or MdirNames.
class ImageServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine without
        // the tools reports a skip and not a row of failures.
        if (!fat_images::ToolsAvailable(&missing))
            GTEST_SKIP() << missing;
        image_ = fat_images::MapFloppy(drives_, 'A');
        // A fatal failure in SetUp also keeps the body from running, so no test goes on with an
        // empty image_.
        ASSERT_FALSE(image_.empty());
    }

    // A failed ASSERT_TRUE leaves this helper but not the test that called it; the test goes on,
    // marked as failed, and later mismatches may follow from this one.
    void Put(const std::string& dosPath, const std::string& contents) {
        ASSERT_TRUE(fat_images::PutOnImage(drives_, image_, dosPath, contents)) << dosPath;
    }
    void Mkdir(const std::string& dosPath) {
        // An earlier Dos call may have left the drive holding the image, so it is released before
        // mmd changes the directory from outside.
        fat_images::LetGo();
        ASSERT_TRUE(fat_images::Mtool("mmd", image_, {dosPath})) << dosPath;
    }
    void ExpectClean() {
        std::string report;
        EXPECT_TRUE(fat_images::CleanOnceLetGo(image_, &report)) << report;
    }

    // Every name a search finds, in the order found.
    Names Find(const char* pattern, WORD attributes) {
        DosFindRecord record;
        DosSetTransferArea(&record);
        Names names;
        // Whatever error comes first ends the list, so a missing directory and a pattern without a
        // match both give an empty one. A test that must tell them apart calls DosFindFirst
        // itself.
        for (int16_t error = DosFindFirst(pattern, attributes); error == 0;
             error = DosFindNext())
            names.push_back(record.name);
        return names;
    }
    // The error handed back is that of the open alone. A read that fails later ends the loop and
    // shows as contents that are too short.
    std::string ReadAll(const char* path, int16_t* error) {
        WORD handle = 0;
        *error = DosOpenFile(path, 0, &handle);
        if (*error)
            return "";
        std::string contents;
        char buffer[4096];
        WORD got = 0;
        // A successful read of 0 bytes is the end of the file: "kept" comes as one read of 4 bytes
        // and then one of 0.
        while (DosReadFile(handle, buffer, sizeof buffer, &got) == 0 && got)
            contents.append(buffer, got);
        DosCloseFile(handle);
        return contents;
    }
    int16_t WriteNew(const char* path, const std::string& contents) {
        WORD handle = 0;
        if (int16_t error = DosCreateFile(path, 0, &handle))
            return error;
        WORD put = 0;
        // The count is a WORD, so the contents must stay under 65536 bytes; the longest the tests
        // pass is 30000.
        int16_t error = DosWriteFile(handle, contents.data(), WORD(contents.size()), &put);
        // The handle is closed even when the write failed, and the write's error is the one
        // reported then.
        int16_t closed = DosCloseFile(handle);
        return error ? error : closed;
    }

    TempDrives drives_;
    std::string image_;
};

TEST_F(ImageServicesTest, FindGivesTheImagesEntriesWithTheirFacts) {
    Put("::README.TXT", "twelve bytes");
    Put("::A long name.text", "long");
    Mkdir("::SUB");
    Put("::SUB/INNER.DAT", std::string(5000, 'x'));
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"+r", "::README.TXT"}));
    DosFindRecord record;
    DosSetTransferArea(&record);
    ASSERT_EQ(DosFindFirst("A:\\README.TXT", DOS_ATTR_DIRECTORY), 0);
    EXPECT_STREQ(record.name, "README.TXT");
    // The read-only bit comes from mattrib above; the archive bit was set when the file was copied
    // onto the image. Equality also shows that no other bit is set.
    EXPECT_EQ(record.attr, DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE);
    EXPECT_EQ(DWORD(record.size), 12u); // read by copy: the record is packed
    EXPECT_EQ(DosFoundSize(&record), 12u);
    ASSERT_EQ(DosFindFirst("A:\\SUB\\*.DAT", 0), 0);
    EXPECT_EQ(DosFoundSize(&record), 5000u);

    // Sorted first, so that the check does not depend on the order of entries in the root. The
    // long name shows under the short one stored beside it on the image: blanks dropped, six
    // letters, ~1, and .text cut to TEX.
    Names root = Find("A:\\*.*", DOS_ATTR_DIRECTORY);
    std::sort(root.begin(), root.end());
    EXPECT_EQ(root, (Names{"ALONGN~1.TEX", "README.TXT", "SUB"}));
    // A subdirectory also holds "." and "..", which the root does not; this list is compared in
    // the order found.
    EXPECT_EQ(Find("A:\\SUB\\*.*", DOS_ATTR_DIRECTORY), (Names{".", "..", "INNER.DAT"}));
    // SUB is not asked for with attributes 0, and the long-named file has the extension TEX, which
    // *.TXT does not match.
    EXPECT_EQ(Find("A:\\*.TXT", 0), Names{"README.TXT"});
    // The host drive beside it answers as before.
    drives_.write('c', "HOST.TXT", "h");
    EXPECT_EQ(Find("C:\\*.TXT", 0), Names{"HOST.TXT"});
    // Find left the transfer area at its own local record, which is gone by now, so it must be set
    // again before searching directly.
    DosSetTransferArea(&record);
    EXPECT_EQ(DosFindFirst("A:\\NOWHERE\\*.*", 0), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosFindFirst("A:\\*.ZZZ", 0), DOSERR_NO_MORE_FILES);
}

TEST_F(ImageServicesTest, CurrentDirectoryAndRelativeNames) {
    Mkdir("::SUB");
    Mkdir("::SUB/DEEP");
    Put("::SUB/INNER.TXT", "inner");
    Put("::TOP.TXT", "top");
    // The "?" makes sure that the empty string expected for the root was really written by the
    // call.
    char directory[64] = "?";
    // This call counts drives from 1 for A:, with 0 for the default drive, while
    // DosSetDefaultDrive and DosGetDefaultDrive count from 0 for A:, so that C: is 2 there.
    ASSERT_EQ(DosGetCurrentDirectory(1, directory), 0);
    EXPECT_STREQ(directory, "");
    ASSERT_EQ(DosChangeDirectory("A:\\SUB\\DEEP"), 0);
    ASSERT_EQ(DosGetCurrentDirectory(1, directory), 0);
    EXPECT_STREQ(directory, "SUB\\DEEP");
    // The host drive keeps its own current directory while A: has one.
    BYTE hostDrive = DosGetDefaultDrive();
    EXPECT_EQ(hostDrive, 2);
    DosSetDefaultDrive(0);
    EXPECT_EQ(DosGetDefaultDrive(), 0);

    struct Case {
        const char* path;
        const char* contents;
    };
    // The paths start from SUB\DEEP: one ".." reaches SUB\INNER.TXT, two reach TOP.TXT in the
    // root. "A:.." is still relative to the drive's current directory, and a leading backslash
    // starts at its root.
    for (const Case& c : {Case{"..\\INNER.TXT", "inner"}, Case{"..\\..\\TOP.TXT", "top"},
                          Case{"A:..\\INNER.TXT", "inner"}, Case{"\\TOP.TXT", "top"},
                          Case{".\\..\\.\\INNER.TXT", "inner"}}) {
        SCOPED_TRACE(c.path);
        int16_t error = -1;
        EXPECT_EQ(ReadAll(c.path, &error), c.contents);
        EXPECT_EQ(error, 0);
    }
    // Created without a drive or directory, so it must land in SUB\DEEP; Mtype looks for it there
    // at the end.
    ASSERT_EQ(WriteNew("HERE.TXT", "made here"), 0);
    ASSERT_EQ(DosChangeDirectory(".."), 0);
    ASSERT_EQ(DosGetCurrentDirectory(0, directory), 0);
    EXPECT_STREQ(directory, "SUB");
    EXPECT_EQ(DosChangeDirectory("NOWHERE"), DOSERR_PATH_NOT_FOUND);
    // A file named as a directory gives the same error as a name that does not exist.
    EXPECT_EQ(DosChangeDirectory("INNER.TXT"), DOSERR_PATH_NOT_FOUND);
    // The current directory, or one that holds it, cannot go.
    EXPECT_EQ(DosRemoveDirectory("A:\\SUB"), DOSERR_CURRENT_DIRECTORY);
    DosSetDefaultDrive(hostDrive);
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image_, "::SUB/DEEP/HERE.TXT"), "made here");
}

TEST_F(ImageServicesTest, MovesAcrossKindsAreAnotherDevice) {
    Put("::ON_IMG.TXT", "image");
    drives_.write('c', "ON_HOST.TXT", "host");
    EXPECT_EQ(DosRenameFile("A:\\ON_IMG.TXT", "C:\\ON_IMG.TXT"), DOSERR_NOT_SAME_DEVICE);
    EXPECT_EQ(DosRenameFile("C:\\ON_HOST.TXT", "A:\\ON_HOST.TXT"), DOSERR_NOT_SAME_DEVICE);
    EXPECT_EQ(drives_.read('c', "ON_HOST.TXT"), "host");
    ASSERT_EQ(DosMakeDirectory("A:\\INTO"), 0);
    // The source is still there to be moved, which also shows that the refused rename above left
    // it alone.
    ASSERT_EQ(DosRenameFile("A:\\ON_IMG.TXT", "A:\\INTO\\MOVED.TXT"), 0);
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image_, "::INTO/MOVED.TXT"), "image");
    // Only INTO is left in the root: the move took the old entry away, and the refused rename from
    // C: left no ON_HOST.TXT behind.
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), Names{"INTO"});
}

TEST_F(ImageServicesTest, AnImageLockedByAnotherIsNotReadyUntilLetGo) {
    Put("::FILE.TXT", "f");
    // The drive's own lock from earlier use must go first, or the flock below would be refused.
    fat_images::LetGo();
    // Another open file description holds the lock, as another program would.
    int other = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    WORD attributes = 0;
    EXPECT_EQ(DosGetAttributes("A:\\FILE.TXT", &attributes), DOSERR_NOT_READY);
    EXPECT_EQ(DosMakeDirectory("A:\\NEW"), DOSERR_NOT_READY);
    DosDiskFree free;
    // 0xFFFF is how this call reports failure; drive 1 is A: here.
    EXPECT_EQ(DosGetDiskFree(1, &free), 0xFFFF);
    // Closing the one descriptor of that open file releases its lock. The next request then
    // succeeds without the drive being mapped again.
    close(other);
    EXPECT_EQ(DosGetAttributes("A:\\FILE.TXT", &attributes), 0);
    EXPECT_EQ(attributes, DOS_ATTR_ARCHIVE);
    EXPECT_EQ(DosMakeDirectory("A:\\NEW"), 0);
    // While the drive holds the image, another program is kept out.
    other = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // Even a shared lock is refused, so the drive's own lock is an exclusive one; LOCK_NB makes
    // flock fail at once where it would otherwise wait.
    EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0);
    close(other);
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), (Names{"FILE.TXT", "NEW"}));
}

// mtools takes no lock on an image file: what it writes while the drive holds the image is
// seen by the next request, so that new files never take the clusters it used.
TEST_F(ImageServicesTest, WritesOfAnotherProgramMeanwhileAreSeenAndNeverOverwritten) {
    // This write makes the drive take up the image, so the mcopy below changes it behind the
    // drive's back.
    ASSERT_EQ(WriteNew("A:\\FIRST.TXT", "first"), 0);
    // Both files span many clusters and are filled with different letters, so a cluster given out
    // twice shows in the comparison.
    std::string theirs(40000, 'm');
    std::string ours(30000, 'o');
    std::string host = drives_.host('C', "theirs.bin");
    drives_.write('C', "theirs.bin", theirs);
    ASSERT_TRUE(fat_images::Mcopy(image_, host, "::THEIRS.BIN"));
    EXPECT_EQ(Find("A:\\*.*", 0), (Names{"FIRST.TXT", "THEIRS.BIN"}));
    ASSERT_EQ(WriteNew("A:\\OURS.BIN", ours), 0);
    ExpectClean();
    // Compared inside EXPECT_TRUE so that a failure does not print tens of thousands of letters.
    EXPECT_TRUE(fat_images::Mtype(image_, "::THEIRS.BIN") == theirs) << "their file was overwritten";
    EXPECT_TRUE(fat_images::Mtype(image_, "::OURS.BIN") == ours);
    EXPECT_EQ(fat_images::Mtype(image_, "::FIRST.TXT"), "first");
}

TEST_F(ImageServicesTest, ALinkToAFileThatIsNoImageIsNotReady) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // 1474560 bytes are 2880 sectors of 512, the size of a 1.44 MB floppy, so the right length
    // alone must not make a file pass as an image.
    std::string zeros(1474560, '\0');
    std::string text = "just some text, no boot sector\n";
    for (const Case& c : {Case{"zeros", zeros}, Case{"text", text}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.what);
        std::string file = drives_.home() + "/not-an-image";
        WriteHostFile(file, c.bytes);
        drives_.map('B', file);
        WORD attributes = 0;
        EXPECT_EQ(DosGetAttributes("B:\\ANY.TXT", &attributes), DOSERR_NOT_READY);
        EXPECT_EQ(DosMakeDirectory("B:\\NEW"), DOSERR_NOT_READY);
        DosDiskFree free;
        EXPECT_EQ(DosGetDiskFree(2, &free), 0xFFFF);
        // The same path is written again for the next case, so whatever is held of this one is
        // released first.
        fat_images::LetGo();
        // Refused requests must leave the file as it was. The "?" keeps a file that cannot be read
        // from passing as the empty case.
        EXPECT_EQ(ReadHostFile(file).value_or("?"), c.bytes);
    }
}

TEST_F(ImageServicesTest, AReadOnlyImageIsWriteProtected) {
    Put("::KEEP.TXT", "kept");
    Mkdir("::DIR");
    // Permissions are checked when a file is opened; an image still held open for writing would
    // stay writable after the chmod.
    fat_images::LetGo();
    ASSERT_EQ(chmod(image_.c_str(), 0444), 0);
    std::string before = ReadHostFile(image_).value_or("");
    WORD handle = 0;
    EXPECT_EQ(DosCreateFile("A:\\NEW.TXT", 0, &handle), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(DosMakeDirectory("A:\\NEWDIR"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(DosRemoveDirectory("A:\\DIR"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(DosDeleteFile("A:\\KEEP.TXT"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(DosRenameFile("A:\\KEEP.TXT", "A:\\OTHER.TXT"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(DosSetAttributes("A:\\KEEP.TXT", DOS_ATTR_HIDDEN), DOSERR_WRITE_PROTECTED);
    // Access mode 2 asks for reading and writing, and the refusal comes at the open, before
    // anything is written.
    EXPECT_EQ(DosOpenFile("A:\\KEEP.TXT", 2, &handle), DOSERR_WRITE_PROTECTED);
    // Reading goes on as ever.
    int16_t error = -1;
    EXPECT_EQ(ReadAll("A:\\KEEP.TXT", &error), "kept");
    EXPECT_EQ(error, 0);
    fat_images::LetGo();
    // The whole image is compared, so neither the refused requests nor the reading may have
    // changed a single byte of it.
    EXPECT_EQ(ReadHostFile(image_).value_or(""), before);
}

} // namespace
