// Quorvel itself in a real terminal: started on temporary drives, the user goes into a directory,
// changes the mask and closes with Alt+F4; WIN.INI then holds where they were and the mask. A
// terminal that cannot show it is refused, with the cause.
#include "host_file.h"
#include "program_drives.h"
#include "pty_session.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <termios.h>

namespace {

using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;

class ProgramInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        drives_ = std::make_unique<ProgramDrives>("program");
        WriteFile(drives_->data() / "readme.txt", "read me\n");
        WriteFile(drives_->data() / "docs/notes.txt", "notes\n");
        WriteFile(drives_->data() / "docs/letter.doc", "letter\n");
    }

    std::unique_ptr<ProgramDrives> drives_;
};

TEST_F(ProgramInTmux, NavigateChangeTheMaskAndCloseWithAltF4) {
    TmuxSession session(drives_->command(QUORVEL_BINARY), 80, 24);
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.capture();
    ASSERT_TRUE(session.waitFor("[docs]")) << session.capture();
    ASSERT_TRUE(session.waitFor("readme.txt")) << session.capture();

    // A right click on a directory opens it, as a double click does.
    auto docs = session.find("[docs]");
    ASSERT_TRUE(docs);
    std::string press =
        "\x1b[<2;" + std::to_string(docs->first + 2) + ";" + std::to_string(docs->second + 1);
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

    std::string ini = ReadHostFile(drives_->winIni()).value_or("");
    EXPECT_NE(ini.find("Main Dir=D:\\DOCS"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Alt Dir=C:\\WINDOWS"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Mask=*.txt"), std::string::npos) << ini;
}

TEST(ProgramWithoutAScreen, ATerminalThatCannotShowItIsNamedAndNothingRuns) {
    ProgramDrives drives("noscreen");
    struct Case {
        std::vector<std::string> environment;
        std::string message;
    };
    const Case cases[] = {
        {{"TERM=dumb"}, "the terminal type \"dumb\" (TERM) cannot position the cursor"},
        {{"TERM=no-such-terminal"},
         "the terminal type \"no-such-terminal\" (TERM) is unknown: no terminfo entry describes "
         "it"},
        {{"TERM"}, "TERM is not set, so the type of the terminal is unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PtySession session(drives.command(QUORVEL_BINARY), c.environment);
        ASSERT_TRUE(session.started());
        std::optional<int> status = session.waitStatus();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_EQ(session.output(), "quorvel: cannot show its windows: " + c.message + ".\r\n")
            << "the one line, and nothing drawn";
    }

    e2e::RunResult run = e2e::Run(drives.command(QUORVEL_BINARY));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "quorvel: cannot show its windows: standard input is not a terminal.\n");
    EXPECT_FALSE(std::filesystem::exists(drives.winIni())) << "the program never ran";
}

TEST(ProgramOnAPty, AStopGivesTheShellItsTerminalAndContinuingDrawsTheWindowAgain) {
    ProgramDrives drives("stop");
    PtySession session(drives.command(QUORVEL_BINARY), {"TERM=xterm-256color"});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.output();
    ASSERT_TRUE(session.waitFor("\033[?1000h")) << "mouse reports on";

    size_t mark = session.output().size();
    ASSERT_EQ(::kill(session.pid(), SIGTSTP), 0);
    ASSERT_TRUE(session.waitStopped(true)) << session.output().substr(mark);
    std::string given = session.output().substr(mark);
    EXPECT_NE(given.find("\033[?1000l"), std::string::npos) << "mouse reports off: " << given;
    EXPECT_NE(given.find("\033[?1049l"), std::string::npos) << "the normal screen: " << given;
    termios modes = session.modes();
    EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO)) << "the shell's modes";

    mark = session.output().size();
    ASSERT_EQ(::kill(session.pid(), SIGCONT), 0);
    size_t back = 0;
    ASSERT_TRUE(session.waitFor("\033[?1049h", mark, 10000, &back))
        << session.output().substr(mark);
    EXPECT_TRUE(session.waitFor("Quorvel", back))
        << "drawn again: " << session.output().substr(mark);
    EXPECT_TRUE(session.waitFor("\033[?1000h", mark));

    // Idle again: the end of the session ends it.
    ASSERT_EQ(::kill(session.pid(), SIGTERM), 0);
    std::optional<int> status = session.waitStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(ProgramInTmux, AWinIniOverTheBoundIsLeftAsItIsAndToldOfOnceTheScreenIsGivenBack) {
    std::string big = "[Quorvel]\r\nMask=*.doc\r\n;" + std::string(17u << 20, 'x') + "\r\n";
    WriteFile(drives_->winIni(), big);
    // Wide enough for the notice on one row.
    TmuxSession session(drives_->command(QUORVEL_BINARY), 240, 24);
    ASSERT_TRUE(session.waitFor("readme.txt")) << "the mask in it was used\n" << session.capture();

    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    std::string shown = session.capture();
    std::string notice = "quorvel: " + drives_->winIni().string() +
                         " is larger than 16 MiB: its settings were read as empty, and it was "
                         "left as it is (no setting was saved).";
    size_t at = shown.find(notice);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find(notice, at + 1), std::string::npos) << "told more than once\n" << shown;
    EXPECT_EQ(shown.find("Quorvel"), std::string::npos) << "the screen was not given back\n"
                                                        << shown;
    EXPECT_TRUE(ReadHostFile(drives_->winIni()) == big) << "WIN.INI was changed";
}

TEST_F(ProgramInTmux, ADrivesMapThatIsAPlainFileIsToldOfAfterTheRun) {
    std::filesystem::path devices = drives_->base() / "home/dosdevices";
    std::filesystem::remove_all(devices);
    WriteFile(devices, "c: -> somewhere\n");
    TmuxSession session(drives_->command(QUORVEL_BINARY), 160, 24);
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.capture();
    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    std::string shown = session.capture();
    std::string notice = "quorvel: " + devices.string() +
                         " is not a directory of drive links, so there are no drives.";
    size_t at = shown.find(notice);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find(notice, at + 1), std::string::npos) << "told more than once\n" << shown;
    EXPECT_EQ(ReadHostFile(devices), "c: -> somewhere\n");
}

} // namespace
