// The end of the session through the whole program while a command is in the middle of its work:
// Copy Files abandons the file it is copying at once (no partial copy is left, an old
// destination stays whole), Delete Files stops before its next file, no box is shown, and the
// program then ends as it does when the session ends while it is idle: exit code 0, nothing
// written to WIN.INI.
#include "program_harness.h"

#include "app_state.h"
#include "host_file.h"
#include "quorvel_ids.h"
#include "read_position.h"
#include "user/wm/window_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t BigSize = 32'000'000;

std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++)
        text[i] = char('a' + (i / 997 + i) % 26);
    return text;
}

std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* d = readdir(dir))
            if (std::string(d->d_name) != "." && std::string(d->d_name) != "..")
                names.insert(d->d_name);
        closedir(dir);
    }
    return names;
}

class SessionEndDuringACommand : public ::testing::Test {
  protected:
    SessionEndDuringACommand()
        : program_("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=D:\\DST\n"
                   "Confirm File Replace=0\nConfirm File Delete=0\n") {
        program_.dir("C:\\SRC");
        program_.dir("D:\\DST");
        program_.enter("C:\\SRC");
    }

    std::string source(const std::string& name) {
        return program_.drives().host('c', "SRC/" + name);
    }
    std::string destination(const std::string& name = "") {
        return program_.drives().host('d', "DST" + (name.empty() ? "" : "/" + name));
    }

    // Selects the files and starts the command by its Alt key; once `partWay` says the command
    // is in the middle of its work, the session ends. The run must end the process with 0, with
    // no window on the screen but the main one, and write nothing.
    void RunUntilTheSessionEnds(const std::vector<std::string>& names, char altKey,
                                std::function<bool()> partWay) {
        GTEST_FLAG_SET(death_test_style, "fast");
        screen::MemoryScreen& user = program_.user();
        bool started = false;
        std::function<void()> watch = [&] {
            if (CommandBusy && partWay()) {
                std::fputs("part-way ", stderr);
                user.endSession();
                return;
            }
            started = started || CommandBusy;
            if (started && !CommandBusy) {
                std::fputs("too-late ", stderr);
                return;
            }
            // A key that means nothing, so that the program runs on before the next look.
            user.key(VK_SHIFT).then(watch);
        };
        user.then([names] {
            for (const std::string& name : names) {
                LRESULT at = SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_FINDSTRINGEXACT,
                                                WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
                SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, at);
            }
        });
        user.alt(altKey).then(watch);
        std::string iniBefore = program_.winIni();
        EXPECT_EXIT(
            {
                std::atexit([] {
                    int others = 0;
                    for (HWND hwnd : user::ZOrder())
                        others += IsWindowVisible(hwnd) && hwnd != MainWindow &&
                                  hwnd != user::DesktopIfMade();
                    std::fprintf(stderr, "others %d ", others);
                });
                program_.run();
            },
            ::testing::ExitedWithCode(0), "^part-way others 0 $");
        EXPECT_EQ(program_.winIni(), iniBefore) << "nothing written, as when idle";
    }

    // Copy Files of a large file, ended once the copy has read part of it.
    void CopyUntilTheSessionEnds() {
        WriteHostFile(source("BIG.DAT"), Pattern(BigSize));
        RunUntilTheSessionEnds({"big.dat"}, 'c', [this] {
            long long at = ReadPosition(getpid(), source("BIG.DAT"));
            return at > 0 && at < (long long)BigSize;
        });
        EXPECT_EQ(ReadHostFile(source("BIG.DAT")).value_or("").size(), BigSize);
    }

    ProgramHarness program_;
};

TEST_F(SessionEndDuringACommand, ACopyLeavesNoNewDestinationPartWritten) {
    CopyUntilTheSessionEnds();
    EXPECT_TRUE(Entries(destination()).empty()) << "no partial copy, no work file";
}

TEST_F(SessionEndDuringACommand, ACopyKeepsAnOldDestinationWhole) {
    std::string old = "the old destination\n";
    program_.file("D:\\DST\\BIG.DAT", old);
    CopyUntilTheSessionEnds();
    EXPECT_EQ(Entries(destination()), std::set<std::string>{"BIG.DAT"}) << "nothing beside it";
    EXPECT_EQ(ReadHostFile(destination("BIG.DAT")), old);
}

TEST_F(SessionEndDuringACommand, DeleteFilesStopsAsCancelWouldStopIt) {
    // Deleting reads and writes nothing: only the Cancel that the end presses can stop it.
    constexpr size_t Count = 400;
    std::vector<std::string> names;
    for (size_t i = 0; i < Count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03zu.TXT", i);
        program_.file(std::string("C:\\SRC\\") + name, "x");
        names.push_back(std::string(name));
    }
    for (std::string& name : names)
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string directory = program_.drives().host('c', "SRC");
    RunUntilTheSessionEnds(names, 'd', [&] { return Entries(directory).size() < Count; });
    size_t left = Entries(directory).size();
    EXPECT_GT(left, 0u) << "the loop stopped before its end";
    EXPECT_LT(left, Count);
}

} // namespace
