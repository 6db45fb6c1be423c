// Files started from the file list: a program by double click, right click and Ctrl+Space, a
// document through [Extensions], and the status line when nothing can be started. The child is a
// real program on the drive that writes down what it was given.
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadHostFile(const std::string& path) {
    std::string content;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size_t(n));
    close(fd);
    return content;
}

class FileLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = program.drives().home() + "/child.log";
        setenv("QUORVEL_CHILD_LOG", log_.c_str(), 1);
        program.file("C:\\WORK\\RECORD.EXE");
        program.file("C:\\WINDOWS\\OPENER.EXE");
        for (const char* host : {"WORK/RECORD.EXE", "WINDOWS/OPENER.EXE"}) {
            program.drives().write('c', host, ReadHostFile(RECORD_CHILD));
            chmod(program.drives().host('c', host).c_str(), 0755);
        }
        program.file("C:\\WORK\\LETTER.DOC", "dear");
        program.file("C:\\WORK\\ODD.XYZ", "?");
        program.setWinIni("[Extensions]\ndoc=opener.exe ^.doc\nnop=nosuch.exe ^.nop\n");
        program.enter("C:\\WORK");
    }
    void TearDown() override { unsetenv("QUORVEL_CHILD_LOG"); }

    // The child's log once it is there (it is written aside and renamed, so it is whole).
    std::string ChildLog() {
        for (int i = 0; i < 500 && access(log_.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ReadHostFile(log_);
        unlink(log_.c_str());
        return text;
    }
    screen::MemoryScreen& user() { return program.user(); }
    screen::CellPoint Item(const char* text) {
        auto at = program.itemCell(IDC_FILELIST, text);
        EXPECT_TRUE(at.has_value()) << text << "\n" << user().text();
        return at.value_or(screen::CellPoint{});
    }

    ProgramHarness program;
    std::string log_;
};

TEST_F(FileLaunch, AProgramRunsByDoubleClickRightClickAndCtrlSpace) {
    std::string logs[3];
    user().then([&] {
        screen::CellPoint at = Item("record.exe");
        user().doubleClick(at.x, at.y).then([&] { logs[0] = ChildLog(); });
        user().rightClick(at.x, at.y).then([&] { logs[1] = ChildLog(); });
        user().key(VK_SPACE, screen::Control).then([&] { logs[2] = ChildLog(); });
        program.closeWithAltF4();
    });
    EXPECT_EQ(program.run(), 0);
    std::string workDir = program.drives().host('c', "WORK");
    for (const std::string& log : logs)
        EXPECT_NE(log.find("cwd=" + workDir + "\n"), std::string::npos) << log;
}

TEST_F(FileLaunch, ADocumentOpensThroughItsAssociation) {
    std::string log;
    user().then([&] {
        screen::CellPoint at = Item("letter.doc");
        user().doubleClick(at.x, at.y).then([&] {
            log = ChildLog();
            EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << user().text();
        });
        program.closeWithAltF4();
    });
    EXPECT_EQ(program.run(), 0);
    EXPECT_NE(log.find("arg=" + program.drives().host('c', "WORK/LETTER.DOC")), std::string::npos)
        << log;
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

} // namespace
