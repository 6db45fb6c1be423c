// Drives that are FAT disk images: images made by mkfs.fat and filled by mcopy, read back
// through the image drive; everything the drive writes checked by fsck.fat and read back by
// mtools.
#include "child_process.h"
#include "dos/file_handles.h"
#include "dos/image_drive.h"
#include "fat_images.h"
#include "host_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using dos::DriveKind;
using Names = std::vector<std::string>;

// Requests count drives from zero, while the drive byte of a find record counts from one.
constexpr int DriveA = 0;
// The most bytes moved in one call. It fits a WORD and is 62.5 sectors of 512 bytes, so every
// second block starts in the middle of a sector.
constexpr WORD Step = 32000;

// Bytes that tell their place and their file. i * 131 alone repeats every 256 bytes, so all
// sectors would look alike; i / 251 shifts them. With seed 1, byte 0 is 7 and byte 512 is 9, so a
// misplaced cluster shows in a comparison.
std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

// Keeps one temporary directory, one image in it and at most one mounted drive. A test makes the
// image, fills it with the tools, mounts it, works through the drive, then unmounts before the
// tools look at it again.
class ImageDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        if (!fat_images::ToolsAvailable(&missing))
            GTEST_SKIP() << missing;
        // mkdtemp writes the final name into this array, so it cannot be a string constant. dir_
        // is set only once the directory exists.
        char dir[] = "/tmp/quorvel-image-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        image_ = dir_ + "/disk.img";
    }
    void TearDown() override {
        // The drive goes first, while its image and the handle table it uses are still there.
        drive_.reset();
        dos::ResetFileHandles();
        // dir_ is still empty when SetUp skipped or failed, and then there is nothing to remove.
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // An ASSERT returns only from the function it stands in, here the helper, and needs that
    // function to return void.
    void Floppy(int kilobytes = 1440) { ASSERT_TRUE(fat_images::MakeFloppy(image_, kilobytes)); }
    // Goes through a host file, since mcopy copies from one. The path is in mtools form, such as
    // ::SUB/INNER.TXT, and the image must not be mounted.
    void Put(const std::string& dosPath, const std::string& contents) {
        std::string host = dir_ + "/put";
        WriteHostFile(host, contents);
        ASSERT_TRUE(fat_images::Mcopy(image_, host, dosPath)) << dosPath;
    }
    // The new drive is opened before the assignment lets the old one go, so an image that is
    // mounted must be unmounted first or its own lock stands in the way. The reference returned is
    // good only until Unmount.
    DriveKind& Mount() {
        // Starts as a failure, so a call that leaves it unset does not pass for success.
        int16_t error = -1;
        drive_ = dos::OpenImageDrive(DriveA, image_, &error);
        EXPECT_EQ(error, 0);
        EXPECT_NE(drive_, nullptr);
        return *drive_;
    }
    // The lock goes with the drive, so that the tools may look.
    void Unmount() { drive_.reset(); }
    // Unmounts first, so references from Mount are dead afterwards and a test that goes on must
    // mount again.
    void ExpectClean() {
        Unmount();
        std::string report;
        EXPECT_TRUE(fat_images::FsckClean(image_, &report)) << report;
    }

    // Gives the names in the order the drive finds them. The error that ends the search is
    // dropped, so a missing directory and a search without matches both give an empty list; tests
    // that tell them apart call FindFirst themselves.
    Names List(const char* pattern, WORD attributes) {
        DosFindRecord record;
        Names names;
        // The record carries the search from FindFirst to each FindNext, so the same one is passed
        // throughout.
        for (int16_t error = drive_->FindFirst(DriveA, pattern, attributes, false, &record);
             error == 0; error = drive_->FindNext(DriveA, &record))
            names.push_back(record.name);
        return names;
    }
    // Creates the file, writes it in blocks and closes it. A short write is no error: the result
    // is still 0, and only `written` tells that the disk filled up.
    int16_t Write(const char* path, const std::string& contents, size_t* written = nullptr) {
        WORD handle = 0;
        if (int16_t error = drive_->CreateFile(DriveA, path, 0, false, &handle))
            return error;
        size_t done = 0;
        int16_t error = 0;
        while (done < contents.size() && !error) {
            // Keeps the count within a WORD: 300000 bytes go as nine blocks of 32000 and one of
            // 12000.
            WORD count = WORD(std::min<size_t>(Step, contents.size() - done));
            WORD put = 0;
            error = drive_->WriteFile(handle, contents.data() + done, count, &put);
            done += put;
            // A full disk takes fewer bytes without an error. Without this the loop would go on
            // offering the rest for ever.
            if (put < count)
                break;
        }
        if (written)
            *written = done;
        // Closed after a failed write too, so the handle is not left open; the write's error is
        // the one returned.
        int16_t closed = drive_->CloseFile(handle);
        return error ? error : closed;
    }
    // `error` receives the result of opening alone. A read that fails later ends the loop, and
    // what was read until then is returned.
    std::string Read(const char* path, int16_t* error = nullptr) {
        WORD handle = 0;
        int16_t opened = drive_->OpenFile(DriveA, path, 0, &handle);
        if (error)
            *error = opened;
        if (opened)
            return "";
        std::string contents;
        char buffer[Step];
        WORD got = 0;
        while (drive_->ReadFile(handle, buffer, sizeof buffer, &got) == 0 && got)
            contents.append(buffer, got);
        drive_->CloseFile(handle);
        return contents;
    }

    std::string dir_;
    std::string image_;
    // Null while nothing is mounted; releasing it closes the image and gives up its lock.
    std::shared_ptr<DriveKind> drive_;
};

// The figures the drive information reads, for each floppy size and a hard disk.
TEST_F(ImageDriveTest, GeometryOfEachSize) {
    struct Case {
        int kilobytes;
        BYTE media;
        // Clusters are numbered from 2, so the highest number is one more than their count: 2848
        // on a 1.44M floppy means 2847 clusters.
        WORD highestCluster;
        UINT type;
    };
    for (const Case& c : {Case{360, 0xFD, 355, 2}, Case{720, 0xF9, 714, 2},
                          Case{1200, 0xF9, 2372, 2}, Case{1440, 0xF0, 2848, 2}}) {
        SCOPED_TRACE(c.kilobytes);
        Floppy(c.kilobytes);
        DriveKind& drive = Mount();
        BYTE media = 0;
        drive.GetMediaDescriptor(DriveA, &media);
        BYTE block[DOS_DPB_SIZE];
        ASSERT_EQ(drive.GetDriveParameterBlock(DriveA, block), 0);
        EXPECT_EQ(media, c.media);
        EXPECT_EQ(block[0], DriveA);
        EXPECT_EQ(block[8], 2);
        // Stored low byte first: 2848 is 0x0B20, so byte 13 is 0x20 and byte 14 is 0x0B.
        EXPECT_EQ(WORD(block[13] | block[14] << 8), c.highestCluster);
        EXPECT_EQ(drive.GetDriveType(DriveA), c.type);
        DosDiskFree free;
        drive.GetDiskFree(DriveA, &free);
        EXPECT_EQ(free.totalClusters, uint64_t(c.highestCluster - 1));
        // Nothing has been written yet, and the root directory of these floppies lies outside the
        // clusters, so all of them are free.
        EXPECT_EQ(free.availableClusters, free.totalClusters);
        // The next round makes a new image at the same path, so this one must be let go first.
        Unmount();
    }
}

// The drive must find the file system behind the partition table, and both read what the tools put
// there and write what they can read.
TEST_F(ImageDriveTest, HardDiskImageWithPartitionTable) {
    ASSERT_TRUE(fat_images::MakeHardDisk(image_, 20));
    Put("::Readme first.txt", "from the tools");
    DriveKind& drive = Mount();
    BYTE media = 0;
    drive.GetMediaDescriptor(DriveA, &media);
    EXPECT_EQ(media, 0xF8);
    EXPECT_EQ(drive.GetDriveType(DriveA), 3u);
    // The short name the tools gave the long one: blank dropped, upper case, six letters and ~1.
    EXPECT_EQ(List("A:\\*.*", 0), Names{"README~1.TXT"});
    EXPECT_EQ(Read("A:\\README~1.TXT"), "from the tools");
    std::string big = Pattern(300000, 1);
    ASSERT_EQ(Write("A:\\BIG.BIN", big), 0);
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image_, "::BIG.BIN"), big);
}

TEST_F(ImageDriveTest, FindsByAttributesAndWildcards) {
    Floppy();
    Put("::PLAIN.TXT", "p");
    Put("::HIDDEN.TXT", "h");
    Put("::SYSTEM.SYS", "s");
    Put("::Long file name.doc", "l");
    ASSERT_TRUE(fat_images::Mtool("mmd", image_, {"::SUB"}));
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"+h", "::HIDDEN.TXT"}));
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"+s", "::SYSTEM.SYS"}));
    // The label is an entry of the root directory too, so a search must leave it out unless it
    // asks for labels.
    ASSERT_TRUE(fat_images::Mtool("mlabel", image_, {"::FLOPPY"}));
    Put("::SUB/INNER.TXT", "i");
    Mount();
    struct Case {
        const char* pattern;
        WORD mask;
        Names names;
    };
    // A mask adds kinds to the plain files: 0x16 is hidden (2), system (4) and directory (0x10),
    // and still leaves out the label. Asking for the label gives the label alone. Five question
    // marks take PLAIN and SUB but not HIDDEN or SYSTEM, which have six letters.
    for (const Case& c : {
             Case{"A:\\*.*", 0, {"PLAIN.TXT", "LONGFI~1.DOC"}},
             Case{"A:\\*.*", DOS_ATTR_HIDDEN, {"PLAIN.TXT", "HIDDEN.TXT", "LONGFI~1.DOC"}},
             Case{"A:\\*.*", 0x16, {"PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.SYS", "LONGFI~1.DOC", "SUB"}},
             Case{"A:\\*.TXT", 0x16, {"PLAIN.TXT", "HIDDEN.TXT"}},
             Case{"A:\\?????.*", 0x16, {"PLAIN.TXT", "SUB"}}, // '?' matches the padding
             Case{"A:\\SUB\\*.*", DOS_ATTR_DIRECTORY, {".", "..", "INNER.TXT"}},
             Case{"A:\\*.*", DOS_ATTR_VOLUME, {"FLOPPY"}},
             Case{"A:\\PLAIN.TXT", 0, {"PLAIN.TXT"}},
             Case{"A:\\NONE.TXT", 0, {}},
         }) {
        SCOPED_TRACE(c.pattern + std::string(" ") + std::to_string(c.mask));
        Names found = List(c.pattern, c.mask);
        // Both lists are sorted, so the order of the entries plays no part here.
        std::sort(found.begin(), found.end());
        Names wanted = c.names;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(found, wanted);
    }
    DosFindRecord record;
    // A missing directory and a directory without a match give different errors, which List would
    // hide.
    EXPECT_EQ(drive_->FindFirst(DriveA, "A:\\NOWHERE\\*.*", 0, false, &record),
              DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(drive_->FindFirst(DriveA, "A:\\*.ZZZ", 0, false, &record), DOSERR_NO_MORE_FILES);
    ASSERT_EQ(drive_->FindFirst(DriveA, "A:\\SUB\\*.*", 0x10, true, &record), 0);
    EXPECT_EQ(record.reserved[0], 1); // the drive, A = 1
}

TEST_F(ImageDriveTest, LabelsAsTheRootsLabelEntry) {
    Floppy();
    Mount();
    WORD handle = 0;
    // A label longer than eight characters comes with a dot after the eighth.
    ASSERT_EQ(drive_->CreateFile(DriveA, "A:\\MY_FLOPP.Y1", DOS_ATTR_VOLUME, false, &handle), 0);
    EXPECT_EQ(drive_->CloseFile(handle), 0);
    EXPECT_EQ(List("A:\\*.*", DOS_ATTR_VOLUME), Names{"MY_FLOPP.Y1"});
    Unmount();
    std::string output;
    // The tools show the eleven bytes of the label as one text, without the dot the drive puts
    // after the eighth.
    ASSERT_TRUE(fat_images::Mtool("mlabel", image_, {"-s", "::"}, &output));
    EXPECT_NE(output.find("MY_FLOPPY1"), std::string::npos) << output;
    EXPECT_TRUE(fat_images::FsckClean(image_, &output)) << output;

    Mount();
    // An extended file control block: 0xFF first, the attribute at 6, then the ordinary block from
    // 7 with its drive (1 is A) and the name from 8. A rename takes the new name from 24.
    BYTE fcb[44] = {0xFF};
    fcb[6] = DOS_ATTR_VOLUME;
    fcb[7] = 1;
    // Names in the block fill eleven bytes, padded with blanks, with neither dot nor closing zero.
    std::memcpy(fcb + 8, "MY_FLOPPY1 ", 11);
    std::memcpy(fcb + 24, "RENAMED    ", 11);
    EXPECT_EQ(drive_->FcbRename(DriveA, fcb), 0);
    EXPECT_EQ(List("A:\\*.*", DOS_ATTR_VOLUME), Names{"RENAMED"});
    std::memcpy(fcb + 8, "OTHER      ", 11);
    EXPECT_EQ(drive_->FcbDelete(DriveA, fcb), 0xFF); // names another label
    // Question marks match whatever label there is. They are set now but used only after the next
    // mount, once mlabel has shown that the failed delete left RENAMED in place.
    std::memcpy(fcb + 8, "???????????", 11);
    Unmount();
    ASSERT_TRUE(fat_images::Mtool("mlabel", image_, {"-s", "::"}, &output));
    EXPECT_NE(output.find("RENAMED"), std::string::npos) << output;
    Mount();
    EXPECT_EQ(drive_->FcbDelete(DriveA, fcb), 0);
    EXPECT_EQ(List("A:\\*.*", DOS_ATTR_VOLUME), Names{});
    ExpectClean();
    ASSERT_TRUE(fat_images::Mtool("mlabel", image_, {"-s", "::"}, &output));
    EXPECT_NE(output.find("has no label"), std::string::npos) << output;
}

TEST_F(ImageDriveTest, AttributesAsStored) {
    Floppy();
    Put("::A.TXT", "a");
    Put("::B.TXT", "b");
    // Taking the archive bit off as well lets the test below expect exactly the two bits set here.
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"+r", "+s", "-a", "::A.TXT"}));
    Mount();
    WORD attributes = 0;
    ASSERT_EQ(drive_->GetAttributes(DriveA, "A:\\A.TXT", &attributes), 0);
    EXPECT_EQ(attributes, DOS_ATTR_READONLY | DOS_ATTR_SYSTEM);
    // The read-only bit refuses both deleting the file and opening it for writing.
    EXPECT_EQ(drive_->DeleteFile(DriveA, "A:\\A.TXT"), DOSERR_ACCESS_DENIED);
    WORD handle = 0;
    EXPECT_EQ(drive_->OpenFile(DriveA, "A:\\A.TXT", 1, &handle), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive_->SetAttributes(DriveA, "A:\\B.TXT", DOS_ATTR_HIDDEN | DOS_ATTR_READONLY), 0);
    // The volume bit cannot be given to a file. The refusal must leave B.TXT hidden and read-only,
    // as mattrib confirms at the end.
    EXPECT_EQ(drive_->SetAttributes(DriveA, "A:\\B.TXT", DOS_ATTR_VOLUME), DOSERR_ACCESS_DENIED);
    // The root has no entry that could hold attributes, yet it answers as a directory.
    EXPECT_EQ(drive_->GetAttributes(DriveA, "A:\\", &attributes), 0);
    EXPECT_EQ(attributes, DOS_ATTR_DIRECTORY);
    ExpectClean();
    std::string output;
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"::B.TXT"}, &output));
    EXPECT_NE(output.find("  HR "), std::string::npos) << output;
}

TEST_F(ImageDriveTest, DirectoryTreeMadeAndRemoved) {
    Floppy(720);
    DriveKind& drive = Mount();
    ASSERT_EQ(drive.MakeDirectory(DriveA, "A:\\TOP"), 0);
    ASSERT_EQ(drive.MakeDirectory(DriveA, "A:\\TOP\\MIDDLE"), 0);
    EXPECT_EQ(drive.MakeDirectory(DriveA, "A:\\TOP"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive.MakeDirectory(DriveA, "A:\\NONE\\SUB"), DOSERR_PATH_NOT_FOUND);
    // Makes MIDDLE the current directory, so the bare names below are created there.
    ASSERT_EQ(drive.ChangeDirectory(DriveA, "A:\\TOP\\MIDDLE"), 0);
    // Enough files to grow the directory past its first cluster.
    for (int i = 0; i < 70; ++i) {
        // With . and .. there are 72 entries of 32 bytes. A cluster here is 1024 bytes and holds
        // 32 of them, so the directory grows to three clusters.
        std::string name = "F" + std::to_string(i) + ".TXT";
        ASSERT_EQ(Write(name.c_str(), "file " + std::to_string(i)), 0) << name;
    }
    char current[64];
    EXPECT_EQ(drive.GetCurrentDirectory(DriveA, current), 0);
    // The current directory comes without a drive letter or a leading backslash.
    EXPECT_STREQ(current, "TOP\\MIDDLE");
    EXPECT_EQ(drive.RemoveDirectory(DriveA, "A:\\TOP\\MIDDLE"), DOSERR_CURRENT_DIRECTORY);
    EXPECT_EQ(Read("..\\MIDDLE\\F42.TXT"), "file 42");
    Unmount();
    {
        std::string report;
        EXPECT_TRUE(fat_images::FsckClean(image_, &report)) << report;
        EXPECT_EQ(fat_images::MdirNames(image_, "::TOP/MIDDLE").size(), 70u);
        EXPECT_EQ(fat_images::Mtype(image_, "::TOP/MIDDLE/F69.TXT"), "file 69");
    }
    // The new drive does not have MIDDLE as its current directory, so it can be removed below.
    DriveKind& again = Mount();
    EXPECT_EQ(again.RemoveDirectory(DriveA, "A:\\TOP"), DOSERR_ACCESS_DENIED); // not empty
    for (int i = 0; i < 70; ++i) {
        std::string name = "A:\\TOP\\MIDDLE\\F" + std::to_string(i) + ".TXT";
        ASSERT_EQ(again.DeleteFile(DriveA, name.c_str()), 0) << name;
    }
    EXPECT_EQ(again.RemoveDirectory(DriveA, "A:\\TOP\\MIDDLE"), 0);
    EXPECT_EQ(again.RemoveDirectory(DriveA, "A:\\TOP"), 0);
    DosDiskFree free;
    again.GetDiskFree(DriveA, &free);
    // Every cluster is back, those the directory grew into as well as those of the files.
    EXPECT_EQ(free.availableClusters, free.totalClusters);
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), Names{});
}

// Slots past a directory's end mark may hold anything; a new entry moves the mark and must not
// bring them to light.
TEST_F(ImageDriveTest, BytesPastTheEndMarkStayUnread) {
    Floppy();
    ASSERT_TRUE(fat_images::Mtool("mmd", image_, {"::DIR"}));
    Put("::DIR/INNER.TXT", "inner");
    // On a fresh 1.44M image the root is at 9728 with 224 slots, cluster 2 at 16896.
    int fd = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Gives the place in the image of the first slot whose first byte is 0, which ends a
    // directory, or -1 if no slot has it. `first` starts as 0xFF so that a failed read is not
    // taken for the mark.
    auto endMark = [&](off_t from, int slots) {
        for (int i = 0; i < slots; ++i) {
            uint8_t first = 0xFF;
            EXPECT_EQ(pread(fd, &first, 1, from + i * 32), 1);
            if (first == 0)
                return from + i * 32;
        }
        return off_t(-1);
    };
    uint8_t dirEntry[32];
    ASSERT_EQ(pread(fd, dirEntry, 32, 9728), 32);
    // Checks that the root really starts at the offset assumed, before anything is written by it.
    ASSERT_EQ(std::string(reinterpret_cast<char*>(dirEntry), 11), "DIR        ");
    // Bytes 26 and 27 hold the first cluster, low byte first. Clusters count from 2 and are 512
    // bytes here, so cluster 3 would be at 17408.
    const off_t dirCluster = 16896 + (off_t(dirEntry[26] | dirEntry[27] << 8) - 2) * 512;
    // Empty files by their fields, so that only their being read shows.
    unsigned char ghost[32] = {'G', 'H', 'O', 'S', 'T', '0', ' ', ' ', 'T', 'X', 'T', 0x20};
    for (off_t end : {endMark(9728, 224), endMark(dirCluster, 16)}) {
        ASSERT_GE(end, 0);
        // The mark itself stays; GHOST1 to GHOST3 go into the three slots after it. A new entry
        // takes the slot of the mark, so the one after it must become the new mark or the ghosts
        // appear.
        for (int i = 1; i <= 3; ++i) {
            ghost[5] = char('0' + i);
            ASSERT_EQ(pwrite(fd, ghost, 32, end + i * 32), 32);
        }
    }
    close(fd);
    Mount();
    EXPECT_EQ(List("A:\\*.*", 0x16), (Names{"DIR"}));
    ASSERT_EQ(Write("A:\\NEW.TXT", "new"), 0);
    ASSERT_EQ(Write("A:\\DIR\\NEW.TXT", "new"), 0);
    ASSERT_EQ(drive_->MakeDirectory(DriveA, "A:\\MADE"), 0);
    // Mounted again so that the lists come from the image and not from anything the drive kept in
    // memory.
    Unmount();
    Mount();
    EXPECT_EQ(List("A:\\*.*", 0x16), (Names{"DIR", "NEW.TXT", "MADE"}));
    EXPECT_EQ(List("A:\\DIR\\*.*", 0x16), (Names{".", "..", "INNER.TXT", "NEW.TXT"}));
    int16_t error = 0;
    Read("A:\\GHOST1.TXT", &error);
    EXPECT_EQ(error, DOSERR_FILE_NOT_FOUND);
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::DIR"), (Names{"INNER.TXT", "NEW.TXT"}));
}

// A long name lies in slots of its own before the 8.3 entry, so a move must take them along, and a
// rename or delete must clear them or fsck.fat finds them left over.
TEST_F(ImageDriveTest, RenameAndMoveKeepLongNamesWhole) {
    Floppy();
    Put("::A long name.txt", "long");
    Put("::Another long one.txt", "other");
    Put("::Gone with its name.txt", "gone");
    ASSERT_TRUE(fat_images::Mtool("mmd", image_, {"::SUB"}));
    DriveKind& drive = Mount();
    // Moved under its 8.3 name, it keeps its long name; renamed, the long name goes.
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\ALONGN~1.TXT", "A:\\SUB\\ALONGN~1.TXT"), 0);
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\ANOTHE~1.TXT", "A:\\PLAIN.TXT"), 0);
    EXPECT_EQ(drive.DeleteFile(DriveA, "A:\\GONEWI~1.TXT"), 0);
    // A rename does not replace what already has the name, here a directory.
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\PLAIN.TXT", "A:\\SUB"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\MISSING.TXT", "A:\\X.TXT"), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\SUB", "A:\\SUBDIR"), 0);
    // The file is reached through the directory's new name, so the rename kept its contents.
    EXPECT_EQ(Read("A:\\SUBDIR\\ALONGN~1.TXT"), "long");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), (Names{"PLAIN.TXT", "SUBDIR"}));
    EXPECT_EQ(fat_images::MdirNames(image_, "::SUBDIR"), Names{"A long name.txt"});
    EXPECT_EQ(fat_images::Mtype(image_, "::SUBDIR/A long name.txt"), "long");
    EXPECT_EQ(fat_images::Mtype(image_, "::PLAIN.TXT"), "other");
}

TEST_F(ImageDriveTest, FilesWrittenAndCopiesKeptOrNot) {
    Floppy();
    Put("::OLD.TXT", "the old contents");
    DriveKind& drive = Mount();
    std::string big = Pattern(200000, 2);
    ASSERT_EQ(Write("A:\\BIG.BIN", big), 0);
    EXPECT_EQ(Read("A:\\BIG.BIN"), big);
    // Taken once BIG.BIN is written, so that only the copies change the figure.
    DosDiskFree before;
    drive.GetDiskFree(DriveA, &before);

    // A copy not kept leaves nothing; one kept over a file replaces it whole.
    WORD source = 0;
    ASSERT_EQ(drive.OpenFile(DriveA, "A:\\BIG.BIN", 0, &source), 0);
    WORD copy = 0;
    ASSERT_EQ(drive.CreateCopyFile(DriveA, "A:\\DROPPED.BIN", source, &copy), 0);
    char buffer[Step];
    DWORD read = 0;
    DWORD written = 0;
    ASSERT_EQ(drive.CopyBlock(source, copy, buffer, Step, &read, &written), 0);
    EXPECT_EQ(read, Step);
    EXPECT_EQ(written, Step);
    EXPECT_EQ(drive.CloseCopyFile(copy, FALSE), 0);
    uint64_t at = 0;
    // The dropped copy moved the source on by one block, so it goes back to the start for the
    // second.
    ASSERT_EQ(drive.SeekFile(source, 0, 0, &at), 0);
    ASSERT_EQ(drive.CreateCopyFile(DriveA, "A:\\OLD.TXT", source, &copy), 0);
    // Ends on a read of nothing: 200000 bytes take six full blocks, one of 8000 and an empty one.
    do {
        ASSERT_EQ(drive.CopyBlock(source, copy, buffer, Step, &read, &written), 0);
    } while (read);
    // Set while the copy is open and expected to outlast its closing. The find record holds the
    // date in its upper half and the time in its lower: 0x5A21 and 0x6000 give 0x5A216000.
    EXPECT_EQ(drive.SetFileDateTime(copy, 0x6000, 0x5A21), 0);
    EXPECT_EQ(drive.CloseCopyFile(copy, TRUE), 0);
    drive.CloseFile(source);
    DosDiskFree after;
    drive.GetDiskFree(DriveA, &after);
    // The copy takes 391 clusters of 512 bytes (390 full ones and a part) and the old file gives
    // back its one, so 390 fewer are free. The dropped copy must cost nothing.
    EXPECT_EQ(after.availableClusters + big.size() / 512 - 1 + 1, before.availableClusters);
    DosFindRecord record;
    ASSERT_EQ(drive.FindFirst(DriveA, "A:\\OLD.TXT", 0, false, &record), 0);
    DWORD time = record.time; // the record is packed: its fields are read by copy
    DWORD size = record.size;
    EXPECT_EQ(time, 0x5A216000u);
    EXPECT_EQ(size, big.size());
    // A write of nothing cuts the file where it stands.
    WORD handle = 0;
    ASSERT_EQ(drive.OpenFile(DriveA, "A:\\BIG.BIN", 2, &handle), 0);
    // Writing nothing at 1000 makes that the length, so the first 1000 bytes are what must remain.
    ASSERT_EQ(drive.SeekFile(handle, 1000, 0, &at), 0);
    WORD done = 0;
    ASSERT_EQ(drive.WriteFile(handle, "", 0, &done), 0);
    ASSERT_EQ(drive.CloseFile(handle), 0);
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), (Names{"BIG.BIN", "OLD.TXT"}));
    EXPECT_EQ(fat_images::Mtype(image_, "::OLD.TXT"), big);
    EXPECT_EQ(fat_images::Mtype(image_, "::BIG.BIN"), big.substr(0, 1000));
}

TEST_F(ImageDriveTest, FullDiskGivesAShortWriteAndDamagesNothing) {
    Floppy(360);
    Put("::KEEP.TXT", "kept");
    Mount();
    // More than the disk can hold: 354 clusters of 1024 bytes are 362496 bytes, and KEEP.TXT has
    // one of them.
    std::string huge = Pattern(400000, 3);
    size_t written = 0;
    ASSERT_EQ(Write("A:\\HUGE.BIN", huge, &written), 0);
    EXPECT_GT(written, 300000u);
    EXPECT_LT(written, huge.size());
    DosDiskFree free;
    drive_->GetDiskFree(DriveA, &free);
    EXPECT_EQ(free.availableClusters, 0u);
    WORD handle = 0;
    ASSERT_EQ(drive_->OpenFile(DriveA, "A:\\HUGE.BIN", 1, &handle), 0);
    uint64_t at = 0;
    drive_->SeekFile(handle, 0, 2, &at);
    // Starts as 1, so that the 0 expected must come from the call.
    WORD done = 1;
    EXPECT_EQ(drive_->WriteFile(handle, "x", 1, &done), 0);
    EXPECT_EQ(done, 0);
    drive_->CloseFile(handle);
    // A directory needs a cluster for its own entries, and none is left.
    EXPECT_EQ(drive_->MakeDirectory(DriveA, "A:\\SUB"), DOSERR_DISK_FULL);
    ExpectClean();
    // What reached the disk is exactly what the writes counted as done.
    EXPECT_EQ(fat_images::Mtype(image_, "::HUGE.BIN"), huge.substr(0, written));
    EXPECT_EQ(fat_images::Mtype(image_, "::KEEP.TXT"), "kept");
}

TEST_F(ImageDriveTest, ReadOnlyImageIsWriteProtected) {
    Floppy();
    Put("::READ.TXT", "readable");
    ASSERT_EQ(chmod(image_.c_str(), 0444), 0);
    DriveKind& drive = Mount();
    EXPECT_EQ(Read("A:\\READ.TXT"), "readable");
    WORD handle = 0;
    EXPECT_EQ(drive.CreateFile(DriveA, "A:\\NEW.TXT", 0, false, &handle), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(drive.OpenFile(DriveA, "A:\\READ.TXT", 2, &handle), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(drive.MakeDirectory(DriveA, "A:\\DIR"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(drive.DeleteFile(DriveA, "A:\\READ.TXT"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\READ.TXT", "A:\\B.TXT"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(drive.SetAttributes(DriveA, "A:\\READ.TXT", DOS_ATTR_HIDDEN),
              DOSERR_WRITE_PROTECTED);
    std::string before = ReadHostFile(image_).value_or("");
    Unmount();
    // Compared after the drive has gone, so a write made while unmounting would show.
    EXPECT_EQ(ReadHostFile(image_).value_or(""), before);
}

TEST_F(ImageDriveTest, ImageLockedByAnotherIsNotReady) {
    Floppy();
    int holder = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // flock locks belong to the open file and not to the process, so this second opening keeps the
    // drive out although both are in one process.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    int16_t error = 0;
    EXPECT_EQ(dos::OpenImageDrive(DriveA, image_, &error), nullptr);
    EXPECT_EQ(error, DOSERR_NOT_READY);
    // Closing the only descriptor gives up the lock, so the mount below can succeed.
    close(holder);
    // And a mounted image keeps others out.
    Mount();
    holder = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_NE(flock(holder, LOCK_EX | LOCK_NB), 0);
    close(holder);
}

// Each handle holds its own chain, so a file one handle may change is no other's; and a drive
// that goes closes its files, so no handle outlives the image it points into.
TEST_F(ImageDriveTest, OpenFilesAreGuardedAndCloseWithTheDrive) {
    Floppy();
    Put("::SHARED.TXT", "shared");
    DriveKind& drive = Mount();
    WORD writer = 0;
    WORD other = 0;
    ASSERT_EQ(drive.OpenFile(DriveA, "A:\\SHARED.TXT", 2, &writer), 0);
    // Refused even for reading, since the writer may still change the file's chain and size.
    EXPECT_EQ(drive.OpenFile(DriveA, "A:\\SHARED.TXT", 0, &other), DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(drive.DeleteFile(DriveA, "A:\\SHARED.TXT"), DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(drive.RenameFile(DriveA, "A:\\SHARED.TXT", "A:\\MOVED.TXT"),
              DOSERR_SHARING_VIOLATION);
    uint64_t at = 0;
    drive.SeekFile(writer, 0, 2, &at);
    WORD done = 0;
    ASSERT_EQ(drive.WriteFile(writer, " and more", 9, &done), 0);
    // Only the writer counts: the refused opening took no handle.
    EXPECT_EQ(dos::OpenFileCount(), 1u);
    // The drive goes with the writer still open, so closing that handle falls to the drive, and
    // the longer file must reach the image.
    ExpectClean();
    EXPECT_EQ(dos::OpenFileCount(), 0u);
    EXPECT_EQ(fat_images::Mtype(image_, "::SHARED.TXT"), "shared and more");
}

// Damaged images are refused, or read as far as they are sound: every search and read ends.
TEST_F(ImageDriveTest, DamagedImagesNeverHangOrCrash) {
    // One way of spoiling a fresh image: the bytes to overwrite, and whether opening it must fail
    // or the drive must cope with it.
    struct Damage {
        const char* name;
        bool refused;
        std::vector<std::pair<size_t, uint8_t>> bytes; // offsets in the image
    };
    // On a fresh 1.44M image: the table at 512, the root at 9728, data from 16896 (cluster 2).
    const size_t fat = 512;
    const size_t root = 9728;
    // This table packs two 12-bit entries into three bytes, so the entry of cluster 2 is byte 3
    // and the low half of byte 4: 0xFF and 0x7E make 0xEFF, or 3839, past the highest cluster,
    // 2848. A root entry keeps its first cluster at 26 and its size at 28; FILE.BIN is the first
    // entry and DIR the second.
    const std::vector<Damage> damages = {
        {"no bytes per sector", true, {{11, 0}, {12, 0}}},
        {"sectors per cluster not a power of two", true, {{13, 3}}},
        {"no allocation table", true, {{16, 0}}},
        {"more sectors than the image", true, {{19, 0xFF}, {20, 0xFF}}},
        {"chain loops back on itself", false, {{fat + 3, 0x03}, {fat + 4, 0x00}}},
        {"chain runs out of range", false, {{fat + 3, 0xFF}, {fat + 4, 0x7E}}},
        {"chain meets a free cluster", false, {{fat + 3, 0x00}, {fat + 4, 0x00}}},
        {"directory whose cluster is its own parent", false, {{root + 32 + 26, 0}}},
        {"size far beyond the chain", false, {{root + 28, 0xFF}, {root + 30, 0xFF}}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case starts from a new image, so no damage carries over to the next.
        Floppy();
        Put("::FILE.BIN", Pattern(3000, 4)); // clusters 2 to 7
        ASSERT_TRUE(fat_images::Mtool("mmd", image_, {"::DIR"}));
        Put("::DIR/INNER.TXT", "inner");
        int fd = open(image_.c_str(), O_RDWR | O_CLOEXEC);
        for (auto [offset, value] : damage.bytes)
            ASSERT_EQ(pwrite(fd, &value, 1, off_t(offset)), 1);
        close(fd);
        int16_t error = 0;
        drive_ = dos::OpenImageDrive(DriveA, image_, &error);
        if (damage.refused) {
            EXPECT_EQ(drive_, nullptr);
            EXPECT_EQ(error, DOSERR_NOT_READY);
            continue;
        }
        ASSERT_NE(drive_, nullptr);
        // Run through child_process, so that work which never ends is reported in findings.ended.
        // The text returned becomes the failure; an empty one means none.
        child_process::Findings findings = child_process::RunAndReport([&]() -> std::string {
            for (const char* pattern : {"A:\\*.*", "A:\\DIR\\*.*", "A:\\DIR\\DIR\\*.*"})
                List(pattern, 0x16);
            // What is read never runs past the clusters the file's chain holds.
            std::string contents = Read("A:\\FILE.BIN");
            // 3000 bytes take six clusters of 512, which hold 3072.
            if (contents.size() > 3072)
                return "read " + std::to_string(contents.size()) + " bytes";
            // The results are not looked at: on a damaged image either may fail, so long as it
            // comes back.
            Write("A:\\DIR\\NEW.TXT", "new");
            drive_->DeleteFile(DriveA, "A:\\FILE.BIN");
            return "";
        });
        EXPECT_TRUE(findings.ended);
        EXPECT_EQ(findings.failure, "");
        Unmount();
    }
}

// A writer killed at any moment of writing a large file leaves an image that fsck.fat finds at
// worst holding clusters no entry points at.
TEST_F(ImageDriveTest, KillWhileWritingLeavesAtMostLostClusters) {
    if (!child_process::CanCountWrites())
        GTEST_SKIP() << "the host does not count the bytes a process writes";
    const std::string contents = Pattern(1 << 20, 5);
    int kills = 0;
    // The file has 1048576 bytes, so the points run from the very start to beyond its contents,
    // where the writer may be finishing or already done.
    for (int64_t bytes : {int64_t(0), int64_t(4096), int64_t(64000), int64_t(300000),
                          int64_t(700000), int64_t(1000000), int64_t(1100000)}) {
        for (int moreLooks : {0, 3}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(moreLooks));
            Floppy();
            Put("::BEFORE.TXT", "before");
            child_process::Outcome outcome = child_process::KillAfterWriting(
                [&] {
                    // The drive is opened by the writer itself, so its lock goes with it when it
                    // is killed and the tools can look without an Unmount here.
                    int16_t error = 0;
                    drive_ = dos::OpenImageDrive(DriveA, image_, &error);
                    // Each step that can fail returns its own number, so the exit code tells which
                    // one did.
                    if (!drive_)
                        return 1;
                    // A copy from a slow source: a pause between the writes, so that the
                    // kills fall all along the file.
                    WORD handle = 0;
                    if (drive_->CreateFile(DriveA, "A:\\LARGE.BIN", 0, false, &handle))
                        return 2;
                    for (size_t done = 0; done < contents.size(); done += Step) {
                        WORD count = WORD(std::min<size_t>(Step, contents.size() - done));
                        WORD put = 0;
                        if (drive_->WriteFile(handle, contents.data() + done, count, &put) ||
                            put != count)
                            return 3;
                        usleep(2000);
                    }
                    return drive_->CloseFile(handle) == 0 ? 0 : 4;
                },
                bytes, moreLooks, 60);
            EXPECT_FALSE(outcome.stuck);
            kills += outcome.killed;
            // A writer that was not killed must have come through, closing included.
            if (!outcome.killed) {
                EXPECT_EQ(outcome.exitCode, 0);
            }
            std::string report;
            bool clean = fat_images::FsckClean(image_, &report);
            EXPECT_TRUE(clean || fat_images::OnlyLostClusters(report)) << report;
            EXPECT_EQ(fat_images::Mtype(image_, "::BEFORE.TXT"), "before");
            // LARGE.BIN shows nothing until it is closed, and then the whole. A part of it must
            // not pass for the file.
            std::string large = fat_images::Mtype(image_, "::LARGE.BIN");
            EXPECT_TRUE(large.empty() || large == contents) << large.size();
        }
    }
    // The moments are the writer's own: most of them fall before it is through.
    EXPECT_GE(kills, 8);
}

} // namespace
