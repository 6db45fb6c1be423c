// Quorvel itself in a real terminal: started on temporary drives, the user goes into a directory,
// changes the mask and closes with Alt+F4; WIN.INI then holds where they were and the mask.
#include "tmux_session.h"

#include <gtest/gtest.h>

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

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        ::setenv("LC_ALL", "C.UTF-8", 1);
        char pattern[] = "/tmp/quorvel-e2e-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        // C: holds the Windows directory; D: the user's files.
        fs::create_directories(base_ / "home/dosdevices");
        fs::create_directories(base_ / "home/drive_c/WINDOWS");
        fs::create_symlink("../drive_c", base_ / "home/dosdevices/c:");
        fs::create_symlink(base_ / "data", base_ / "home/dosdevices/d:");
        WriteFile(base_ / "data/readme.txt", "read me\n");
        WriteFile(base_ / "data/docs/notes.txt", "notes\n");
        WriteFile(base_ / "data/docs/letter.doc", "letter\n");
        ::setenv("QUORVEL_HOME", (base_ / "home").c_str(), 1);
    }
    void TearDown() override {
        if (!base_.empty())
            fs::remove_all(base_);
    }

    fs::path base_;
};

TEST_F(ProgramInTmux, NavigateChangeTheMaskAndCloseWithAltF4) {
    TmuxSession session({"env", "-C", (base_ / "data").string(), QUORVEL_BINARY}, 80, 24);
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.capture();
    ASSERT_TRUE(session.waitFor("[docs]")) << session.capture();
    ASSERT_TRUE(session.waitFor("readme.txt")) << session.capture();

    // A right click on a directory opens it, as a double click does.
    auto docs = session.find("[docs]");
    ASSERT_TRUE(docs);
    std::string press = "\x1b[<2;" + std::to_string(docs->first + 2) + ";" +
                        std::to_string(docs->second + 1);
    session.bytes(press + "M");
    session.bytes(press + "m");
    ASSERT_TRUE(session.waitFor("d:\\docs")) << session.capture();
    ASSERT_TRUE(session.waitFor("letter.doc")) << session.capture();

    // Alt+K: the mask dialog; the new mask lists only the text files.
    session.keys({"M-k"});
    ASSERT_TRUE(session.waitFor("File Display Mask")) << session.capture();
    session.keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace",
                  "BSpace", "BSpace", "BSpace", "BSpace"});
    session.keys({"*", ".", "t", "x", "t", "Enter"});
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("notes.txt") != std::string::npos &&
               screen.find("letter.doc") == std::string::npos &&
               screen.find("File Display Mask") == std::string::npos;
    })) << session.capture();

    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();

    std::string ini = ReadFile(base_ / "home/drive_c/WINDOWS/WIN.INI");
    EXPECT_NE(ini.find("Main Dir=D:\\DOCS"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Alt Dir=C:\\WINDOWS"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Mask=*.txt"), std::string::npos) << ini;
}

} // namespace
