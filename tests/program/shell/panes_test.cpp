// The panes: the refresh at a root and below it, what the lists hold, the four small buttons,
// the drive box, opening directories by double click, right click and Space, and a source that
// disappears.
#include "program_harness.h"

#include "app_state.h"
#include "msdos.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Names = std::vector<std::string>;

class Panes : public ::testing::Test {
  protected:
    void SetUp() override {
        program.dir("C:\\WORK\\SUB\\DEEP");
        program.dir("C:\\WORK\\ZED");
        program.file("C:\\WORK\\A.TXT", "abc");
        program.file("C:\\WORK\\B.TXT", "0123456789");
        program.dir("D:\\DATA");
        program.file("D:\\DATA\\D.TXT", "d");
        program.enter("D:\\DATA");
    }
    // Starts in `directory` and runs the script the test wrote; the exit code.
    int Start(const char* directory) {
        program.enter(directory);
        program.closeWithAltF4();
        return program.run();
    }
    screen::MemoryScreen& user() { return program.user(); }
    // A click on a list item as the user sees it.
    void DoubleClickItem(int list, const char* text) {
        auto at = program.itemCell(list, text);
        ASSERT_TRUE(at.has_value()) << text << "\n" << user().text();
        user().doubleClick(at->x, at->y);
    }

    ProgramHarness program;
};

TEST_F(Panes, AtARootThereIsNoParentEntryAndRootAndParentAreDisabled) {
    // Root pressed by its Alt key while it has the focus.
    user().then([&] { SetFocus(ProgramHarness::control(IDC_ROOT)); });
    user().alt('o').then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\");
        EXPECT_EQ(ProgramHarness::items(IDC_DIRLIST), (Names{"[windows]", "[work]"}));
        EXPECT_FALSE(ProgramHarness::enabled(IDC_ROOT));
        EXPECT_FALSE(ProgramHarness::enabled(IDC_PARENT));
        EXPECT_EQ(ProgramHarness::focusedId(), IDC_DIRLIST) << "not left on a disabled button";
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, BelowARootTheParentEntryGoesAndAnOpenedListGivesTheFocusToTheFiles) {
    user().then([&] {
        EXPECT_EQ(ProgramHarness::items(IDC_DIRLIST), (Names{"[sub]", "[zed]"}));
        EXPECT_TRUE(ProgramHarness::enabled(IDC_ROOT));
        EXPECT_TRUE(ProgramHarness::enabled(IDC_PARENT));
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt"}));
        EXPECT_EQ(ProgramHarness::selectedItems(IDC_FILELIST), (Names{"a.txt"}));
        SetFocus(ProgramHarness::control(IDC_DIRLIST));
    });
    // Space in the directory list opens its current entry.
    user().key(VK_DOWN).key(VK_SPACE).then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB");
        EXPECT_EQ(ProgramHarness::items(IDC_DIRLIST), (Names{"[deep]"}));
        EXPECT_EQ(ProgramHarness::focusedId(), IDC_FILELIST);
        EXPECT_TRUE(user().shows("c:\\work\\sub"));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << "an empty file list empties it";
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK\\SUB");
}

TEST_F(Panes, DoubleAndRightClicksOpenADirectoryASingleClickOnlySelects) {
    user().then([&] {
        auto zed = program.itemCell(IDC_DIRLIST, "[zed]");
        ASSERT_TRUE(zed.has_value());
        user().click(zed->x, zed->y).then([&] {
            EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
            DoubleClickItem(IDC_DIRLIST, "[sub]");
            user().then([&] {
                EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB");
                auto deep = program.itemCell(IDC_DIRLIST, "[deep]");
                ASSERT_TRUE(deep.has_value());
                user().rightClick(deep->x, deep->y).then([&] {
                    EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB\\DEEP");
                });
                program.closeWithAltF4();
            });
        });
    });
    program.enter("C:\\WORK");
    EXPECT_EQ(program.run(), 0);
    EXPECT_TRUE(program.lastUser().missedClicks().empty());
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK\\SUB\\DEEP");
}

TEST_F(Panes, HiddenAndSystemFilesAreNeverListedReadOnlyOnesAre) {
    program.file("C:\\WORK\\HIDDEN.TXT");
    program.file("C:\\WORK\\SYSTEM.TXT");
    program.file("C:\\WORK\\LOCKED.TXT");
    program.attributes("C:\\WORK\\HIDDEN.TXT", 0x02);
    program.attributes("C:\\WORK\\SYSTEM.TXT", 0x04);
    program.attributes("C:\\WORK\\LOCKED.TXT", 0x01);
    user().then([&] {
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt", "locked.txt"}));
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, AMaskThatMatchesNothingLeavesNothingSelectedAndTheStatusLineEmpty) {
    program.setWinIni("[Quorvel]\nMask=*.XYZ\n");
    user().then([&] {
        EXPECT_TRUE(ProgramHarness::items(IDC_FILELIST).empty());
        EXPECT_FALSE(AnyFileSelected(MainWindow));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "");
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
    EXPECT_EQ(program.profile("Quorvel", "Mask"), "*.XYZ");
}

TEST_F(Panes, RootParentSwapAndTheArrow) {
    user().then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB\\DEEP");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\WINDOWS");
    });
    // Parent: C:\WORK\SUB\DEEP gives C:\WORK\SUB; Root gives C:\ and disables both.
    user().alt('p').then([&] { EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB"); });
    user().alt('o').then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\");
        EXPECT_FALSE(ProgramHarness::enabled(IDC_PARENT));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << "Root shows no selection";
    });
    // Parent at a root does nothing.
    user().then([&] {
        SendMessage(MainWindow, WM_COMMAND, IDC_PARENT, 0);
        EXPECT_STREQ(Dirs[SourceSide], "C:\\");
    });
    // Swap: the destination becomes the source, and the old source's line the destination's.
    user().alt('w').then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WINDOWS");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\");
        EXPECT_EQ(ProgramHarness::text(IDC_DESTDIR), "c:\\");
        EXPECT_EQ(ProgramHarness::text(IDC_SOURCEDIR), "c:\\windows");
        EXPECT_TRUE(ProgramHarness::enabled(IDC_ROOT));
    });
    user().alt('w').then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\WINDOWS");
    });
    // The arrow: the destination is the source; nothing is refreshed.
    user().alt('-').then([&] {
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\");
        EXPECT_EQ(ProgramHarness::text(IDC_DESTDIR), "c:\\");
    });
    EXPECT_EQ(Start("C:\\WORK\\SUB\\DEEP"), 0);
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "C:\\");
}

TEST_F(Panes, TheDriveBoxMovesTheSourceToThatDrivesCurrentDirectory) {
    user().then([&] {
        EXPECT_EQ(ProgramHarness::comboItems(IDC_DRIVES), (Names{"[-c-]", "[-d-]"}));
        EXPECT_EQ(ProgramHarness::text(IDC_DRIVES), "[-c-]");
        SetFocus(ProgramHarness::control(IDC_DRIVES));
    });
    user().key(VK_DOWN).then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "D:\\DATA");
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"d.txt"}));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "1 file(s), 1 bytes - Selected");
    });
    user().key(VK_UP).then([&] { EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK"); });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, ASourceDeletedOutsideFallsBackToTheDrivesCurrentDirectory) {
    user().then([&] {
        ASSERT_STREQ(Dirs[SourceSide], "C:\\WORK\\ZED");
        // Another program removes it, and makes the drive's current directory C:\WORK.
        DosChangeDirectory("C:\\WORK");
        ASSERT_EQ(DosRemoveDirectory("C:\\WORK\\ZED"), 0);
        SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt"}));
        EXPECT_EQ(ProgramHarness::text(IDC_SOURCEDIR), "c:\\work");
    });
    EXPECT_EQ(Start("C:\\WORK\\ZED"), 0);
}

TEST_F(Panes, TheSelectionTotalsFollowTheFileList) {
    user().then([&] { SetFocus(ProgramHarness::control(IDC_FILELIST)); });
    user().key(VK_DOWN, screen::Shift).then([&] {
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "2 file(s), 13 bytes - Selected");
        EXPECT_TRUE(AnyFileSelected(MainWindow));
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

} // namespace
