// Files started from the file list: a program by double click, right click and Ctrl+Space, a
// document through [Extensions], and the status line when nothing can be started. The child is a
// real program on the drive that writes down what it was given.
#include "child_record.h"
#include "gone_directories.h"
#include "host_file.h"
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FileLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = program.drives().home() + "/child.log";
        setenv("QUORVEL_CHILD_LOG", log_.c_str(), 1);
        program.file("C:\\WORK\\RECORD.EXE");
        program.file("C:\\WINDOWS\\OPENER.EXE");
        for (const char* host : {"WORK/RECORD.EXE", "WINDOWS/OPENER.EXE"}) {
            program.drives().write('c', host, ReadHostFile(RECORD_CHILD).value_or(""));
            chmod(program.drives().host('c', host).c_str(), 0755);
        }
        program.file("C:\\WORK\\LETTER.DOC", "dear");
        program.file("C:\\WORK\\ODD.XYZ", "?");
        program.setWinIni("[Extensions]\ndoc=opener.exe ^.doc\nnop=nosuch.exe ^.nop\n");
        program.enter("C:\\WORK");
    }
    void TearDown() override { unsetenv("QUORVEL_CHILD_LOG"); }

    // What the child wrote down, once it has, and its log gone for the next one.
    ChildRecord Launched() {
        ChildRecord record = AwaitChildRecord(log_);
        unlink(log_.c_str());
        return record;
    }
    screen::MemoryScreen& user() { return program.user(); }
    // The item was put on the screen by the listing, before anything went.
    void DoubleClick(const char* item) {
        screen::CellPoint at = Item(item);
        user().doubleClick(at.x, at.y);
    }
    screen::CellPoint Item(const char* text) {
        auto at = program.itemCell(IDC_FILELIST, text);
        EXPECT_TRUE(at.has_value()) << text << "\n" << user().text();
        return at.value_or(screen::CellPoint{});
    }

    ProgramHarness program;
    std::string log_;
};

TEST_F(FileLaunch, AProgramRunsByDoubleClickRightClickAndCtrlSpace) {
    ChildRecord records[3];
    user().then([&] {
        screen::CellPoint at = Item("record.exe");
        user().doubleClick(at.x, at.y).then([&] { records[0] = Launched(); });
        user().rightClick(at.x, at.y).then([&] { records[1] = Launched(); });
        user().key(VK_SPACE, screen::Control).then([&] { records[2] = Launched(); });
        program.closeWithAltF4();
    });
    EXPECT_EQ(program.run(), 0);
    std::string workDir = program.drives().host('c', "WORK");
    for (ChildRecord& record : records)
        EXPECT_EQ(record.facts["cwd"], workDir);
}

TEST_F(FileLaunch, ADocumentOpensThroughItsAssociation) {
    ChildRecord record;
    user().then([&] {
        screen::CellPoint at = Item("letter.doc");
        user().doubleClick(at.x, at.y).then([&] {
            record = Launched();
            EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << user().text();
        });
        program.closeWithAltF4();
    });
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(record.args, std::vector<std::string>{program.drives().host('c', "WORK/LETTER.DOC")});
}

TEST_F(FileLaunch, WhatCannotBeStartedIsReportedWithABeep) {
    // A document of no known kind, a program file that is no program at all, and a document
    // whose program is not there.
    program.file("C:\\WORK\\BROKEN.COM", "not a program");
    program.file("C:\\WORK\\GHOST.NOP", "its program is missing");
    const char* items[] = {"odd.xyz", "broken.com", "ghost.nop"};
    constexpr int Count = int(std::size(items));
    int bells[Count] = {};
    std::string texts[Count];
    user().then([&] {
        for (int i = 0; i < Count; ++i) {
            screen::CellPoint at = Item(items[i]);
            user().doubleClick(at.x, at.y).then([&, i] {
                bells[i] = user().bells();
                texts[i] = ProgramHarness::text(IDC_STATUS);
                ClearStatusText(MainWindow);
            });
        }
        program.closeWithAltF4();
    });
    EXPECT_EQ(program.run(), 0);
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(texts[i], "Unable to execute selected file.") << items[i];
        EXPECT_EQ(bells[i], i + 1) << items[i];
    }
}

// The source goes after it was listed: neither the program nor the document of the listed
// name is started from the directory one level up or from one put under the source's name,
// and nothing is looked up elsewhere in its place; the status line says so with a beep.
TEST_F(FileLaunch, NothingStartsFromASourceThatWentAfterTheListing) {
    std::string recorder = ReadHostFile(RECORD_CHILD).value_or("");
    program.setWinIni("[Quorvel]\nEditor=OPENER.EXE\n[Extensions]\ndoc=opener.exe ^.doc\n");
    for (Going how : EveryWayOfGoing()) {
        SCOPED_TRACE(Describe(how));
        std::string work = program.drives().host('c', "WORK");
        std::filesystem::remove_all(work + ".moved");
        program.drives().write('c', "WORK/RECORD.EXE", recorder);
        program.drives().write('c', "WORK/LETTER.DOC", "dear");
        program.drives().write('c', "WORK/OPENER.EXE", recorder);
        program.drives().write('c', "RECORD.EXE", recorder);
        program.drives().write('c', "LETTER.DOC", "never seen");
        for (const char* host : {"WORK/RECORD.EXE", "WORK/OPENER.EXE", "RECORD.EXE"})
            chmod(program.drives().host('c', host).c_str(), 0755);
        program.enter("C:\\WORK");
        struct Start {
            const char* what;
            std::function<void()> act;
            const char* status;
        };
        std::vector<Start> starts = {
            {"a program", [&] { DoubleClick("record.exe"); }, "Unable to execute selected file."},
            {"a program of a name the Windows directory has too",
             [&] { DoubleClick("opener.exe"); }, "Unable to execute selected file."},
            {"a document", [&] { DoubleClick("letter.doc"); }, "Unable to execute selected file."},
            {"the editor", [&] { user().alt('t'); }, "Unable to execute desired file."},
        };
        std::vector<std::string> texts(starts.size());
        std::vector<bool> ran(starts.size());
        user().then([&] {
            SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETCARETINDEX, 1, 0);
            ASSERT_TRUE(GoInAnotherProcess(
                work, how, {{"RECORD.EXE", recorder}, {"LETTER.DOC", "never seen"}}));
            if (how == Going::Replaced)
                chmod((work + "/RECORD.EXE").c_str(), 0755);
            for (size_t i = 0; i < starts.size(); ++i) {
                starts[i].act();
                user().then([&, i] {
                    texts[i] = ProgramHarness::text(IDC_STATUS);
                    ran[i] = access(log_.c_str(), F_OK) == 0;
                    unlink(log_.c_str());
                    ClearStatusText(MainWindow);
                });
            }
            program.closeWithAltF4();
        });
        EXPECT_EQ(program.run(), 0);
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(texts[i], starts[i].status) << starts[i].what;
            EXPECT_FALSE(ran[i]) << starts[i].what;
        }
        EXPECT_EQ(program.lastUser().bells(), int(starts.size()));
        std::filesystem::remove_all(work);
    }
}

} // namespace
