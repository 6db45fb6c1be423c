// Copy Files, Move Files and Delete Files through the whole program on temporary drives: the
// replace and delete questions with every answer, Cancel in the progress box during a large
// copy, an error part way, a read-only file, moves within and across drives, and the totals.
#include "app_state.h"
#include "host_tree.h"
#include "imports.h"
#include "gone_directories.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "scripted_steps.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file's content read through the disk layer; nothing when it cannot be opened.
std::optional<std::string> Content(const std::string& dosPath) {
    HFILE file = _lopen(dosPath.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return std::nullopt;
    std::string content;
    char buffer[32000];
    UINT n;
    while ((n = _lread(file, buffer, sizeof buffer)) > 0 && n != 0xFFFF)
        content.append(buffer, n);
    _lclose(file);
    return content;
}

bool Exists(const std::string& dosPath) {
    WORD attributes = 0;
    return DosGetAttributes(dosPath.c_str(), &attributes) == 0;
}

// Bytes that differ from block to block, so that a block lost or doubled shows.
std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++)
        text[i] = char('a' + (i / 997 + i) % 26);
    return text;
}

void WriteLarge(const std::string& dosPath, const std::string& content) {
    HFILE file = _lcreat(dosPath.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR) << dosPath;
    for (size_t at = 0; at < content.size(); at += 32000) {
        UINT part = UINT(std::min<size_t>(32000, content.size() - at));
        ASSERT_EQ(_lwrite(file, content.data() + at, part), part);
    }
    _lclose(file);
}

// A message box seen by the user: its caption, whether it is owned by the progress box and
// whether its text was on the screen.
struct Box {
    std::string caption;
    bool ownedByProgressBox = false;
    bool shown = false;
    int16_t errorCode = 0;
    std::string text;
    std::string progress; // the progress box's text meanwhile
};

class FileCommandsTest : public ::testing::Test {
  protected:
    explicit FileCommandsTest(const std::string& confirm = "")
        : h_("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=D:\\DST\n" + confirm) {
        h_.dir("C:\\SRC");
        h_.dir("D:\\DST");
        h_.enter("C:\\SRC");
    }

    screen::MemoryScreen& user() { return h_.user(); }

    // The script goes step by step: a step acts once the program has reached it (a message box
    // is up, the command has ended), since the command's own yields let the user act early.
    void When(std::function<bool()> ready, std::function<void()> act) {
        steps_.when(std::move(ready), std::move(act));
    }

    // Selects the named files of the file list, runs `meanwhile` with the list as it was filled,
    // and starts the command by its Alt key.
    void Start(
        std::vector<std::string> names, char altKey, std::function<void()> meanwhile = [] {}) {
        When([] { return CommandBusy == 0; },
             [this, names, meanwhile, altKey] {
                 SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, FALSE, -1);
                 for (const std::string& name : names) {
                     LRESULT at =
                         SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_FINDSTRINGEXACT,
                                            WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
                     EXPECT_GE(at, 0) << name;
                     SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, at);
                 }
                 meanwhile();
                 if (altKey)
                     user().alt(altKey);
             });
    }

    // The next message box: what it looked like goes to boxes_, then the keys answer it.
    void Answer(const std::string& text, std::string_view keys) {
        std::string answer(keys);
        When(
            [this, text] {
                HWND box = GetActiveWindow();
                // A given text must be on the screen, once the box is painted.
                return box && box != MainWindow && box != StatusBox &&
                       (text.empty() || user().shows(text.substr(0, 20))) &&
                       (lastBox_ == HWND() || !IsWindow(lastBox_) || box != lastBox_);
            },
            [this, text, answer] {
                HWND box = GetActiveWindow();
                lastBox_ = box;
                char caption[64] = "";
                GetWindowText(box, caption, sizeof caption);
                // Without a text given, the error box shows the text of the code.
                std::string expected = text;
                if (expected.empty()) {
                    char message[256];
                    ERRORMESSAGE(message, 255, ErrorCode);
                    expected = message;
                }
                boxes_.push_back({caption, GetParent(box) == StatusBox,
                                  !expected.empty() && user().shows(expected.substr(0, 20)),
                                  ErrorCode, expected,
                                  ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox)});
                if (answer == "\n")
                    user().key(VK_RETURN);
                else if (answer == "\x1b")
                    user().key(VK_ESCAPE);
                else
                    user().type(answer);
            });
    }

    // Once the command has ended: the status line as it left it, then the program is closed.
    std::string Finish() {
        std::string status;
        When([] { return CommandBusy == 0 && !IsWindowVisible(StatusBox); },
             [&status] { status = ProgramHarness::text(IDC_STATUS); });
        steps_.play(user(), [this] { h_.closeWithAltF4(); });
        EXPECT_EQ(h_.run(), 0);
        lastBox_ = HWND();
        return status;
    }

    ScriptedSteps steps_{[] {
        return "busy " + std::to_string(int(CommandBusy)) + " box " +
               std::to_string(IsWindowVisible(StatusBox)) + " active " +
               std::to_string(GetActiveWindow() == MainWindow);
    }};
    HWND lastBox_ = HWND();
    ProgramHarness h_;
    std::vector<Box> boxes_;
};

constexpr char Replace[] = "File already exists.  Do you want to replace it?";
constexpr char Delete[] = "Are you sure you want to delete this file?";

TEST_F(FileCommandsTest, CopyOneFileNamesItsLowerCaseDestinationAndCountsIt) {
    h_.file("C:\\SRC\\README.TXT", "hello world");
    std::string progress;
    Start({"README.TXT"}, 'c');
    // The box keeps its last text after it is hidden.
    When([] { return CommandBusy == 0; },
         [&] { progress = ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox); });
    std::string status = Finish();
    EXPECT_EQ(progress, "Copying readme.txt to d:\\dst\\readme.txt");
    EXPECT_EQ(status, "1 file(s), 11 bytes - Copied");
    EXPECT_EQ(Content("D:\\DST\\README.TXT"), "hello world");
    EXPECT_EQ(Content("C:\\SRC\\README.TXT"), "hello world");
}

TEST_F(FileCommandsTest, EveryAnswerToTheReplaceQuestion) {
    struct Case {
        const char* keys;
        const char* status;
        const char* first;  // D:\DST\A.TXT afterwards
        const char* second; // D:\DST\B.TXT afterwards; nullptr: not there
        size_t questions;
    } cases[] = {
        {"y", "2 file(s), 10 bytes - Copied", "new-a", "new-b", 1},
        {"n", "1 file(s), 5 bytes - Copied", "old-a", "new-b", 1},
        {"\n", "1 file(s), 5 bytes - Copied", "old-a", "new-b", 1}, // No is the default
        {"\x1b", "0 file(s), 0 bytes - Copied", "old-a", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << int(c.keys[0]));
        boxes_.clear();
        h_.file("C:\\SRC\\A.TXT", "new-a");
        h_.file("C:\\SRC\\B.TXT", "new-b");
        h_.file("D:\\DST\\A.TXT", "old-a");
        DosDeleteFile("D:\\DST\\B.TXT");
        Start({"A.TXT", "B.TXT"}, 'c');
        Answer(Replace, c.keys);
        std::string status = Finish();
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(boxes_.size(), c.questions);
        EXPECT_EQ(boxes_[0].caption, "a.txt");
        EXPECT_TRUE(boxes_[0].ownedByProgressBox);
        EXPECT_TRUE(boxes_[0].shown);
        EXPECT_EQ(Content("D:\\DST\\A.TXT"), c.first);
        if (c.second)
            EXPECT_EQ(Content("D:\\DST\\B.TXT"), c.second);
        else
            EXPECT_FALSE(Exists("D:\\DST\\B.TXT"));
    }
}

// Cancel pressed by a click, or by Space: showing the box gave Cancel the focus.
TEST_F(FileCommandsTest, CancelDuringALargeCopyFinishesThatFileAndStartsNoOther) {
    for (bool bySpace : {false, true}) {
        SCOPED_TRACE(bySpace ? "Space" : "click");
        DosDeleteFile("D:\\DST\\BIG.DAT");
        // Many blocks of the copy (each up to 1 MiB, with a yield after it), so that the press
        // comes, and a pressed Space is let go, while the first file is being copied.
        std::string big = Pattern(48'000'000);
        WriteLarge("C:\\SRC\\BIG.DAT", big);
        h_.file("C:\\SRC\\SMALL.TXT", "small");
        Start({"BIG.DAT", "SMALL.TXT"}, 'c');
        bool copying = false;
        bool cancelFocused = false;
        When(
            [] {
                return IsWindowVisible(StatusBox) &&
                       ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox) ==
                           "Copying big.dat to d:\\dst\\big.dat";
            },
            [&] {
                copying = CommandBusy != 0;
                cancelFocused = GetFocus() == GetDlgItem(StatusBox, IDCANCEL);
                if (bySpace)
                    user().key(VK_SPACE);
                else
                    user().clickText("Cancel");
            });
        std::string status = Finish();
        EXPECT_TRUE(copying);
        EXPECT_TRUE(cancelFocused) << "the box gives Cancel the focus when shown";
        EXPECT_TRUE(h_.lastUser().missedClicks().empty());
        EXPECT_EQ(status, "1 file(s), 48000000 bytes - Copied");
        EXPECT_TRUE(Content("D:\\DST\\BIG.DAT") == big) << "the copy is whole";
        EXPECT_FALSE(Exists("D:\\DST\\SMALL.TXT"));
    }
}

TEST_F(FileCommandsTest, AnErrorOnTheSecondOfThreeFilesStopsThere) {
    // A source gone since the list was filled, and a directory in the way (not asked about).
    struct Case {
        bool vanished;
        const char* text; // nullptr: the text of the error code
    } cases[] = {{true, "File not found"}, {false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vanished ? "vanished" : "directory");
        boxes_.clear();
        for (const char* name : {"D:\\DST\\A.TXT", "D:\\DST\\C.TXT"})
            DosDeleteFile(name);
        h_.file("C:\\SRC\\A.TXT", "aaaa");
        h_.file("C:\\SRC\\B.TXT", "bb");
        h_.file("C:\\SRC\\C.TXT", "c");
        if (!c.vanished)
            h_.dir("D:\\DST\\B.TXT");
        Start({"A.TXT", "B.TXT", "C.TXT"}, 'c', [&] {
            if (c.vanished)
                DosDeleteFile("C:\\SRC\\B.TXT");
        });
        Answer(c.text ? c.text : "", "\n");
        std::string status = Finish();
        EXPECT_EQ(status, "1 file(s), 4 bytes - Copied");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, "b.txt");
        EXPECT_TRUE(boxes_[0].ownedByProgressBox);
        EXPECT_TRUE(boxes_[0].shown) << boxes_[0].text;
        EXPECT_NE(boxes_[0].errorCode, 0);
        EXPECT_EQ(Content("D:\\DST\\A.TXT"), "aaaa");
        EXPECT_FALSE(Exists("D:\\DST\\C.TXT")) << "the third is not tried";
    }
}

TEST_F(FileCommandsTest, MovesWithinAndAcrossDrivesAndAFailedMoveLeavesItsFileWhole) {
    struct Case {
        const char* destination;
        const char* target;   // where the moved file lands
        const char* progress; // the progress box while the second file is moved
    } cases[] = {{"C:\\OTHER", "C:\\OTHER\\A.TXT", "Moving b.txt to c:\\other\\b.txt"},
                 {"D:\\DST", "D:\\DST\\A.TXT", "Moving b.txt to d:\\dst\\b.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        h_.dir(c.destination);
        h_.setWinIni(std::string("[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=") + c.destination + "\n");
        h_.file("C:\\SRC\\A.TXT", "moved");
        h_.file("C:\\SRC\\B.TXT", "stays");
        // B.TXT cannot be written there: neither renamed onto nor copied over.
        std::string blocked = std::string(c.destination) + "\\B.TXT";
        h_.file(blocked, "old");
        h_.attributes(blocked, 0x01);
        std::vector<std::string> listed;
        Start({"A.TXT", "B.TXT"}, 'm');
        Answer("", "y");  // B.TXT exists: replace it
        Answer("", "\n"); // the error box
        When([] { return CommandBusy == 0; },
             [&] { listed = ProgramHarness::items(IDC_FILELIST); });
        std::string status = Finish();
        EXPECT_EQ(status, "1 file(s), 5 bytes - Copied");
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_EQ(boxes_[1].caption, "b.txt");
        EXPECT_TRUE(boxes_[1].shown) << boxes_[1].text;
        EXPECT_EQ(boxes_[1].progress, c.progress);
        EXPECT_EQ(Content(c.target), "moved");
        EXPECT_FALSE(Exists("C:\\SRC\\A.TXT"));
        EXPECT_EQ(Content("C:\\SRC\\B.TXT"), "stays");
        EXPECT_EQ(Content(blocked), "old");
        EXPECT_EQ(listed, std::vector<std::string>{"b.txt"}) << "the list is refreshed";
        h_.attributes(blocked, 0);
        DosDeleteFile(blocked.c_str());
        DosDeleteFile(c.target);
        DosDeleteFile("C:\\SRC\\B.TXT");
        boxes_.clear();
    }
}

TEST_F(FileCommandsTest, EveryAnswerToTheDeleteQuestion) {
    struct Case {
        const char* keys; // one answer per file
        const char* status;
        std::vector<std::string> left;
    } cases[] = {
        {"yny", "2 file(s), 4 bytes - Deleted", {"b.txt"}},
        {"\n\n\n", "0 file(s), 0 bytes - Deleted", {"a.txt", "b.txt", "c.txt"}},
        {"y\x1b", "1 file(s), 3 bytes - Deleted", {"b.txt", "c.txt"}},
        {"\x1b", "0 file(s), 0 bytes - Deleted", {"a.txt", "b.txt", "c.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answers " << c.status);
        boxes_.clear();
        h_.file("C:\\SRC\\A.TXT", "aaa");
        h_.file("C:\\SRC\\B.TXT", "bb");
        h_.file("C:\\SRC\\C.TXT", "c");
        std::vector<std::string> listed;
        Start({"A.TXT", "B.TXT", "C.TXT"}, 'd');
        for (const char* key = c.keys; *key; key++)
            Answer(Delete, std::string_view(key, 1));
        When([] { return CommandBusy == 0; },
             [&] { listed = ProgramHarness::items(IDC_FILELIST); });
        std::string status = Finish();
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(boxes_.size(), std::string(c.keys).size());
        const char* captions[] = {"a.txt", "b.txt", "c.txt"};
        for (size_t i = 0; i < boxes_.size(); i++) {
            EXPECT_EQ(boxes_[i].caption, captions[i]);
            EXPECT_TRUE(boxes_[i].shown);
            EXPECT_TRUE(boxes_[i].ownedByProgressBox);
        }
        EXPECT_EQ(listed, c.left) << "the list is refreshed on every way out";
        for (const char* name : {"C:\\SRC\\A.TXT", "C:\\SRC\\B.TXT", "C:\\SRC\\C.TXT"})
            DosDeleteFile(name);
    }
}

// The source directory goes after its files were listed: the command touches nothing, neither
// the file of the same name one level up nor the one in a directory put under the source's
// name, and says so with the text of 3; the refresh then moves on.
TEST_F(FileCommandsTest, ASourceThatWentAfterTheListingSendsNoCommandElsewhere) {
    struct Command {
        char key;
        const char* question; // answered Yes first; nullptr: none
        const char* status;
        bool refreshes;
    } commands[] = {
        {'d', Delete, "0 file(s), 0 bytes - Deleted", true},
        {'c', nullptr, "0 file(s), 0 bytes - Copied", false},
        {'m', nullptr, "0 file(s), 0 bytes - Copied", true},
    };
    for (Going how : EveryWayOfGoing()) {
        for (const Command& command : commands) {
            SCOPED_TRACE(testing::Message() << Describe(how) << ", Alt+" << command.key);
            boxes_.clear();
            // The last run saved where its refresh moved on to; this one starts in C:\SRC.
            h_.setWinIni("[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=D:\\DST\n");
            h_.dir("C:\\SRC");
            h_.enter("C:\\SRC");
            h_.file("C:\\SRC\\MAKEFILE", "listed");
            h_.file("C:\\MAKEFILE", "never seen");
            std::string source = h_.drives().host('c', "SRC");
            Start({"MAKEFILE"}, command.key, [&] {
                ASSERT_TRUE(GoInAnotherProcess(source, how, {{"MAKEFILE", "never seen"}}));
            });
            if (command.question)
                Answer(command.question, "y");
            Answer("Path not found", "\n");
            std::string sourceLine;
            std::vector<std::string> listed;
            When([] { return CommandBusy == 0 && !IsWindowVisible(StatusBox); },
                 [&] {
                     if (!command.refreshes)
                         SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
                     sourceLine = ProgramHarness::text(IDC_SOURCEDIR);
                     listed = ProgramHarness::items(IDC_FILELIST);
                 });
            EXPECT_EQ(Finish(), command.status);
            ASSERT_FALSE(boxes_.empty());
            EXPECT_TRUE(boxes_.back().shown) << boxes_.back().text;
            EXPECT_EQ(boxes_.back().errorCode, 3);
            EXPECT_EQ(Content("C:\\MAKEFILE"), "never seen");
            EXPECT_FALSE(Exists("D:\\DST\\MAKEFILE"));
            if (how == Going::Replaced) {
                EXPECT_EQ(Content("C:\\SRC\\MAKEFILE"), "never seen");
                EXPECT_EQ(sourceLine, "c:\\src") << "the refresh lists what stands there now";
            } else {
                EXPECT_EQ(sourceLine, "c:\\") << "the refresh moves on to what is still there";
            }
            EXPECT_EQ(listed, std::vector<std::string>{"makefile"});
            if (how != Going::Removed) {
                EXPECT_EQ(h_.drives().read('c', "SRC.moved/MAKEFILE"), "listed");
            }
            std::filesystem::remove_all(source + ".moved");
            std::filesystem::remove_all(source);
            DosDeleteFile("C:\\MAKEFILE");
        }
    }
}

class FileCommandsUnaskedTest : public FileCommandsTest {
  protected:
    FileCommandsUnaskedTest()
        : FileCommandsTest("Confirm File Replace=0\nConfirm File Delete=0\n") {}
};

TEST_F(FileCommandsUnaskedTest, AReadOnlyFileInTheMiddleOfADeleteStopsIt) {
    h_.file("C:\\SRC\\A.TXT", "aaa");
    h_.file("C:\\SRC\\B.TXT", "bb");
    h_.file("C:\\SRC\\C.TXT", "");
    h_.file("C:\\SRC\\D.TXT", "d");
    h_.attributes("C:\\SRC\\C.TXT", 0x01);
    Start({"A.TXT", "B.TXT", "C.TXT", "D.TXT"}, 'd');
    Answer("File or directory access denied", "\n");
    std::string status = Finish();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].progress, "Deleting c.txt");
    EXPECT_EQ(boxes_[0].caption, "c.txt");
    EXPECT_TRUE(boxes_[0].shown);
    EXPECT_EQ(boxes_[0].errorCode, 5);
    EXPECT_EQ(status, "2 file(s), 5 bytes - Deleted");
    EXPECT_FALSE(Exists("C:\\SRC\\A.TXT"));
    EXPECT_FALSE(Exists("C:\\SRC\\B.TXT"));
    EXPECT_TRUE(Exists("C:\\SRC\\C.TXT"));
    EXPECT_TRUE(Exists("C:\\SRC\\D.TXT")) << "the rest are not tried";
}

TEST_F(FileCommandsUnaskedTest, CaseTwinsAreDeletedInOneCommand) {
    // Two host names that differ only in case both show under aliases. Deleting the first must
    // not hand the second its plain name while the command still holds the alias it was shown.
    h_.drives().write('c', "SRC/Case.txt", "aa");
    h_.drives().write('c', "SRC/CASE.TXT", "bbb");
    h_.drives().write('c', "SRC/other.txt", "x");
    std::vector<std::string> listed, left = {"<not read>"};
    Start({}, 'd', [&] {
        listed = ProgramHarness::items(IDC_FILELIST);
        SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, -1);
    });
    When([] { return CommandBusy == 0; }, [&] { left = ProgramHarness::items(IDC_FILELIST); });
    std::string status = Finish();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].rfind("case~", 0), 0u) << listed[0];
    EXPECT_EQ(listed[1].rfind("case~", 0), 0u) << listed[1];
    EXPECT_EQ(listed[2], "other.txt");
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
    EXPECT_EQ(status, "3 file(s), 6 bytes - Deleted");
    EXPECT_TRUE(left.empty());
    for (const char* host : {"SRC/Case.txt", "SRC/CASE.TXT", "SRC/other.txt"})
        EXPECT_NE(access(h_.drives().host('c', host).c_str(), F_OK), 0) << host;
}

TEST_F(FileCommandsUnaskedTest, ReplacesWithoutAQuestionAndRefusesTheFileItself) {
    h_.file("C:\\SRC\\A.TXT", "new");
    h_.file("D:\\DST\\A.TXT", "old");
    Start({"A.TXT"}, 'c');
    std::string first = Finish();
    EXPECT_EQ(first, "1 file(s), 3 bytes - Copied");
    EXPECT_EQ(Content("D:\\DST\\A.TXT"), "new");
    EXPECT_TRUE(boxes_.empty());
    // Onto itself: the destination is the source directory.
    h_.setWinIni("[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=C:\\SRC\nConfirm File Replace=0\n");
    Start({"A.TXT"}, 'c');
    Answer("Source and destination cannot be the same", "\n");
    std::string second = Finish();
    EXPECT_EQ(second, "0 file(s), 0 bytes - Copied");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].shown);
    EXPECT_EQ(Content("C:\\SRC\\A.TXT"), "new");
}

TEST_F(FileCommandsTest, SelectionTotalsCountMissingAndEmptyFilesAndPassTwoGiB) {
    h_.file("C:\\SRC\\EMPTY.TXT", "");
    h_.file("C:\\SRC\\GONE.TXT", "gone");
    h_.file("C:\\SRC\\SOME.TXT", "12345");
    // A sparse file of 3 GiB: a 32-bit total would wrap.
    WriteLarge("C:\\SRC\\HUGE.DAT", "");
    ASSERT_EQ(truncate(h_.drives().host('c', "SRC/HUGE.DAT").c_str(), 3LL << 30), 0);
    std::vector<std::string> totals;
    Start({"EMPTY.TXT", "GONE.TXT", "SOME.TXT"}, '\0');
    When([] { return true; },
         [&] {
             DosDeleteFile("C:\\SRC\\GONE.TXT");
             ShowSelectionTotals(MainWindow);
             totals.push_back(ProgramHarness::text(IDC_STATUS));
             LRESULT at = SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_FINDSTRINGEXACT,
                                             WPARAM(-1), reinterpret_cast<LPARAM>("HUGE.DAT"));
             SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, at);
             ShowSelectionTotals(MainWindow);
             totals.push_back(ProgramHarness::text(IDC_STATUS));
         });
    Finish();
    EXPECT_EQ(totals, (std::vector<std::string>{"3 file(s), 5 bytes - Selected",
                                                "4 file(s), 3221225477 bytes - Selected"}));
}

// Links that lead to no file are listed as files; copying them makes the same links, and a
// move to another drive takes them there.
TEST_F(FileCommandsTest, LinksThatLeadToNoFileAreCopiedAndMovedAsTheSameLinks) {
    h_.file("C:\\SRC\\A.TXT", "alpha");
    h_.dir("C:\\SRC\\SUB");
    const std::string source = h_.drives().host('c', "SRC");
    // By their host names in the source, which the copies keep.
    const std::map<std::string, std::string> links = {
        {"Dangling", "nowhere"}, {"loop", "loop"}, {"ToDir", "SUB"}};
    for (const auto& [name, target] : links)
        ASSERT_EQ(symlink(target.c_str(), (source + "/" + name).c_str()), 0);
    Start({"A.TXT", "DANGLING", "LOOP", "TODIR"}, 'c');
    EXPECT_EQ(Finish(), "4 file(s), 5 bytes - Copied");
    EXPECT_TRUE(boxes_.empty());
    auto copied = host_tree::Entries(h_.drives().host('d', "DST"));
    EXPECT_EQ(copied["A.TXT"], "file:alpha");
    for (const auto& [name, target] : links)
        EXPECT_EQ(copied[name], "link:" + target) << name;

    h_.dir("D:\\MOVED");
    h_.setWinIni("[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=D:\\MOVED\n");
    Start({"DANGLING", "LOOP", "TODIR"}, 'm');
    EXPECT_EQ(Finish(), "3 file(s), 0 bytes - Copied");
    auto moved = host_tree::Entries(h_.drives().host('d', "MOVED"));
    auto left = host_tree::Entries(source);
    for (const auto& [name, target] : links) {
        EXPECT_EQ(moved[name], "link:" + target) << name;
        EXPECT_EQ(left.count(name), 0u) << name;
    }
}

} // namespace
