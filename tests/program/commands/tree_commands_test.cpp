// Copy Dir and Delete Dir through the whole program on temporary drives c: and d:, with real
// trees, a scripted user who answers the questions and clicks Cancel, and the status line.
#include "app_state.h"
#include "child_process.h"
#include "gone_directories.h"
#include "host_file.h"
#include "host_tools.h"
#include "host_tree.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "scripted_steps.h"

#include "msdos.h"
#include "user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// -1 nothing there, else the DOS attributes of what is there.
int Attributes(const std::string& dosPath) {
    WORD attributes = 0;
    return DosGetAttributes(dosPath.c_str(), &attributes) == 0 ? int(attributes) : -1;
}

bool IsDir(const std::string& dosPath) {
    int a = Attributes(dosPath);
    return a >= 0 && (a & 0x10) != 0;
}

std::string Content(const std::string& dosPath) {
    std::string content;
    WORD handle = 0;
    if (DosOpenFile(dosPath.c_str(), 0, &handle) != 0)
        return "<missing>";
    char buffer[512];
    WORD done = 0;
    while (DosReadFile(handle, buffer, sizeof buffer, &done) == 0 && done > 0)
        content.append(buffer, done);
    DosCloseFile(handle);
    return content;
}

bool Idle() {
    return CommandBusy == 0 && IsWindowEnabled(MainWindow) && GetActiveWindow() == MainWindow;
}

bool Walking() {
    return CommandBusy != 0 && IsWindowVisible(StatusBox);
}

// A message box is open: active, and neither the main window nor the progress box.
bool BoxOpen() {
    HWND active = GetActiveWindow();
    return active && active != MainWindow && active != StatusBox;
}

std::string Caption(HWND window) {
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

// What a message box showed, and who owned it.
struct Box {
    bool open = false;
    std::string caption;
    bool ownedByMain = false;
    bool ownedByProgress = false;
    bool showsText = false;
};

// The script is a chain of steps, each played once the program is in the state that it waits
// for: a walk lets the user in at every entry, so a fixed script would act too early.
class TreeCommandsTest : public ::testing::Test {
  protected:
    explicit TreeCommandsTest(const std::string& altDir = "D:\\BACK")
        : h_("[windows]\n[Quorvel]\nUse Saved Dirs=1\nMain Dir=C:\\WORK\nAlt Dir=" + altDir +
             "\n") {
        h_.dir("C:\\WORK");
        h_.dir("D:\\BACK");
        h_.enter("C:\\WORK");
    }

    // Three levels, empty directories at two of them, and marked files at each.
    void MakeTree() {
        h_.file("C:\\WORK\\TREE\\A.TXT", "alpha");
        h_.file("C:\\WORK\\TREE\\HID.TXT", "hidden");
        h_.attributes("C:\\WORK\\TREE\\HID.TXT", 0x22);
        h_.file("C:\\WORK\\TREE\\SUB\\SYS.TXT", "system");
        h_.attributes("C:\\WORK\\TREE\\SUB\\SYS.TXT", 0x24);
        h_.file("C:\\WORK\\TREE\\SUB\\DEEP\\RO.TXT", "read-only");
        h_.attributes("C:\\WORK\\TREE\\SUB\\DEEP\\RO.TXT", 0x21);
        h_.dir("C:\\WORK\\TREE\\EMPTY");
        h_.dir("C:\\WORK\\TREE\\SUB\\VOID");
    }

    void When(std::function<bool()> ready, std::function<void()> act) {
        steps_.when(std::move(ready), std::move(act));
    }
    void Run() {
        steps_.play(h_.user(), [this] { h_.closeWithAltF4(); });
        EXPECT_EQ(h_.run(), 0);
    }

    // The user picks an item of the directory list and presses the command's Alt key.
    void Start(char key, const char* item = "[tree]") {
        When(Idle, [this, key, item] {
            SendDlgItemMessage(MainWindow, IDC_DIRLIST, LB_SELECTSTRING, WPARAM(-1), LPARAM(item));
            h_.user().alt(key);
        });
    }
    // Looks at the next message box, then answers it with `keys` (Enter: the default button).
    void Answer(Box& box, const std::string& text, const char* keys = "\n") {
        When(BoxOpen, [this, &box, text, keys] {
            HWND window = GetActiveWindow();
            box.open = true;
            box.caption = Caption(window);
            box.ownedByMain = GetParent(window) == MainWindow;
            box.ownedByProgress = GetParent(window) == StatusBox;
            box.showsText = h_.user().shows(text);
            h_.user().type(keys);
        });
    }
    // The code whose text the next message box shows, then Enter closes it.
    void ErrorShown(int16_t& code) {
        When(BoxOpen, [this, &code] {
            code = ErrorCode;
            h_.user().type("\n");
        });
    }
    void Click(const char* text) {
        When(BoxOpen, [this, text] { h_.user().clickText(text); });
    }
    void CancelWalk() {
        When(Walking, [this] { h_.user().clickText("Cancel"); });
    }
    // The status line once the command is over.
    void Status(std::string& into) {
        When(Idle, [&into] { into = ProgramHarness::text(IDC_STATUS); });
    }

    ProgramHarness h_;
    ScriptedSteps steps_;
    std::string status_ = "<not read>";
};

TEST_F(TreeCommandsTest, CopiesAThreeLevelTreeWithEmptyDirectoriesAndMarkedFiles) {
    MakeTree();
    Start('y');
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Copied directory \"c:\\work\\tree\" to \"d:\\back\\tree\"");
    for (const char* dir : {"", "\\SUB", "\\SUB\\DEEP", "\\EMPTY", "\\SUB\\VOID"})
        EXPECT_TRUE(IsDir(std::string("D:\\BACK\\TREE") + dir)) << dir;
    struct {
        const char* name;
        const char* content;
    } files[] = {{"A.TXT", "alpha"},
                 {"HID.TXT", "hidden"},
                 {"SUB\\SYS.TXT", "system"},
                 {"SUB\\DEEP\\RO.TXT", "read-only"}};
    for (const auto& f : files) {
        std::string copy = std::string("D:\\BACK\\TREE\\") + f.name;
        EXPECT_EQ(Content(copy), f.content) << f.name;
        EXPECT_EQ(Attributes(copy) & 0x07, 0) << f.name << ": the copy is an ordinary file";
    }
    EXPECT_EQ(Attributes("C:\\WORK\\TREE\\SUB\\DEEP\\RO.TXT") & 0x01, 0x01);
}

// Every entry below a DOS directory by its DOS path from there, as the program walks it.
std::vector<std::string> DosTree(const std::string& dosDir, const std::string& below = "") {
    std::vector<std::string> entries;
    std::vector<std::pair<std::string, BYTE>> found;
    DosFindRecord record;
    DosFindRecord* previous = DosGetTransferArea();
    DosSetTransferArea(&record);
    for (int16_t error = DosFindFirst((dosDir + "\\*.*").c_str(), 0x37); error == 0;
         error = DosFindNext())
        if (std::string(record.name) != "." && std::string(record.name) != "..")
            found.emplace_back(record.name, record.attr);
    DosSetTransferArea(previous);
    for (const auto& [name, attr] : found) {
        entries.push_back(below + name);
        if (attr & 0x10)
            for (const std::string& inner : DosTree(dosDir + "\\" + name, below + name + "\\"))
                entries.push_back(inner);
    }
    return entries;
}

// A source tree as people keep one: the copy holds the very same host names (a leading dot,
// long and spaced names, mixed and lower case, several dots), contents and exact times, so that
// the host's own diff finds nothing; and the program sees the same 8.3 names in both.
TEST_F(TreeCommandsTest, ACopiedSourceTreeIsTheSameTreeOnTheHost) {
    const std::string source = h_.drives().host('c', "WORK/project");
    for (const char* file : {".git/HEAD", ".git/config", ".git/refs/heads/main",
                             ".git/objects/3f/a2b1c0d9e8f7a6b5c4d3e2f1a0b9c8d7e6f5a4b3", ".gitignore",
                             "Makefile", "README.md", "src/util.h", "src/Util Helpers.cpp",
                             "src/main.c", "docs/Quarterly Report 2024.xlsx", "dist/app.tar.gz"})
        h_.drives().write('c', std::string("WORK/project/") + file, file);
    std::filesystem::create_directories(source + "/build");
    const timespec exact[2] = {{1700000001, 123456789}, {1700000001, 123456789}};
    utimensat(AT_FDCWD, (source + "/src/util.h").c_str(), exact, 0);
    Start('y', "[project]");
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Copied directory \"c:\\work\\project\" to \"d:\\back\\project\"");
    const std::string copy = h_.drives().host('d', "BACK/project");
    EXPECT_EQ(host_tools::DiffTrees(source, copy), "");
    EXPECT_EQ(DosTree("D:\\BACK\\PROJECT"), DosTree("C:\\WORK\\PROJECT"));
    struct stat st;
    ASSERT_EQ(stat((copy + "/src/util.h").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, exact[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, exact[1].tv_nsec);
}

TEST_F(TreeCommandsTest, DeletesAThreeLevelTreeWithHiddenAndSystemFilesAfterOk) {
    MakeTree();
    h_.attributes("C:\\WORK\\TREE\\SUB\\DEEP\\RO.TXT", 0x20);
    Box question;
    std::vector<std::string> listed;
    Start('e');
    Answer(question, "This will delete all files and subdirectories.", "");
    Click("OK");
    Status(status_);
    When(Idle, [&] { listed = ProgramHarness::items(IDC_DIRLIST); });
    Run();
    EXPECT_TRUE(question.showsText);
    EXPECT_EQ(question.caption, "tree");
    EXPECT_EQ(status_, "Deleted directory \"c:\\work\\tree\"");
    EXPECT_EQ(Attributes("C:\\WORK\\TREE"), -1);
    EXPECT_TRUE(IsDir("C:\\WORK"));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "[tree]"), 0);
}

TEST_F(TreeCommandsTest, DeletesATreeHoldingCaseTwinsInOneRun) {
    // Files and directories whose names differ only in case, at two levels: every one is
    // reached by the alias it was listed under, however many of its twins went before it.
    for (const char* host : {"tree/Case.txt", "tree/CASE.TXT", "tree/case.txt", "tree/Dir/a.txt",
                             "tree/DIR/b.txt", "tree/Dir/Twin", "tree/Dir/TWIN", "tree/plain.txt"})
        h_.drives().write('c', std::string("WORK/") + host, host);
    Start('e');
    Click("OK");
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Deleted directory \"c:\\work\\tree\"");
    EXPECT_NE(access(h_.drives().host('c', "WORK/tree").c_str(), F_OK), 0);
    EXPECT_TRUE(IsDir("C:\\WORK"));
}

TEST_F(TreeCommandsTest, DeleteAnsweredWithEnterOrCancelDeletesNothing) {
    MakeTree();
    Box enter;
    Start('e');
    Answer(enter, "Are you sure you want to do this?");
    Start('e');
    Click("Cancel");
    Status(status_);
    Run();
    EXPECT_TRUE(enter.showsText);
    EXPECT_EQ(status_, "");
    EXPECT_EQ(Content("C:\\WORK\\TREE\\SUB\\DEEP\\RO.TXT"), "read-only");
    EXPECT_TRUE(IsDir("C:\\WORK\\TREE\\SUB\\VOID"));
}

TEST_F(TreeCommandsTest, AReadOnlyFileStopsTheDeleteWithItsNameAndTheRestStays) {
    h_.file("C:\\WORK\\TREE\\SUB\\RO.TXT", "keep");
    h_.attributes("C:\\WORK\\TREE\\SUB\\RO.TXT", 0x21);
    Box denied;
    Start('e');
    Click("OK");
    Answer(denied, "File or directory access denied");
    Status(status_);
    Run();
    EXPECT_TRUE(denied.showsText);
    EXPECT_EQ(denied.caption, "ro.txt");
    EXPECT_TRUE(denied.ownedByMain);
    EXPECT_EQ(status_, "");
    EXPECT_EQ(Content("C:\\WORK\\TREE\\SUB\\RO.TXT"), "keep");
}

TEST_F(TreeCommandsTest, AnExistingDestinationDirectoryIsAskedAbout) {
    struct Case {
        const char* keys; // the answer
        bool replaced;
    } cases[] = {{"y", true}, {"n", false}, {"\n", false}};
    for (const Case& c : cases) {
        h_.file("C:\\WORK\\TREE\\A.TXT", "new");
        h_.file("D:\\BACK\\TREE\\A.TXT", "old");
        h_.file("D:\\BACK\\TREE\\OTHER.TXT", "other");
        Box question;
        Start('y');
        Answer(question, "Do you want to replace it?", c.keys);
        Status(status_);
        Run();
        EXPECT_TRUE(question.showsText) << c.keys;
        EXPECT_EQ(question.caption, "d:\\back\\tree") << c.keys;
        EXPECT_TRUE(question.ownedByMain) << c.keys;
        EXPECT_EQ(Content("D:\\BACK\\TREE\\A.TXT"), c.replaced ? "new" : "old") << c.keys;
        EXPECT_EQ(Content("D:\\BACK\\TREE\\OTHER.TXT"), "other") << c.keys;
        EXPECT_EQ(status_,
                  c.replaced ? "Copied directory \"c:\\work\\tree\" to \"d:\\back\\tree\"" : "")
            << c.keys;
    }
}

TEST_F(TreeCommandsTest, WithItsQuestionSwitchedOffEachCommandGoesOnUnasked) {
    struct Case {
        const char* setting;
        char key;
        const char* status;
        const char* file; // afterwards
        const char* content;
    } cases[] = {
        {"Confirm Dir Replace=0", 'y', "Copied directory \"c:\\work\\tree\" to \"d:\\back\\tree\"",
         "D:\\BACK\\TREE\\A.TXT", "new"},
        {"Confirm Dir Delete=0", 'e', "Deleted directory \"c:\\work\\tree\"",
         "C:\\WORK\\TREE\\A.TXT", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        h_.setWinIni(std::string("[windows]\n[Quorvel]\nUse Saved Dirs=1\nMain Dir=C:\\WORK\n"
                                 "Alt Dir=D:\\BACK\n") +
                     c.setting + "\n");
        h_.file("C:\\WORK\\TREE\\A.TXT", "new");
        h_.file("D:\\BACK\\TREE\\A.TXT", "old");
        // A question would keep the program from becoming idle again.
        Start(c.key);
        Status(status_);
        Run();
        EXPECT_EQ(status_, c.status);
        EXPECT_EQ(Content(c.file), c.content);
    }
}

TEST_F(TreeCommandsTest, AFileOfTheNameIsAskedAboutAndThenReported) {
    h_.file("C:\\WORK\\TREE\\A.TXT", "new");
    h_.file("D:\\BACK\\TREE", "a file");
    Box question, failure;
    Start('y');
    Answer(question, "Directory already exists.", "y");
    Answer(failure, "");
    Status(status_);
    Run();
    EXPECT_TRUE(question.showsText);
    EXPECT_TRUE(failure.open);
    EXPECT_EQ(failure.caption, "a.txt");
    EXPECT_TRUE(failure.ownedByProgress);
    EXPECT_EQ(status_, "");
    EXPECT_EQ(Content("D:\\BACK\\TREE"), "a file");
}

TEST_F(TreeCommandsTest, CancelStopsEachWalkAndWhatIsDoneStays) {
    constexpr int Files = 200;
    for (int i = 0; i < Files; i++)
        h_.file("C:\\WORK\\TREE\\F" + std::to_string(i) + ".TXT", "x");
    auto count = [](const std::string& dir) {
        int n = 0;
        for (int i = 0; i < Files; i++)
            n += Attributes(dir + "\\F" + std::to_string(i) + ".TXT") >= 0;
        return n;
    };
    int copied = -1, left = -1;
    std::string copyStatus, deleteStatus;
    Start('y');
    CancelWalk();
    Status(copyStatus);
    When(Idle, [&] { copied = count("D:\\BACK\\TREE"); });
    Start('e');
    Click("OK");
    CancelWalk();
    Status(deleteStatus);
    When(Idle, [&] { left = count("C:\\WORK\\TREE"); });
    Run();
    EXPECT_TRUE(IsDir("D:\\BACK\\TREE"));
    EXPECT_LT(copied, Files);
    EXPECT_EQ(copyStatus, "");
    EXPECT_GT(left, 0);
    EXPECT_TRUE(IsDir("C:\\WORK\\TREE"));
    EXPECT_EQ(deleteStatus, "");
    EXPECT_EQ(h_.lastUser().missedClicks().size(), 0u);
}

TEST_F(TreeCommandsTest, ALinkToADirectoryGoesAndItsTargetStaysWhole) {
    h_.file("C:\\KEEP\\SAFE.TXT", "safe");
    h_.dir("C:\\KEEP\\INNER");
    h_.file("C:\\WORK\\TREE\\A.TXT", "a");
    ASSERT_EQ(symlink(h_.drives().host('c', "KEEP").c_str(),
                      h_.drives().host('c', "WORK/TREE/LINK").c_str()),
              0);
    Start('e');
    Click("OK");
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Deleted directory \"c:\\work\\tree\"");
    EXPECT_EQ(Attributes("C:\\WORK\\TREE"), -1);
    EXPECT_EQ(Content("C:\\KEEP\\SAFE.TXT"), "safe");
    EXPECT_TRUE(IsDir("C:\\KEEP\\INNER"));
}

// Another program takes the tree away while Delete Dir or Copy Dir walks it: the walk stops with
// the error box, and nothing outside what it walked is touched, neither the source's own files
// (which hold the same names) nor a tree put under the walked one's name.
TEST_F(TreeCommandsTest, ATreeThatGoesWhileItIsWalkedStopsTheWalkAndNothingElseIsTouched) {
    namespace fs = std::filesystem;
    constexpr int Files = 60;
    std::map<std::string, std::string> planted;
    for (int i = 0; i < Files; i++)
        planted["F" + std::to_string(i) + ".TXT"] = "never walked";
    planted["SUB/S.TXT"] = "never walked";
    std::string tree = h_.drives().host('c', "WORK/TREE");
    std::string copy = h_.drives().host('d', "BACK/TREE");
    auto count = [](const std::string& dir) {
        return fs::exists(dir) ? std::distance(fs::directory_iterator(dir), {}) : 0;
    };
    struct Command {
        char key;
        bool confirmed;              // OK to the question first
        std::function<bool()> begun; // a few files are done
    } commands[] = {
        {'e', true, [&] { return count(tree) < Files - 4; }},
        {'y', false, [&] { return count(copy) > 4; }},
    };
    for (Going how : EveryWayOfGoing()) {
        for (const Command& command : commands) {
            SCOPED_TRACE(testing::Message() << Describe(how) << ", Alt+" << command.key);
            fs::remove_all(tree + ".moved");
            fs::remove_all(copy);
            for (const auto& [name, content] : planted) {
                std::string dos = name;
                std::replace(dos.begin(), dos.end(), '/', '\\');
                h_.file("C:\\WORK\\TREE\\" + dos, "walked");
                h_.file("C:\\WORK\\" + dos, content);
            }
            int16_t shown = 0;
            Start(command.key);
            if (command.confirmed)
                Click("OK");
            When([&] { return Walking() && command.begun(); },
                 [&] { ASSERT_TRUE(GoInAnotherProcess(tree, how, planted)); });
            ErrorShown(shown);
            Status(status_);
            Run();
            EXPECT_EQ(shown, 3) << "the text of 3, Path not found";
            EXPECT_EQ(status_, "");
            std::map<std::string, std::string> files = h_.drives().tree('c');
            for (const auto& [name, content] : planted) {
                EXPECT_EQ(files["WORK/" + name], "644 file never walked") << name;
                if (how == Going::Replaced) {
                    EXPECT_EQ(files["WORK/TREE/" + name], "644 file never walked") << name;
                }
            }
            for (const auto& [name, facts] : h_.drives().tree('d'))
                EXPECT_EQ(facts.find("never walked"), std::string::npos) << name;
            if (how != Going::Removed) {
                EXPECT_TRUE(fs::exists(tree + ".moved/SUB/S.TXT"))
                    << "the walk had not reached everything";
            }
            fs::remove_all(tree);
        }
    }
}

// The selected directory went after the listing: Delete Dir walks nothing (not the source's tree,
// looking for entries of that name), Copy Dir makes nothing; each says the path is not found.
TEST_F(TreeCommandsTest, ASelectedDirectoryThatWentIsNeitherDeletedNorCopied) {
    struct Command {
        char key;
        bool confirmed;
    } commands[] = {{'e', true}, {'y', false}};
    for (const Command& command : commands) {
        SCOPED_TRACE(testing::Message() << "Alt+" << command.key);
        h_.file("C:\\WORK\\TREE\\A.TXT", "a");
        h_.file("C:\\WORK\\OTHER\\TREE", "a file of the same name, deeper in the source");
        h_.dir("C:\\WORK\\OTHER\\DEEP\\TREE");
        int16_t shown = 0;
        When(Idle, [this] {
            SendDlgItemMessage(MainWindow, IDC_DIRLIST, LB_SELECTSTRING, WPARAM(-1),
                               LPARAM("[tree]"));
            ASSERT_TRUE(GoInAnotherProcess(h_.drives().host('c', "WORK/TREE"), Going::Removed));
        });
        When(Idle, [this, &command] { h_.user().alt(command.key); });
        if (command.confirmed)
            Click("OK");
        ErrorShown(shown);
        Status(status_);
        Run();
        EXPECT_EQ(shown, 3) << "the text of 3, Path not found";
        EXPECT_EQ(status_, "");
        EXPECT_EQ(Content("C:\\WORK\\OTHER\\TREE"),
                  "a file of the same name, deeper in the source");
        EXPECT_TRUE(IsDir("C:\\WORK\\OTHER\\DEEP\\TREE"));
        EXPECT_EQ(Attributes("D:\\BACK\\TREE"), -1);
    }
}

// A directory of the tree that cannot be read ends Copy Dir with the error box, never with the
// report of a whole copy. Permission bits do not bite as root: the program runs as nobody.
TEST_F(TreeCommandsTest, ACopyOfATreeWithAnUnreadableDirectoryIsNeverReportedWhole) {
    h_.file("C:\\WORK\\TREE\\A.TXT", "a");
    h_.file("C:\\WORK\\TREE\\SUB\\HIDDEN.TXT", "cannot be read");
    ASSERT_EQ(chmod(h_.drives().host('c', "WORK/TREE/SUB").c_str(), 0644), 0);
    int16_t shown = 0;
    Start('y');
    ErrorShown(shown);
    Status(status_);
    child_process::Unprivileged child = child_process::AsNobody(
        [this, &shown] {
            steps_.play(h_.user(), [this] { h_.closeWithAltF4(); });
            if (h_.run() != 0)
                return 100;
            return status_.empty() ? int(shown) : 101;
        },
        std::filesystem::path(h_.drives().home()).parent_path());
    chmod(h_.drives().host('c', "WORK/TREE/SUB").c_str(), 0755);
    if (!child.ran)
        GTEST_SKIP() << child.why;
    EXPECT_EQ(child.status, DOSERR_ACCESS_DENIED)
        << "the code the error box showed; 100: the program failed; 101: a status line";
}

class OwnTreeTest : public TreeCommandsTest, public ::testing::WithParamInterface<const char*> {
  protected:
    OwnTreeTest() : TreeCommandsTest(GetParam()) {}
};

// The destination is the directory itself, lies inside it, or is its parent (the copy would be
// the directory itself): refused before anything is made.
TEST_P(OwnTreeTest, CopyIntoItsOwnTreeIsRefused) {
    h_.file("C:\\WORK\\TREE\\A.TXT", "a");
    h_.dir("C:\\WORK\\TREE\\SUB");
    Box refused;
    Start('y');
    Answer(refused, "Source and destination cannot be the same");
    Status(status_);
    Run();
    EXPECT_TRUE(refused.showsText);
    EXPECT_EQ(refused.caption, "c:\\work\\tree");
    EXPECT_TRUE(refused.ownedByMain);
    EXPECT_EQ(status_, "");
    EXPECT_EQ(Attributes("C:\\WORK\\TREE\\TREE"), -1);
    EXPECT_EQ(Attributes("C:\\WORK\\TREE\\SUB\\TREE"), -1);
    EXPECT_EQ(Content("C:\\WORK\\TREE\\A.TXT"), "a");
}

INSTANTIATE_TEST_SUITE_P(Destinations, OwnTreeTest,
                         ::testing::Values("C:\\WORK\\TREE", "C:\\WORK\\TREE\\SUB", "C:\\WORK"));

// Links of every kind in a tree: a link to a file is its file; one to a directory, one that
// leads nowhere and one that leads to itself are made again as the same links, and the walk
// goes on past them.
TEST_F(TreeCommandsTest, LinksOfEveryKindAreCopiedAndTheWalkGoesOn) {
    h_.file("C:\\WORK\\TREE\\A.TXT", "alpha");
    h_.file("C:\\WORK\\TREE\\SUB\\B.TXT", "beta");
    h_.file("C:\\WORK\\TREE\\SUB\\Z.TXT", "last");
    const struct {
        const char* name;
        const char* target;
    } links[] = {{"TREE/TOFILE", "A.TXT"}, {"TREE/TODIR", "SUB"}, {"TREE/DANGLING", "nowhere"},
                 {"TREE/LOOP", "LOOP"},    {"TREE/SUB/UP", ".."}, {"TREE/SUB/ABSOLUTE", "/"}};
    for (const auto& link : links)
        ASSERT_EQ(
            symlink(link.target, h_.drives().host('c', std::string("WORK/") + link.name).c_str()),
            0);
    Start('y');
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Copied directory \"c:\\work\\tree\" to \"d:\\back\\tree\"");
    auto expected = host_tree::Entries(h_.drives().host('c', "WORK/TREE"));
    expected["TOFILE"] = "file:alpha";
    EXPECT_EQ(host_tree::Entries(h_.drives().host('d', "BACK/TREE")), expected);
}

// A copied directory lets no one in whom its source kept out, from the moment it is made.
TEST_F(TreeCommandsTest, CopiedDirectoriesAndFilesKeepWhoMayReadThem) {
    h_.file("C:\\WORK\\TREE\\SECRET.KEY", "key");
    h_.file("C:\\WORK\\TREE\\SHARED\\NOTE.TXT", "note");
    const struct {
        const char* path;
        mode_t bits;
        mode_t copied;
    } cases[] = {{"", 0700, 0700},
                 {"/SECRET.KEY", 0600, 0600},
                 {"/SHARED", 0750, 0750},
                 {"/SHARED/NOTE.TXT", 0444, 0644}};
    for (const auto& c : cases)
        chmod((h_.drives().host('c', "WORK/TREE") + c.path).c_str(), c.bits);
    Start('y');
    Status(status_);
    Run();
    EXPECT_EQ(status_, "Copied directory \"c:\\work\\tree\" to \"d:\\back\\tree\"");
    for (const auto& c : cases) {
        struct stat st;
        ASSERT_EQ(stat((h_.drives().host('d', "BACK/TREE") + c.path).c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & 07777, c.copied) << c.path;
    }
}

// A tree copy killed with SIGKILL at many moments: what is in the destination is the source's
// own, whole, and nothing else is there; the source stays as it was.
TEST_F(TreeCommandsTest, ATreeCopyKilledAtAnyMomentLeavesOnlyWholeCopies) {
    if (!child_process::CanCountWrites())
        GTEST_SKIP() << "the host does not count the bytes a process writes (/proc/<pid>/io)";
    const struct {
        const char* name;
        size_t size;
    } files[] = {{"A.BIN", 5 << 20},  {"SMALL.TXT", 100},          {"SUB/B.BIN", 4 << 20},
                 {"SUB/C.TXT", 3000}, {"SUB/DEEP/D.BIN", 4 << 20}, {"Z.BIN", 3 << 20}};
    std::string source = h_.drives().host('c', "WORK/TREE");
    int64_t total = 0;
    for (const auto& f : files) {
        std::filesystem::create_directories(
            std::filesystem::path(source + "/" + f.name).parent_path());
        WriteHostFile(source + "/" + f.name, host_tree::Pattern(f.size, unsigned(f.size)));
        total += int64_t(f.size);
    }
    std::filesystem::create_directories(source + "/EMPTY");
    ASSERT_EQ(symlink("nowhere", (source + "/SUB/DANGLING").c_str()), 0);
    const auto original = host_tree::Entries(source);
    const std::string destination = h_.drives().host('d', "BACK/TREE");
    constexpr int KillPoints = 24;
    int killed = 0;
    for (int point = 0; point < KillPoints; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        std::filesystem::remove_all(destination);
        auto outcome = child_process::KillAfterWriting(
            [this] {
                Start('y');
                Status(status_);
                Run();
                return 0;
            },
            total * point / (KillPoints - 2));
        ASSERT_TRUE(outcome.killed || outcome.exitCode == 0) << "the child got stuck";
        killed += outcome.killed;
        for (const auto& [name, what] : host_tree::Entries(destination)) {
            auto it = original.find(name);
            ASSERT_TRUE(it != original.end()) << name << " is no entry of the source";
            EXPECT_TRUE(what == it->second) << name << " is not whole";
        }
        if (!outcome.killed) {
            EXPECT_EQ(host_tree::Entries(destination), original);
        }
        EXPECT_EQ(host_tree::WorkFiles(h_.drives().root('d')), std::vector<std::string>{});
        EXPECT_TRUE(host_tree::Entries(source) == original);
    }
    EXPECT_GE(killed, KillPoints / 2);
}

} // namespace
