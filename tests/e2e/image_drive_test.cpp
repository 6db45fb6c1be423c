// The real binary in a real terminal with a 1.44M FAT image mapped as A:: a file and a small
// tree copied onto it, and the drive information naming the floppy. Once the program has ended,
// fsck.fat finds the image clean and mtools read back what it wrote.
#include "fat_images.h"
#include "program_drives.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;
using Names = std::vector<std::string>;

TEST(ImageDriveInTmux, CopyFilesAndCopyDirOntoAFloppyImageThatTheDriveInformationNames) {
    std::string missing;
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed";
    if (!fat_images::ToolsAvailable(&missing))
        GTEST_SKIP() << missing;
    ProgramDrives drives("image");
    fs::path image = drives.base() / "floppy.img";
    ASSERT_TRUE(fat_images::MakeFloppy(image, 1440));
    fs::create_symlink(image, drives.base() / "home/dosdevices/a:");
    WriteFile(drives.winIni(), "[windows]\n[Quorvel]\nMain Dir=D:\\\nAlt Dir=A:\\\n");
    WriteFile(drives.data() / "readme.txt", "read me\n");
    WriteFile(drives.data() / "tree/one.txt", "one\n");
    WriteFile(drives.data() / "tree/sub/two.txt", "two\n");

    {
        TmuxSession session(drives.command(QUORVEL_BINARY), 80, 24);
        ASSERT_TRUE(session.clickOn("readme.txt")) << session.capture();
        ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Selected")) << session.capture();
        session.keys({"M-c"});
        ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Copied")) << session.capture();

        ASSERT_TRUE(session.clickOn("[tree]")) << session.capture();
        session.keys({"M-y"});
        ASSERT_TRUE(session.waitFor("Copied directory")) << session.capture();

        session.keys({"M-v"});
        ASSERT_TRUE(session.waitFor("1.44Mb floppy")) << session.capture();
        EXPECT_NE(session.capture().find("1423"), std::string::npos) << session.capture();
        session.keys({"Enter"});
        ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
            return screen.find("1.44Mb floppy") == std::string::npos;
        })) << session.capture();
        session.keys({"M-F4"});
        EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    }

    std::string report;
    EXPECT_TRUE(fat_images::FsckClean(image, &report)) << report;
    EXPECT_EQ(fat_images::MdirNames(image, "::"), (Names{"README.TXT", "TREE"}));
    EXPECT_EQ(fat_images::Mtype(image, "::README.TXT"), "read me\n");
    EXPECT_EQ(fat_images::Mtype(image, "::TREE/ONE.TXT"), "one\n");
    EXPECT_EQ(fat_images::Mtype(image, "::TREE/SUB/TWO.TXT"), "two\n");
}

} // namespace
