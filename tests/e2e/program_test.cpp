// Quorvel itself in a real terminal: started on temporary drives, the user goes into a directory,
// changes the mask and closes with Alt+F4; WIN.INI then holds where they were and the mask. At
// exactly 80x24 the whole window shows; an installed copy finds its help. A terminal that cannot
// show it is refused, with the cause.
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

// Gives each test fresh drives with one file at the root of D and a docs directory holding one
// .txt and one .doc, so that a mask of *.txt keeps one of the two and hides the other.
class ProgramInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here returns before drives_ is made; the test body then does not run, so it never
        // meets the null pointer.
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        drives_ = std::make_unique<ProgramDrives>("program");
        // These are 8 bytes, the size that the status line is later expected to show.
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
    // An SGR mouse report: button 2 is the right one, and cells count from 1 while find counts
    // from 0. Text found at column 3, row 5 gives 5;6, the second cell of "[docs]".
    std::string press =
        "\x1b[<2;" + std::to_string(docs->first + 2) + ";" + std::to_string(docs->second + 1);
    // The same report ends in M for the press and in m for the release.
    session.bytes(press + "M");
    session.bytes(press + "m");
    ASSERT_TRUE(session.waitFor("d:\\docs")) << session.capture();
    ASSERT_TRUE(session.waitFor("letter.doc")) << session.capture();

    // Alt+K: the mask dialog; the new mask lists only the text files.
    session.keys({"M-k"});
    ASSERT_TRUE(session.waitFor("File Display Mask")) << session.capture();
    // The old mask has to go before the new one is typed, or the two would run together; twelve
    // backspaces remove up to twelve characters.
    session.keys({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace",
                  "BSpace", "BSpace", "BSpace", "BSpace"});
    session.keys({"*", ".", "t", "x", "t", "Enter"});
    // All three conditions are checked on one screen. notes.txt alone proves nothing, as it was in
    // the list before the mask changed; letter.doc must be gone and the dialog closed, so that
    // Alt+F4 goes to the main window.
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("notes.txt") != std::string::npos &&
               screen.find("letter.doc") == std::string::npos &&
               screen.find("File Display Mask") == std::string::npos;
    })) << session.capture();

    session.keys({"M-F4"});
    // Waiting for the exit comes before reading WIN.INI, so that whatever the program saves on
    // closing is in the file.
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();

    // A missing file becomes an empty text, so the checks below fail with a message instead of
    // reading an empty optional.
    std::string ini = ReadHostFile(drives_->winIni()).value_or("");
    EXPECT_NE(ini.find("Main Dir=D:\\DOCS"), std::string::npos) << ini;
    // The test sets no other directory, so this is the one the program chose without a WIN.INI to
    // read.
    EXPECT_NE(ini.find("Alt Dir=C:\\WINDOWS"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Mask=*.txt"), std::string::npos) << ini;
}

// The cells of one pane row (UTF-8, one character a cell).
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t at = 0; at < row.size();) {
        size_t length = 1;
        // In UTF-8 a byte of the form 10xxxxxx continues a character, and masking with 0xC0 leaves
        // 0x80 for just those. "│" is E2 94 82, so length grows from 1 to 3 and the three bytes
        // make one cell. The size check comes first, so a character cut off at the end of the row
        // is not read past.
        while (at + length < row.size() && (static_cast<unsigned char>(row[at + length]) & 0xC0) == 0x80)
            ++length;
        cells.push_back(row.substr(at, length));
        at += length;
    }
    return cells;
}

// The tees count as sides too, since a horizontal line inside the window may join the frame in
// that row.
bool IsSide(const std::string& cell) {
    return cell == "│" || cell == "├" || cell == "┤";
}

// At exactly 80x24 the whole main window is on the screen; the dialogs' texts are whole; a click
// right after a directory opened by mouse reaches the button under it.
TEST_F(ProgramInTmux, AtEightyByTwentyFourTheWholeWindowAndEveryTextShow) {
    WriteFile(drives_->data() / "docs/deeper/x.txt", "x\n");
    TmuxSession session(drives_->command(QUORVEL_BINARY), 80, 24);
    ASSERT_TRUE(session.waitFor("readme.txt")) << session.capture();
    // The status line is awaited as well, because the checks below use a single snapshot of the
    // rows, taken once.
    ASSERT_TRUE(session.waitFor("bytes - Selected")) << session.capture();
    std::vector<std::string> lines = session.lines();
    // The size checks that guard an index are ASSERTs: going on with fewer rows or cells would
    // read past the end of a vector.
    ASSERT_EQ(lines.size(), 24u) << session.capture();
    std::vector<std::string> top = Cells(lines[0]);
    ASSERT_EQ(top.size(), 80u) << session.capture();
    EXPECT_EQ(top[0] + top[1] + top[2], "[■]");
    EXPECT_EQ(top[77] + top[78] + top[79], "[▼]") << "the minimise box\n" << session.capture();
    // Rows 1 to 22 lie between the caption in row 0 and the bottom edge in row 23.
    for (size_t y = 1; y < 23; ++y) {
        std::vector<std::string> row = Cells(lines[y]);
        ASSERT_EQ(row.size(), 80u) << "row " << y << "\n" << session.capture();
        EXPECT_TRUE(IsSide(row[0]) && IsSide(row[79])) << "row " << y << "\n" << session.capture();
    }
    std::vector<std::string> bottom = Cells(lines[23]);
    ASSERT_EQ(bottom.size(), 80u) << session.capture();
    EXPECT_EQ(bottom[0] + bottom[79], "└┘");
    // The side of the frame is part of the searched text, so the status line must start right
    // beside it. The one file of 8 bytes is readme.txt, selected without any click.
    EXPECT_NE(lines[21].find("│1 file(s), 8 bytes - Selected"), std::string::npos)
        << "the status line inside its frame\n" << session.capture();
    EXPECT_NE(session.capture().find("Destination:"), std::string::npos) << session.capture();

    // Settings from the system menu: every box's text whole.
    session.keys({"M-Space"});
    ASSERT_TRUE(session.waitFor("Settings...")) << session.capture();
    session.keys({"s"});
    ASSERT_TRUE(session.waitFor("Confirmation")) << session.capture();
    for (const char* text : {"[X] File replace", "[X] Directory replace", "[X] File delete",
                             "[X] Directory delete", "[X] Use saved directories"})
        EXPECT_NE(session.capture().find(text), std::string::npos) << text << "\n"
                                                                 << session.capture();
    session.keys({"Escape"});
    // The clicks that follow are meant for the main window, so the dialog has to be gone first.
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("Confirmation") == std::string::npos;
    })) << session.capture();

    // A directory opened by a double click, then at once a click on Parent.
    auto docs = session.find("[docs]");
    ASSERT_TRUE(docs);
    // Two clicks on the same cell make the double click; the place is looked up once, before the
    // first of them can change the screen.
    session.click(docs->first + 1, docs->second);
    session.click(docs->first + 1, docs->second);
    ASSERT_TRUE(session.waitFor("d:\\docs")) << session.capture();
    auto parent = session.find("Parent");
    ASSERT_TRUE(parent);
    session.click(parent->first, parent->second);
    // readme.txt lies only in the root of D, so its return, together with the loss of the path,
    // shows that the parent directory was really listed.
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("d:\\docs") == std::string::npos &&
               screen.find("readme.txt") != std::string::npos;
    })) << "the click reached Parent\n" << session.capture();

    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
}

// make install's layout: started through the link in PREFIX/bin from another directory, the
// program finds its libraries and its help file in PREFIX/lib/quorvel. The prefix lies on drive
// D, as the help file must lie on a drive for F1 to open it.
TEST_F(ProgramInTmux, AnInstalledCopyStartsFromAnyDirectoryAndFindsItsHelp) {
    std::filesystem::path prefix = drives_->data() / "opt";
    // Installs from the build directory with CMake's own install step, so the test sees the layout
    // that the install rules produce.
    e2e::RunResult install =
        e2e::Run({CMAKE_COMMAND, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.output;
    for (const char* file : {"lib/quorvel/quorvel", "lib/quorvel/libqorvutls.so",
                             "lib/quorvel/libquorvelplatform.so", "lib/quorvel/libbwcc.so",
                             "lib/quorvel/QORVSHWR.HLP"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
    // is_symlink looks at the link itself, whereas is_regular_file above follows links to their
    // target.
    ASSERT_TRUE(std::filesystem::is_symlink(prefix / "bin/quorvel"));

    // The working directory is the root of D, neither bin nor lib/quorvel, so nothing can be found
    // merely by being in the current directory.
    TmuxSession session(drives_->command((prefix / "bin/quorvel").string()), 80, 24);
    ASSERT_TRUE(session.waitFor("readme.txt")) << session.capture();
    session.keys({"F1"});
    ASSERT_TRUE(session.waitFor("QORVSHWR.HLP")) << session.capture();
    ASSERT_TRUE(session.waitFor("Quorvel Help")) << session.capture();
    session.keys({"Escape"});
    // The help window must have closed before Alt+F4 is sent, or the key could reach it instead of
    // the main window.
    ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
        return screen.find("QORVSHWR.HLP") == std::string::npos;
    })) << session.capture();
    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
}

// Runs the program on a bare pseudo-terminal, once for each unusable TERM, and then with no
// terminal at all. It needs no tmux, which would supply a TERM of its own.
TEST(ProgramWithoutAScreen, ATerminalThatCannotShowItIsNamedAndNothingRuns) {
    ProgramDrives drives("noscreen");
    struct Case {
        std::vector<std::string> environment;
        std::string message;
    };
    // Each message is only the cause; the check below adds the common beginning and the full stop.
    // The last entry has no "=", and stands for TERM being absent.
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
        // This is a raw wait status, so WEXITSTATUS has a meaning only once WIFEXITED holds.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        // The whole output is compared, so a single escape sequence would fail it. The terminal
        // turns "\n" into "\r\n", which is why the run without a terminal below expects a plain
        // "\n".
        EXPECT_EQ(session.output(), "quorvel: cannot show its windows: " + c.message + ".\r\n")
            << "the one line, and nothing drawn";
    }

    e2e::RunResult run = e2e::Run(drives.command(QUORVEL_BINARY));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "quorvel: cannot show its windows: standard input is not a terminal.\n");
    // ProgramDrives makes the WINDOWS directory but no WIN.INI, so a file here could come only
    // from the program.
    EXPECT_FALSE(std::filesystem::exists(drives.winIni())) << "the program never ran";
}

TEST(ProgramOnAPty, AStopGivesTheShellItsTerminalAndContinuingDrawsTheWindowAgain) {
    ProgramDrives drives("stop");
    PtySession session(drives.command(QUORVEL_BINARY), {"TERM=xterm-256color"});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.output();
    ASSERT_TRUE(session.waitFor("\033[?1000h")) << "mouse reports on";

    // Output accumulates from the start, so the mark limits the search to what is written after
    // the signal.
    size_t mark = session.output().size();
    ASSERT_EQ(::kill(session.pid(), SIGTSTP), 0);
    ASSERT_TRUE(session.waitStopped(true)) << session.output().substr(mark);
    std::string given = session.output().substr(mark);
    // Mode 1000 is mouse reporting and 1049 the alternate screen; a final h turns a mode on and l
    // turns it off.
    EXPECT_NE(given.find("\033[?1000l"), std::string::npos) << "mouse reports off: " << given;
    EXPECT_NE(given.find("\033[?1049l"), std::string::npos) << "the normal screen: " << given;
    // ICANON is line editing and ECHO shows typed characters; a shell's user needs both back while
    // the program is stopped.
    termios modes = session.modes();
    EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO)) << "the shell's modes";

    mark = session.output().size();
    ASSERT_EQ(::kill(session.pid(), SIGCONT), 0);
    size_t back = 0;
    ASSERT_TRUE(session.waitFor("\033[?1049h", mark, 10000, &back))
        << session.output().substr(mark);
    // Searching from back, where the alternate screen was found, keeps a title written before the
    // switch from counting as a redraw.
    EXPECT_TRUE(session.waitFor("Quorvel", back))
        << "drawn again: " << session.output().substr(mark);
    // Searched from mark and not from back, so mouse reports may come on before or after the
    // switch of screens.
    EXPECT_TRUE(session.waitFor("\033[?1000h", mark));

    // Idle again: the end of the session ends it.
    ASSERT_EQ(::kill(session.pid(), SIGTERM), 0);
    std::optional<int> status = session.waitStatus();
    ASSERT_TRUE(status);
    // A normal exit with 0 shows that the program handled SIGTERM, as an unhandled one would end
    // it by signal and fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(ProgramInTmux, AWinIniOverTheBoundIsLeftAsItIsAndToldOfOnceTheScreenIsGivenBack) {
    // 17u << 20 is 17,825,792 bytes in one comment line, past the bound of 16 MiB, which is
    // 16,777,216. The mask before it would hide readme.txt, so seeing that file shows the settings
    // were not used.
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
    // Searching again from one past the first match finds any second copy of the notice.
    EXPECT_EQ(shown.find(notice, at + 1), std::string::npos) << "told more than once\n" << shown;
    // The notice and its path have only the lower-case "quorvel", so the capitalised name could
    // come only from a window still on the screen.
    EXPECT_EQ(shown.find("Quorvel"), std::string::npos) << "the screen was not given back\n"
                                                        << shown;
    // Compared inside EXPECT_TRUE, so that a failure does not print both texts of 17 MiB.
    EXPECT_TRUE(ReadHostFile(drives_->winIni()) == big) << "WIN.INI was changed";
}

TEST_F(ProgramInTmux, ADrivesMapThatIsAPlainFileIsToldOfAfterTheRun) {
    std::filesystem::path devices = drives_->base() / "home/dosdevices";
    // remove_all deletes the drive links without following them, so the directories they point to
    // stay; a plain file then takes the name.
    std::filesystem::remove_all(devices);
    WriteFile(devices, "c: -> somewhere\n");
    TmuxSession session(drives_->command(QUORVEL_BINARY), 160, 24);
    // Only the title is awaited, since without drives there is no readme.txt to list.
    ASSERT_TRUE(session.waitFor("Quorvel")) << session.capture();
    session.keys({"M-F4"});
    EXPECT_EQ(session.exitStatus(), 0) << session.capture();
    std::string shown = session.capture();
    std::string notice = "quorvel: " + devices.string() +
                         " is not a directory of drive links, so there are no drives.";
    size_t at = shown.find(notice);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find(notice, at + 1), std::string::npos) << "told more than once\n" << shown;
    // The program must leave the user's file as it found it, even though it cannot use it.
    EXPECT_EQ(ReadHostFile(devices), "c: -> somewhere\n");
}

} // namespace
