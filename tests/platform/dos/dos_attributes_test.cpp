// Attributes on real temporary drives: the owner's write bit and the extended attribute.
#include "dos/dos_aliases.h"
#include "dos/entry_info.h"
#include "dos_test_util.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

std::string XattrOf(const std::string& path) {
    char value[64];
    ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    return length < 0 ? "<none>" : std::string(value, size_t(length));
}

// The word starts as 0xCCCC, so a call that reports success without filling it in fails the
// caller's comparison. A failed call is reported here, but the test goes on.
WORD AttributesOf(const char* path) {
    WORD attributes = 0xCCCC;
    EXPECT_EQ(DosGetAttributes(path, &attributes), 0) << path;
    return attributes;
}

} // namespace

TEST(DosGetAttributes, FromTheWriteBitTheExtendedAttributeAndTheName) {
    TempDrives drives;
    drives.write('c', "plain.txt", "x");
    drives.write('c', "ro.txt", "x");
    ASSERT_EQ(chmod(drives.host('c', "ro.txt").c_str(), 0444), 0);
    drives.write('c', "tagged.txt", "x");
    // The length 3 stores the text alone, without its terminating NUL.
    ASSERT_EQ(setxattr(drives.host('c', "tagged.txt").c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    drives.write('c', ".hidden", "x");
    ASSERT_EQ(mkdir(drives.host('c', "dir").c_str(), 0755), 0);
    // The host name begins with a dot and so has no 8.3 name of its own; the file is reached
    // through its level 0 alias.
    std::string dotAlias = "C:\\" + dos::FcbText(dos::AliasName(".hidden", 0));

    EXPECT_EQ(AttributesOf("C:\\PLAIN.TXT"), 0x20) << "no record: archive";
    EXPECT_EQ(AttributesOf("C:\\RO.TXT"), 0x21);
    EXPECT_EQ(AttributesOf("C:\\TAGGED.TXT"), 0x06) << "the record replaces the default";
    // 0x22 is the default archive bit 0x20 plus hidden 0x02, which comes from the leading dot as
    // no record was written.
    EXPECT_EQ(AttributesOf(dotAlias.c_str()), 0x22);
    EXPECT_EQ(AttributesOf("C:\\DIR"), 0x10);
    EXPECT_EQ(AttributesOf("C:\\"), 0x10);
}

// Text is read as hexadecimal or decimal: "34" gives 0x22. Values with NULs inside are built with
// an explicit length, since a plain literal would end at the first one.
TEST(ParseDosAttrib, ReadsTheCommonForms) {
    struct Case {
        std::string value;
        bool parsed;
        BYTE bits;
    } cases[] = {
        {"0x22", true, 0x22},
        {std::string("0x20\0", 5), true, 0x20},
        {"0x27", true, 0x26}, // read-only comes from the write bit, never from here
        {"34", true, 0x22},
        {"0X4", true, 0x04},
        {"", false, 0},
        {"junk", false, 0},
        {std::string("\x03\x00\x03\x00\x0f\x00\x00\x00\x22\x00\x00\x00", 12), true, 0x22},
        {std::string("\x01\x00\x01\x00\x24\x00\x00\x00", 8), true, 0x24},
    };
    for (const Case& c : cases) {
        BYTE bits = 0xCC;
        EXPECT_EQ(dos::ParseDosAttrib(c.value.data(), c.value.size(), &bits), c.parsed) << c.value;
        // After a refused value the content of bits is left open, so it is compared only on
        // success.
        if (c.parsed) {
            EXPECT_EQ(bits, c.bits) << c.value;
        }
    }
}

TEST(DosSetAttributes, KeepsEachBitWhereItBelongs) {
    TempDrives drives;
    drives.write('c', "file.txt", "x");
    std::string host = drives.host('c', "file.txt");

    EXPECT_EQ(DosSetAttributes("C:\\FILE.TXT", 0x20), 0);
    EXPECT_EQ(XattrOf(host), "<none>") << "nothing to record when the default holds";
    // 0x23 is archive 0x20, hidden 0x02 and read-only 0x01. The record holds all three, yet on
    // reading the last is taken from the write bit.
    EXPECT_EQ(DosSetAttributes("C:\\FILE.TXT", 0x23), 0);
    EXPECT_EQ(XattrOf(host), "0x23");
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only takes the write bits";
    EXPECT_EQ(AttributesOf("C:\\FILE.TXT"), 0x23);
    EXPECT_EQ(DosDeleteFile("C:\\FILE.TXT"), 5);

    // The archive bit flips and comes back on a read-only file, as a same-file test does it.
    EXPECT_EQ(DosSetAttributes("C:\\FILE.TXT", 0x03), 0);
    EXPECT_EQ(AttributesOf("C:\\FILE.TXT"), 0x03);
    // Zero differs from the default 0x20, so it needs a record of its own: without "0x0" the file
    // would read back as archive.
    EXPECT_EQ(DosSetAttributes("C:\\FILE.TXT", 0x00), 0);
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(AttributesOf("C:\\FILE.TXT"), 0x00);
    EXPECT_EQ(XattrOf(host), "0x0");

    // A directory keeps its bit; hidden goes to the record.
    ASSERT_EQ(DosMakeDirectory("C:\\DIR"), 0);
    EXPECT_EQ(DosSetAttributes("C:\\DIR", 0x12), 0);
    EXPECT_EQ(AttributesOf("C:\\DIR"), 0x12);
    EXPECT_EQ(DosSetAttributes("C:\\DIR", 0x02), 0) << "the directory bit may be left out";
}

TEST(DosSetAttributes, LinksToDirectoriesHaveNoBitsToChange) {
    TempDrives drives;
    ASSERT_EQ(mkdir(drives.host('c', "real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real", drives.host('c', "link").c_str()), 0);
    EXPECT_EQ(DosSetAttributes("C:\\LINK", 0x20), 0) << "no change asked";
    EXPECT_EQ(DosSetAttributes("C:\\LINK", 0x21), 5);
    struct stat st;
    ASSERT_EQ(stat(drives.host('c', "real").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "the target is untouched";
}

TEST(DosSetAttributes, AFilesystemWithoutExtendedAttributesRefuses) {
    TempDrives drives;
    // Declared after drives and so destroyed before it, while the temporary directory still
    // exists.
    ScopedMount ram(drives.host('c', "ram"), "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << "mounting a ramfs needs root";
    drives.write('c', "ram/file.txt", "x");
    EXPECT_EQ(DosSetAttributes("C:\\RAM\\FILE.TXT", 0x22), 5) << "hidden cannot be kept here";
    // The refused call has changed nothing: the file still shows the default.
    EXPECT_EQ(AttributesOf("C:\\RAM\\FILE.TXT"), 0x20);
    // 0x21 is the default plus read-only, which the write bit alone can carry.
    EXPECT_EQ(DosSetAttributes("C:\\RAM\\FILE.TXT", 0x21), 0) << "read-only needs no record";
    EXPECT_EQ(AttributesOf("C:\\RAM\\FILE.TXT"), 0x21);
    WORD handle;
    EXPECT_EQ(DosCreateFile("C:\\RAM\\HID.TXT", 0x02, &handle), 5);
    // Only the directory bit is checked; the others are left open.
    EXPECT_EQ(AttributesOf("C:\\RAM") & 0x10, 0x10);
    WORD missing;
    EXPECT_EQ(DosGetAttributes("C:\\RAM\\HID.TXT", &missing), 2)
        << "a refused create leaves nothing";
}
