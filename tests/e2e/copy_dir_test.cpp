// Copy Dir with the real binary in a real terminal: the user picks a directory with the mouse,
// presses Alt+Y, and the whole tree, empty directories included, is in the destination.
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
        entries[name] = entry.is_directory() ? "/" : ReadFile(entry.path());
    }
    return entries;
}

TEST(CopyDirInTmux, TheTreeArrivesWholeAndTheStatusLineSaysSo) {
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    char pattern[] = "/tmp/quorvel-e2e-copydir-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fs::path base = pattern;
    fs::create_directories(base / "home/dosdevices");
    fs::create_symlink("../drive_c", base / "home/dosdevices/c:");
    fs::create_symlink(base / "data", base / "home/dosdevices/d:");
    WriteFile(base / "home/drive_c/WINDOWS/WIN.INI",
              "[windows]\n[Quorvel]\nUse Saved Dirs=1\nMain Dir=D:\\WORK\nAlt Dir=D:\\BACK\n");
    WriteFile(base / "data/work/tree/a.txt", "alpha\n");
    WriteFile(base / "data/work/tree/sub/b.txt", "beta\n");
    WriteFile(base / "data/work/tree/sub/deep/c.txt", "gamma\n");
    fs::create_directories(base / "data/work/tree/empty");
    fs::create_directories(base / "data/back");
    ::setenv("QUORVEL_HOME", (base / "home").c_str(), 1);
    {
        TmuxSession session({"env", "-C", (base / "data").string(), QUORVEL_BINARY}, 80, 24);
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
    auto source = Tree(base / "data/work/tree");
    EXPECT_EQ(source.size(), 6u);
    EXPECT_EQ(Tree(base / "data/back/tree"), source);
    fs::remove_all(base);
}

} // namespace
