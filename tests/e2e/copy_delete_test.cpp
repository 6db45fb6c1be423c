// Copy Files and Delete Files in a real terminal with the real binary: a file selected with the
// mouse is copied to the other directory, then deleted after its question is answered Yes.
#include "host_file.h"
#include "program_drives.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;

// The host file of that name in any case; empty when there is none.
fs::path FindFile(const fs::path& directory, const std::string& lowerName) {
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (name == lowerName)
            return entry.path();
    }
    return {};
}

class CopyDeleteInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        drives_ = std::make_unique<ProgramDrives>("copy");
        std::filesystem::create_directories(drives_->driveC() / "BACKUP");
        WriteFile(drives_->winIni(), "[windows]\n[Quorvel]\nMain Dir=D:\\\nAlt Dir=C:\\BACKUP\n");
        WriteFile(drives_->data() / "readme.txt", "read me\n");
        WriteFile(drives_->data() / "other.txt", "other\n");
    }

    std::unique_ptr<ProgramDrives> drives_;
};

TEST_F(CopyDeleteInTmux, CopyAFileThenDeleteItAfterItsQuestion) {
    TmuxSession session(drives_->command(QUORVEL_BINARY), 80, 24);
    ASSERT_TRUE(session.clickOn("readme.txt")) << session.capture();
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Selected")) << session.capture();

    session.keys({"M-c"});
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Copied")) << session.capture();
    fs::path copy = FindFile(drives_->driveC() / "BACKUP", "readme.txt");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadHostFile(copy), "read me\n");

    // The file is still selected: Delete asks about it, and Yes deletes it.
    session.keys({"M-d"});
    ASSERT_TRUE(session.waitFor("Are you sure you want")) << session.capture();
    session.keys({"y"});
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Deleted")) << session.capture();
    EXPECT_TRUE(FindFile(drives_->data(), "readme.txt").empty());
    EXPECT_FALSE(FindFile(drives_->data(), "other.txt").empty());
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("readme.txt") == std::string::npos;
    })) << session.capture();

    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
}

// A long name with spaces, copied to another drive, arrives under that very name and with its
// whole extension, so that it still opens as what it is.
TEST_F(CopyDeleteInTmux, ALongNameArrivesOnTheOtherDriveAsItWas) {
    const std::string name = "Quarterly Report 2024.xlsx";
    WriteFile(drives_->data() / name, "figures\n");
    TmuxSession session(drives_->command(QUORVEL_BINARY), 80, 24);
    ASSERT_TRUE(session.clickOn("quar~")) << session.capture();
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Selected")) << session.capture();
    session.keys({"M-c"});
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Copied")) << session.capture();
    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    std::vector<std::string> arrived;
    for (const fs::directory_entry& entry : fs::directory_iterator(drives_->driveC() / "BACKUP"))
        arrived.push_back(entry.path().filename().string());
    EXPECT_EQ(arrived, std::vector<std::string>{name});
    EXPECT_EQ(ReadHostFile(drives_->driveC() / "BACKUP" / name), "figures\n");
}

} // namespace
