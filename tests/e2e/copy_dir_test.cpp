// Copy Dir with the real binary in a real terminal: the user picks a directory with the mouse,
// presses Alt+Y, and the whole tree, empty directories included, is in the destination under
// the same host names.
#include "host_tools.h"
#include "program_drives.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;

// The whole tree, empty directories, a leading-dot directory, mixed-case and spaced names
// included: the copy is the same tree on the host, as the host's own diff sees it.
TEST(CopyDirInTmux, TheTreeArrivesAsTheSameTreeAndTheStatusLineSaysSo) {
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed";
    ProgramDrives drives("copydir");
    fs::path data = drives.data();
    WriteFile(drives.winIni(),
              "[windows]\n[Quorvel]\nUse Saved Dirs=1\nMain Dir=D:\\WORK\nAlt Dir=D:\\BACK\n");
    for (const char* file : {"a.txt", "sub/b.txt", "sub/deep/c.txt", ".git/HEAD",
                             ".git/refs/heads/main", ".gitignore", "Makefile", "README.md",
                             "src/util.h", "src/Util Helpers.cpp"})
        WriteFile(data / "work/tree" / file, std::string(file) + "\n");
    fs::create_directories(data / "work/tree/empty");
    fs::create_directories(data / "back");
    {
        TmuxSession session(drives.command(QUORVEL_BINARY), 80, 24);
        ASSERT_TRUE(session.clickOn("[tree]", 1)) << session.capture();
        session.keys({"M-y"});
        ASSERT_TRUE(session.waitFor("Copied directory \"d:\\work\\tree\" to \"d:\\back\\tree\""))
            << session.capture();
        session.keys({"M-F4"});
        EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    }
    EXPECT_TRUE(fs::is_directory(data / "back/tree/empty"));
    EXPECT_TRUE(fs::is_regular_file(data / "back/tree/.git/HEAD"));
    EXPECT_EQ(host_tools::DiffTrees(data / "work/tree", data / "back/tree"), "");
}

} // namespace
