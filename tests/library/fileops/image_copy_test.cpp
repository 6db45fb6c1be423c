// COPYFILE and MOVEFILE between host drives and a FAT image mapped as A:, both ways: contents,
// the date and time, the attributes a copy takes, and replacing; fsck.fat and mtools read back
// every write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "msdos.h"
#include "qorvutls.h"
#include "support/fat_images.h"
#include "support/host_file.h"
#include "support/host_tree.h"
#include "support/mapped_images.h"
#include "support/temp_drives.h"

namespace {

using host_tree::Pattern;
using Names = std::vector<std::string>;

class ImageCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        if (!fat_images::ToolsAvailable(&missing))
            GTEST_SKIP() << missing;
        image = fat_images::MapFloppy(drives, 'A');
        ASSERT_FALSE(image.empty());
    }
    void Put(const std::string& dosPath, const std::string& contents) {
        ASSERT_TRUE(fat_images::PutOnImage(drives, image, dosPath, contents)) << dosPath;
    }
    void ExpectClean() {
        std::string report;
        EXPECT_TRUE(fat_images::CleanOnceLetGo(image, &report)) << report;
    }
    // The find record of one entry, through the services.
    DosFindRecord Found(const char* path) {
        DosFindRecord record{};
        DosSetTransferArea(&record);
        EXPECT_EQ(DosFindFirst(path, 0x27), 0) << path;
        return record;
    }
    void SetStamp(const char* path, WORD time, WORD date) {
        WORD handle = 0;
        ASSERT_EQ(DosOpenFile(path, 2, &handle), 0) << path;
        EXPECT_EQ(DosSetFileDateTime(handle, time, date), 0);
        EXPECT_EQ(DosCloseFile(handle), 0);
    }

    TempDrives drives;
    std::string image;
};

// 2019-07-14 13:37:42 as DOS packs it.
constexpr WORD StampTime = (13 << 11) | (37 << 5) | (42 / 2);
constexpr WORD StampDate = ((2019 - 1980) << 9) | (7 << 5) | 14;
constexpr DWORD Stamp = DWORD(StampDate) << 16 | StampTime;

TEST_F(ImageCopyTest, HostFilesOntoTheImage) {
    struct Case {
        const char* host;
        const char* destination;
        const char* onImage;
        size_t size;
    };
    const Case cases[] = {
        {"empty.txt", "A:\\EMPTY.TXT", "::EMPTY.TXT", 0},
        {"one.txt", "A:\\ONE.TXT", "::ONE.TXT", 1},
        {"cluster.bin", "A:\\CLUSTER.BIN", "::CLUSTER.BIN", 512},
        {"big.bin", "a:\\big.bin", "::BIG.BIN", 300001},
        {"deep.dat", "A:\\SUB\\DEEP.DAT", "::SUB/DEEP.DAT", 70000},
    };
    ASSERT_EQ(DosMakeDirectory("A:\\SUB"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        drives.write('c', c.host, Pattern(c.size, unsigned(c.size)));
        std::string source = std::string("C:\\") + c.host;
        SetStamp(source.c_str(), StampTime, StampDate);
        ASSERT_EQ(DosSetAttributes(source.c_str(), DOS_ATTR_HIDDEN | DOS_ATTR_READONLY), 0);
        ASSERT_EQ(COPYFILE(source.c_str(), c.destination), 0);
        DosFindRecord copy = Found(c.destination);
        EXPECT_EQ(DWORD(copy.time), Stamp); // the packed record read by copy
        EXPECT_EQ(DWORD(copy.size), c.size);
        // A copy is a plain file whatever its source's bits.
        EXPECT_EQ(copy.attr, DOS_ATTR_ARCHIVE);
    }
    ExpectClean();
    for (const Case& c : cases)
        EXPECT_EQ(fat_images::Mtype(image, c.onImage), Pattern(c.size, unsigned(c.size))) << c.host;
    EXPECT_EQ(fat_images::MdirNames(image, "::"),
              (Names{"BIG.BIN", "CLUSTER.BIN", "EMPTY.TXT", "ONE.TXT", "SUB"}));
}

TEST_F(ImageCopyTest, ImageFilesOntoAHostDrive) {
    std::string contents = Pattern(123457, 3);
    Put("::DATA.BIN", contents);
    Put("::RO.TXT", "read only");
    ASSERT_TRUE(fat_images::Mtool("mattrib", image, {"+r", "+h", "::RO.TXT"}));
    SetStamp("A:\\DATA.BIN", StampTime, StampDate);
    ASSERT_EQ(COPYFILE("A:\\DATA.BIN", "C:\\DATA.BIN"), 0);
    ASSERT_EQ(COPYFILE("A:\\RO.TXT", "D:\\ro.txt"), 0);
    EXPECT_EQ(drives.read('c', "DATA.BIN"), contents);
    EXPECT_EQ(drives.read('d', "ro.txt"), "read only");
    EXPECT_EQ(DWORD(Found("C:\\DATA.BIN").time), Stamp);
    EXPECT_EQ(Found("D:\\RO.TXT").attr, DOS_ATTR_ARCHIVE);
    struct stat st;
    ASSERT_EQ(stat(drives.host('d', "ro.txt").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    // Nothing on the image changed.
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image, "::DATA.BIN"), contents);
}

TEST_F(ImageCopyTest, ReplacingKeepsTheOldFilesBitsAndFreesItsClusters) {
    Put("::OLD.TXT", Pattern(40000, 1));
    ASSERT_TRUE(fat_images::Mtool("mattrib", image, {"+h", "::OLD.TXT"}));
    DosDiskFree before;
    DosGetDiskFree(1, &before);
    drives.write('c', "new.txt", "short now");
    ASSERT_EQ(COPYFILE("C:\\NEW.TXT", "A:\\OLD.TXT"), 0);
    EXPECT_EQ(Found("A:\\OLD.TXT").attr, DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
    DosDiskFree after;
    DosGetDiskFree(1, &after);
    // 79 clusters of the old contents go, one of the new comes.
    EXPECT_EQ(after.availableClusters, before.availableClusters + 79 - 1);
    // Onto itself, through two spellings of one name.
    EXPECT_EQ(COPYFILE("A:\\OLD.TXT", "a:\\.\\old.txt"), 6000);
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image, "::OLD.TXT"), "short now");
}

TEST_F(ImageCopyTest, MovesBetweenTheKinds) {
    drives.write('c', "going.txt", "to the image");
    Put("::COMING.TXT", "to the host");
    ASSERT_EQ(MOVEFILE("C:\\GOING.TXT", "A:\\GOING.TXT"), 0);
    ASSERT_EQ(MOVEFILE("A:\\COMING.TXT", "C:\\COMING.TXT"), 0);
    EXPECT_EQ(drives.read('c', "COMING.TXT"), "to the host");
    WORD attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\GOING.TXT", &attributes), DOSERR_FILE_NOT_FOUND);
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image, "::"), Names{"GOING.TXT"});
    EXPECT_EQ(fat_images::Mtype(image, "::GOING.TXT"), "to the image");
}

TEST_F(ImageCopyTest, WriteProtectedImageRefusesAndKeepsTheSource) {
    fat_images::LetGo();
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    drives.write('c', "stay.txt", "stays");
    EXPECT_NE(COPYFILE("C:\\STAY.TXT", "A:\\STAY.TXT"), 0);
    EXPECT_NE(MOVEFILE("C:\\STAY.TXT", "A:\\STAY.TXT"), 0);
    EXPECT_EQ(drives.read('c', "stay.txt"), "stays");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image, "::"), Names{});
}

// A long name on the image is taken on the host where the host shows it under the same DOS
// name; elsewhere the copy takes its DOS name in lower case.
TEST_F(ImageCopyTest, ALongNameOnTheImageArrivesWhereTheHostShowsItUnderTheSameName) {
    struct Case {
        const char* onImage;   // as mcopy names it
        const char* source;    // its DOS name
        const char* arrivesAs; // the host name of the copy
    };
    const Case cases[] = {
        {"::Makefile", "A:\\MAKEFILE", "Makefile"},
        {"::README.md", "A:\\README.MD", "README.md"},
        {"::plain.txt", "A:\\PLAIN.TXT", "plain.txt"},
        // Its host alias is another DOS name than the image's.
        {"::Quarterly Report 2024.xlsx", "A:\\QUARTE~1.XLS", "quarte~1.xls"},
    };
    for (const Case& c : cases)
        Put(c.onImage, c.onImage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onImage);
        std::string destination = "D:\\" + std::string(c.source + 3);
        for (char& letter : destination)
            letter = char(std::tolower(static_cast<unsigned char>(letter)));
        ASSERT_EQ(COPYFILE(c.source, destination.c_str()), 0);
        EXPECT_EQ(ReadHostFile(drives.host('d', c.arrivesAs)).value_or("<missing>"), c.onImage);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.root('d')),
                            std::filesystem::directory_iterator()),
              std::ptrdiff_t(std::size(cases)));
}

// A long name that could steer the copy out of its directory is no name at all.
TEST_F(ImageCopyTest, ALongNameWithASlashIsNotTaken) {
    Put("::Evil.txt", "evil");
    fat_images::LetGo();
    // The run's units of "Evil.txt": the v becomes a slash, the checksum still holds.
    std::string bytes = ReadHostFile(image).value_or("");
    const std::string units("E\0v\0i\0l\0", 8);
    size_t at = bytes.find(units);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '/';
    WriteHostFile(image, bytes);
    std::filesystem::create_directories(drives.host('d', "E"));
    ASSERT_EQ(COPYFILE("A:\\EVIL.TXT", "D:\\evil.txt"), 0);
    EXPECT_EQ(drives.read('d', "evil.txt"), "evil");
    EXPECT_TRUE(std::filesystem::is_empty(drives.host('d', "E")));
}

} // namespace
