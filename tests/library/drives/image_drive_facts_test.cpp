// The library's drive functions on FAT images mapped as A:: GETMEDIATYPE of each floppy size
// and of a partitioned hard disk, and the volume label made, renamed and removed on the image
// itself, which mlabel and fsck.fat then read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "msdos.h"
#include "qorvutls.h"
#include "support/fat_images.h"
#include "support/mapped_images.h"
#include "support/temp_drives.h"

namespace {

class ImageDriveFactsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string missing;
        if (!fat_images::ToolsAvailable(&missing))
            GTEST_SKIP() << missing;
    }
    // What mlabel says of the image's label, once the platform lets go of it.
    std::string ToolsLabel(const std::string& image) {
        fat_images::LetGo();
        std::string output;
        EXPECT_TRUE(fat_images::Mtool("mlabel", image, {"-s", "::"}, &output));
        std::string report;
        EXPECT_TRUE(fat_images::FsckClean(image, &report)) << report;
        return output;
    }
    std::string Label(char drive) {
        char label[12] = "?";
        return GETDISKLABEL(label, drive);
    }
    TempDrives drives;
};

TEST_F(ImageDriveFactsTest, MediaTypeOfEachImage) {
    struct Case {
        int kilobytes; // 0: a 20 MB hard disk
        uint8_t type;
        uint64_t totalKilobytes; // as the drive information shows it
    };
    for (const Case& c : {Case{360, 0, 354}, Case{720, 1, 713}, Case{1200, 2, 1185},
                          Case{1440, 3, 1423}, Case{0, 5, 0}}) {
        SCOPED_TRACE(c.kilobytes);
        std::string image = c.kilobytes ? fat_images::MapFloppy(drives, 'A', c.kilobytes)
                                        : fat_images::MapHardDisk(drives, 'A', 20);
        ASSERT_FALSE(image.empty());
        char other = '?';
        EXPECT_EQ(GETMEDIATYPE('a', &other), c.type);
        EXPECT_EQ(other, 'a');
        DosDiskFree free;
        ASSERT_NE(DosGetDiskFree(1, &free), 0xFFFF);
        uint64_t total = uint64_t(free.sectorsPerCluster) * free.bytesPerSector * free.totalClusters;
        if (c.totalKilobytes)
            EXPECT_EQ(total / 1024, c.totalKilobytes);
        else
            EXPECT_GT(total, uint64_t(18) << 20);
        EXPECT_EQ(free.availableClusters, free.totalClusters);
        fat_images::LetGo();
    }
}

TEST_F(ImageDriveFactsTest, LabelMadeRenamedAndRemovedOnTheImage) {
    std::string image = fat_images::MapFloppy(drives, 'A');
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(Label('A'), "");
    ASSERT_EQ(SETDISKLABEL('a', "systemdisk1"), 0);
    EXPECT_EQ(Label('a'), "SYSTEMDISK1");
    // The default drive and its directory are as they were.
    EXPECT_EQ(DosGetDefaultDrive(), 2);
    EXPECT_NE(ToolsLabel(image).find("SYSTEMDISK1"), std::string::npos);

    ASSERT_EQ(SETDISKLABEL('A', "OTHER"), 0);
    EXPECT_EQ(Label('A'), "OTHER");
    EXPECT_NE(ToolsLabel(image).find("OTHER"), std::string::npos);

    EXPECT_EQ(SETDISKLABEL('A', "WITH.DOT"), 65);
    ASSERT_EQ(SETDISKLABEL('A', ""), 0);
    EXPECT_EQ(Label('A'), "");
    EXPECT_NE(ToolsLabel(image).find("has no label"), std::string::npos);
    EXPECT_EQ(SETDISKLABEL('A', ""), 0);
}

TEST_F(ImageDriveFactsTest, LabelOfAWriteProtectedImage) {
    std::string image = fat_images::MapFloppy(drives, 'A');
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(fat_images::Mtool("mlabel", image, {"::KEPT"}));
    fat_images::LetGo();
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    EXPECT_EQ(Label('A'), "KEPT");
    EXPECT_EQ(SETDISKLABEL('A', "CHANGED"), 5);
    EXPECT_EQ(SETDISKLABEL('A', ""), 5);
    EXPECT_EQ(Label('A'), "KEPT");
    ASSERT_TRUE(fat_images::Mtool("mlabel", image, {"-c", "::"}));
    fat_images::LetGo();
    EXPECT_EQ(SETDISKLABEL('A', "NEW"), DOSERR_WRITE_PROTECTED);
    EXPECT_EQ(Label('A'), "");
}

} // namespace
