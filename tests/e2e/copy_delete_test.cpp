// Copy Files and Delete Files in a real terminal with the real binary: a file selected with the
// mouse is copied to the other directory, then deleted after its question is answered Yes.
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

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

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CopyDeleteInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        ::setenv("LC_ALL", "C.UTF-8", 1);
        char pattern[] = "/tmp/quorvel-e2e-copy-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        fs::create_directories(base_ / "home/dosdevices");
        fs::create_directories(base_ / "home/drive_c/BACKUP");
        fs::create_symlink("../drive_c", base_ / "home/dosdevices/c:");
        fs::create_symlink(base_ / "data", base_ / "home/dosdevices/d:");
        WriteFile(base_ / "home/drive_c/WINDOWS/WIN.INI",
                  "[windows]\n[Quorvel]\nMain Dir=D:\\\nAlt Dir=C:\\BACKUP\n");
        WriteFile(base_ / "data/readme.txt", "read me\n");
        WriteFile(base_ / "data/other.txt", "other\n");
        ::setenv("QUORVEL_HOME", (base_ / "home").c_str(), 1);
    }
    void TearDown() override {
        if (!base_.empty())
            fs::remove_all(base_);
    }

    fs::path base_;
};

TEST_F(CopyDeleteInTmux, CopyAFileThenDeleteItAfterItsQuestion) {
    TmuxSession session({"env", "-C", (base_ / "data").string(), QUORVEL_BINARY}, 80, 24);
    ASSERT_TRUE(session.waitFor("readme.txt")) << session.capture();
    auto readme = session.find("readme.txt");
    ASSERT_TRUE(readme);
    session.click(readme->first, readme->second);
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Selected")) << session.capture();

    session.keys({"M-c"});
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Copied")) << session.capture();
    fs::path copy = FindFile(base_ / "home/drive_c/BACKUP", "readme.txt");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(ReadFile(copy), "read me\n");

    // The file is still selected: Delete asks about it, and Yes deletes it.
    session.keys({"M-d"});
    ASSERT_TRUE(session.waitFor("Are you sure you want")) << session.capture();
    session.keys({"y"});
    ASSERT_TRUE(session.waitFor("1 file(s), 8 bytes - Deleted")) << session.capture();
    EXPECT_TRUE(FindFile(base_ / "data", "readme.txt").empty());
    EXPECT_FALSE(FindFile(base_ / "data", "other.txt").empty());
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("readme.txt") == std::string::npos;
    })) << session.capture();

    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
}

} // namespace
