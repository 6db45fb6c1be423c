// The end of the session through the whole program while Copy Files is in the middle of a large
// file: the file is abandoned at once (no partial copy is left, an old destination stays whole),
// no box is shown, and the program then ends as it does when the session ends while it is idle:
// exit code 0, nothing written to WIN.INI.
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"
#include "read_position.h"
#include "user/window_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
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

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SessionEndDuringACopy : public ::testing::Test {
  protected:
    SessionEndDuringACopy()
        : program_("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=D:\\DST\n"
                   "Confirm File Replace=0\n") {
        program_.dir("C:\\SRC");
        program_.dir("D:\\DST");
        program_.enter("C:\\SRC");
        std::ofstream(program_.drives().host('c', "SRC/BIG.DAT"), std::ios::binary)
            << Pattern(BigSize);
    }

    // Starts Copy Files of BIG.DAT; once the copy is part way through the file, the session
    // ends. The run must end the process with 0, having said what it saw on standard error.
    void CopyUntilTheSessionEnds() {
        GTEST_FLAG_SET(death_test_style, "fast");
        std::string source = program_.drives().host('c', "SRC/BIG.DAT");
        screen::MemoryScreen& user = program_.user();
        bool started = false;
        std::function<void()> watch = [&] {
            long long at = ReadPosition(getpid(), source);
            if (at > 0 && at < (long long)BigSize && CommandBusy) {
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
        user.then([] {
            LRESULT at = SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_FINDSTRINGEXACT,
                                            WPARAM(-1), reinterpret_cast<LPARAM>("big.dat"));
            SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, at);
        });
        user.alt('c').then(watch);
        std::string iniBefore = program_.winIni();
        EXPECT_EXIT(
            {
                // What is on the screen as the process ends: no window but the main one.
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

    ProgramHarness program_;
};

TEST_F(SessionEndDuringACopy, ANewDestinationIsNotLeftPartWritten) {
    CopyUntilTheSessionEnds();
    EXPECT_TRUE(Entries(program_.drives().host('d', "DST")).empty())
        << "no partial copy, no work file";
    EXPECT_EQ(Read(program_.drives().host('c', "SRC/BIG.DAT")).size(), BigSize);
}

TEST_F(SessionEndDuringACopy, AnOldDestinationStaysWhole) {
    std::string old = "the old destination\n";
    program_.file("D:\\DST\\BIG.DAT", old);
    CopyUntilTheSessionEnds();
    EXPECT_EQ(Entries(program_.drives().host('d', "DST")), std::set<std::string>{"BIG.DAT"})
        << "no work file beside it";
    EXPECT_EQ(Read(program_.drives().host('d', "DST/BIG.DAT")), old);
}

} // namespace
