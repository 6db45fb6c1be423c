// Copy Dir with the real binary in a real terminal: the user picks a directory with the mouse,
// presses Alt+Y, and the whole tree, empty directories included, is in the destination.
#include "host_file.h"
#include "program_drives.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;

// Every entry below a directory, by its lower-case relative path: a file's content, or "/" for
// a directory. The drive's names need not keep their case on the host.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> entries;
    if (!fs::is_directory(root))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        entries[name] = entry.is_directory() ? "/" : ReadHostFile(entry.path()).value_or("");
    }
    return entries;
}

TEST(CopyDirInTmux, TheTreeArrivesWholeAndTheStatusLineSaysSo) {
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed";
    ProgramDrives drives("copydir");
    fs::path data = drives.data();
    WriteFile(drives.winIni(),
              "[windows]\n[Quorvel]\nUse Saved Dirs=1\nMain Dir=D:\\WORK\nAlt Dir=D:\\BACK\n");
    WriteFile(data / "work/tree/a.txt", "alpha\n");
    WriteFile(data / "work/tree/sub/b.txt", "beta\n");
    WriteFile(data / "work/tree/sub/deep/c.txt", "gamma\n");
    fs::create_directories(data / "work/tree/empty");
    fs::create_directories(data / "back");
    {
        TmuxSession session(drives.command(QUORVEL_BINARY), 80, 24);
        ASSERT_TRUE(session.waitFor("[tree]")) << session.capture();
        auto tree = session.find("[tree]");
        ASSERT_TRUE(tree);
        session.click(tree->first + 1, tree->second);
        session.keys({"M-y"});
        ASSERT_TRUE(session.waitFor("Copied directory \"d:\\work\\tree\" to \"d:\\back\\tree\""))
            << session.capture();
        session.keys({"M-F4"});
        EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    }
    auto source = Tree(data / "work/tree");
    EXPECT_EQ(source.size(), 6u);
    EXPECT_EQ(Tree(data / "back/tree"), source);
}

} // namespace
