// Start-up, the settings in WIN.INI and the way out.
#include "program_harness.h"

#include "app_state.h"
#include "msdos.h"
#include "platformhooks.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Keys = std::vector<std::string>;

TEST(Startup, FirstStartUsesTheDefaultsAndLeavesOnlyDirectoriesAndMask) {
    ProgramHarness program;
    program.dir("C:\\WORK\\SUB");
    program.file("C:\\WORK\\A.TXT", "abc");
    program.enter("C:\\WORK");
    program.user().then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\WINDOWS");
        EXPECT_STREQ(FileMask, "*.*");
        EXPECT_STREQ(Editor, "NOTEPAD.EXE");
        EXPECT_TRUE(ConfirmFileReplace && ConfirmFileDelete && ConfirmDirReplace &&
                    ConfirmDirDelete);
        EXPECT_TRUE(program.user().shows("c:\\work")) << program.user().text();
        EXPECT_TRUE(program.user().shows("c:\\windows")) << program.user().text();
        EXPECT_TRUE(program.user().shows("1 file(s), 3 bytes - Selected"));
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.sectionKeys("Quorvel"), (Keys{"Main Dir", "Alt Dir", "Mask"}));
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "C:\\WINDOWS");
    EXPECT_EQ(program.profile("Quorvel", "Mask"), "*.*");
}

TEST(Startup, SavedDirectoriesAreIgnoredWhenSwitchedOffButStillWritten) {
    ProgramHarness program("[Quorvel]\nUse Saved Dirs=0\nMain Dir=D:\\SAVED\nAlt Dir=D:\\OTHER\n"
                           "Mask=*.TXT\n");
    program.dir("C:\\WORK");
    program.dir("D:\\SAVED");
    program.dir("D:\\OTHER");
    program.enter("C:\\WORK");
    program.user().then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\WINDOWS");
        EXPECT_STREQ(FileMask, "*.TXT");
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "C:\\WINDOWS");
    EXPECT_EQ(program.profile("Quorvel", "Use Saved Dirs"), "0") << "not rewritten";
}

TEST(Startup, SavedDirectoriesAreMadeFullFromTheCurrentDirectory) {
    // A relative, lower-case "Main Dir" with a long name; an "Alt Dir" on a bare drive.
    ProgramHarness program("[Quorvel]\nMain Dir=..\\data\\longername.text\nAlt Dir=d:\n");
    program.dir("C:\\WORK\\INNER");
    program.dir("C:\\WORK\\DATA\\LONGERNA.TEX");
    program.dir("D:\\THERE");
    program.enter("D:\\THERE");
    program.enter("C:\\WORK\\INNER");
    program.user().then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\DATA\\LONGERNA.TEX");
        EXPECT_STREQ(Dirs[1 - SourceSide], "D:\\THERE");
        EXPECT_EQ(ProgramHarness::text(IDC_SOURCEDIR), "c:\\work\\data\\longerna.tex");
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK\\DATA\\LONGERNA.TEX");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "D:\\THERE");
}

// The DOS names of a directory's subdirectories whose names begin with `prefix`.
std::vector<std::string> DirectoriesLike(const std::string& pattern) {
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<std::string> names;
    for (int16_t error = DosFindFirst(pattern.c_str(), 0x10); error == 0; error = DosFindNext())
        if (record.attr & 0x10)
            names.push_back(record.name);
    DosSetTransferArea(previous);
    return names;
}

TEST(Startup, ASavedDirectoryUnderAnAliasIsFoundAgainOnTheNextStart) {
    // Case twins and a long name with a space on the way: the aliases come from the host names
    // alone, so the next start reads the same path as the same directories.
    ProgramHarness program("[Quorvel]\nUse Saved Dirs=1\n");
    program.drives().write('c', "Projects/My Documents/mark.txt", "here");
    program.drives().write('c', "PROJECTS/My Documents/other.txt", "not here");
    // Both were there before the run looked: neither showed under the plain name, which one
    // made while its directory was in view would keep.
    DosResetState();
    std::string saved;
    for (const std::string& twin : DirectoriesLike("C:\\PROJ~*.*")) {
        std::string inner = "C:\\" + twin + "\\MYDO~*.*";
        for (const std::string& documents : DirectoriesLike(inner)) {
            std::string path = "C:\\" + twin + "\\" + documents;
            WORD attributes = 0;
            if (DosGetAttributes((path + "\\MARK.TXT").c_str(), &attributes) == 0)
                saved = path;
        }
    }
    ASSERT_FALSE(saved.empty()) << "both twins show under aliases";
    program.enter(saved);
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), saved);

    // The next start: nothing of the last run is known any more.
    DosResetState();
    program.enter("C:\\");
    std::string source, listed;
    program.user().then([&] {
        source = Dirs[SourceSide];
        listed = ProgramHarness::items(IDC_FILELIST).empty()
                     ? ""
                     : ProgramHarness::items(IDC_FILELIST).front();
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(source, saved);
    EXPECT_EQ(listed, "mark.txt");
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), saved);
}

TEST(Startup, AnyNonzeroKeyboardInterfaceChoosesTheKeyboardLayout) {
    for (const char* value : {"0", "2"}) {
        ProgramHarness program(std::string("[WC Quorvel]\nKeyboard Interface=") + value + "\n");
        bool tableShown = false;
        program.user().then([&] { tableShown = program.user().shows("Alt+"); });
        program.closeWithAltF4();
        EXPECT_EQ(program.run(), 0);
        EXPECT_EQ(tableShown, std::string(value) != "0") << value;
    }
}

// The end of the session while a command runs is not refused for good: the command stops and
// the program ends (session_end_test.cpp). The main window still answers that it is busy.
TEST(Startup, ClosingIsRefusedWhileACommandRuns) {
    ProgramHarness program;
    bool stillThere = false;
    program.user().then([&] { SetCloseAllowed(0); });
    program.closeWithAltF4();
    program.user().then([&] {
        stillThere = IsWindow(MainWindow) != 0;
        EXPECT_EQ(SendMessage(MainWindow, WM_QUERYENDSESSION, 0, 0), 0);
        SetCloseAllowed(1);
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(program.profile("Quorvel", "Main Dir").has_value()) << "the later close wrote";
}

TEST(StartupDeathTest, TheEndOfTheSessionWhileIdleWritesNothing) {
    // Forked, not started afresh: the child must write (or not) into these very drives.
    GTEST_FLAG_SET(death_test_style, "fast");
    ProgramHarness program("[windows]\nload=\n");
    program.user().endSession();
    EXPECT_EXIT(program.run(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(program.winIni(), "[windows]\nload=\n");
}

TEST(Startup, F1OpensTheHelpIndexWhereverTheFocusIs) {
    ProgramHarness program;
    // The program file on a drive of its own, so that the help file has a DOS path beside it.
    char self[4096] = "";
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string directory(self, size_t(length));
    program.drives().map('e', directory.substr(0, directory.rfind('/')));
    program.dir("C:\\WORK");
    program.enter("C:\\WORK");
    bool shownBefore = true;
    program.user().then([&] {
        // On a button, F1 must not reach the button itself.
        SetFocus(ProgramHarness::control(IDC_SWAP));
        shownBefore = program.user().shows("QORVSHWR.HLP");
    });
    program.user().key(VK_F1);
    program.user().then([&] {
        // The help file beside the test is missing: the viewer names it.
        EXPECT_TRUE(program.user().shows("QORVSHWR.HLP")) << program.user().text();
        EXPECT_STREQ(HelpPath, "E:\\QORVSHWR.HLP");
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK") << "Swap was not pressed";
    });
    program.user().key(VK_ESCAPE);
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_FALSE(shownBefore);
}

} // namespace
