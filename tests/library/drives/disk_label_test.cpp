// GETDISKLABEL and SETDISKLABEL on a real temporary drive: create, rename and remove, the
// 11-character label through its 8.3 form, and what each call leaves current.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "msdos.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

std::string Label(char drive) {
    char label[16];
    std::memset(label, 0xCC, sizeof label);
    GETDISKLABEL(label, drive);
    EXPECT_LT(std::strlen(label), 12u);
    return label;
}

TEST(DiskLabelTest, CreateRenameAndRemove) {
    TempDrives drives;
    struct Step {
        char drive;
        const char* label;
        int16_t result;
        const char* after;
    };
    const Step steps[] = {
        {'d', "", 0, ""},                          // nothing to remove
        {'d', "systemdisk1", 0, "SYSTEMDISK1"},    // 11 characters, lower case stored upper
        {'D', "Data", 0, "DATA"},                  // rename
        {'d', "NO*NAME", 5, "DATA"},               // a rename that DOS refuses
        {'d', "TOOLONGLABEL12", 0, "TOOLONGLABE"}, // only 11 characters count
        {'d', "a.b", 65, "TOOLONGLABE"},           // a dot is refused before anything
        {'d', "", 0, ""},                          // remove
        {'d', "", 0, ""},
        {'d', "12345678", 0, "12345678"}, // exactly 8: no extension part
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, s.drive) + " \"" + s.label + "\"");
        EXPECT_EQ(s.result, SETDISKLABEL(s.drive, s.label));
        EXPECT_EQ(s.after, Label('d'));
        EXPECT_EQ(s.after, Label('D'));
    }
    EXPECT_EQ("", Label('c'));
}

TEST(DiskLabelTest, TheLabelIsFoundAsAnEightThreeName) {
    TempDrives drives;
    ASSERT_EQ(0, SETDISKLABEL('c', "SYSTEMDISK1"));
    DosFindRecord record;
    DosSetTransferArea(&record);
    ASSERT_EQ(0, DosFindFirst("C:\\*.*", DOS_ATTR_VOLUME));
    EXPECT_STREQ("SYSTEMDI.SK1", record.name);
    EXPECT_EQ(DOS_ATTR_VOLUME, record.attr & DOS_ATTR_VOLUME);
}

TEST(DiskLabelTest, AnInvalidDriveIs15) {
    TempDrives drives;
    EXPECT_EQ(15, SETDISKLABEL('q', "NAME"));
    EXPECT_EQ("", Label('q'));
}

TEST(DiskLabelTest, TheDefaultDriveAndDirectoryAreRestored) {
    TempDrives drives;
    drives.write('c', "work/x", "");
    drives.write('d', "deep/y", "");
    ASSERT_EQ(0, DosChangeDirectory("D:\\DEEP"));
    ASSERT_EQ(0, DosChangeDirectory("C:\\WORK"));
    ASSERT_EQ(2, DosGetDefaultDrive());
    EXPECT_EQ(0, SETDISKLABEL('d', "OTHER"));
    EXPECT_EQ(2, DosGetDefaultDrive());
    char directory[64];
    ASSERT_EQ(0, DosGetCurrentDirectory(3, directory));
    EXPECT_STREQ("WORK", directory);
    // The labelled drive is left at its root.
    ASSERT_EQ(0, DosGetCurrentDirectory(4, directory));
    EXPECT_STREQ("", directory);
}

} // namespace
