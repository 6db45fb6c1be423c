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
#include <cstdio>

namespace {

using Names = std::vector<std::string>;

// Steps look at the program's own globals and windows, so they work only while it runs. The
// current source is read as Dirs[SourceSide] and the destination as Dirs[1 - SourceSide].
class Panes : public ::testing::Test {
  protected:
    // The sizes matter to the status line tests: A.TXT has 3 bytes and B.TXT 10. D:\DATA is
    // entered last here so that it stays the current directory of D: when a test starts on C:.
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
        // The test's script must be complete by now, because Alt+F4 is queued behind it. Steps
        // added later, while the program runs, would come after the closing key.
        program.enter(directory);
        program.closeWithAltF4();
        return program.run();
    }
    screen::MemoryScreen& user() { return program.user(); }
    // A click on a list item as the user sees it.
    void DoubleClickItem(int list, const char* text) {
        // The position is taken from the screen at the time of the call, so call this in a step
        // that runs after the list was drawn. A failed ASSERT leaves only this helper, not the
        // test.
        auto at = program.itemCell(list, text);
        ASSERT_TRUE(at.has_value()) << text << "\n" << user().text();
        user().doubleClick(at->x, at->y);
    }

    ProgramHarness program;
};

TEST_F(Panes, AtARootThereIsNoParentEntryAndRootAndParentAreDisabled) {
    // Root pressed by its Alt key while it has the focus.
    user().then([&] { SetFocus(ProgramHarness::control(IDC_ROOT)); });
    // Root disables itself on arriving at C:\, so the focus it held must move to the directory
    // list, or the keyboard would be left on a dead button.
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
        // WORK has a parent, yet the list holds no entry for it; the Parent button is the way up.
        EXPECT_EQ(ProgramHarness::items(IDC_DIRLIST), (Names{"[sub]", "[zed]"}));
        EXPECT_TRUE(ProgramHarness::enabled(IDC_ROOT));
        EXPECT_TRUE(ProgramHarness::enabled(IDC_PARENT));
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt"}));
        EXPECT_EQ(ProgramHarness::selectedItems(IDC_FILELIST), (Names{"a.txt"}));
        SetFocus(ProgramHarness::control(IDC_DIRLIST));
    });
    // Space in the directory list opens its current entry.
    user().key(VK_DOWN).key(VK_SPACE).then([&] {
        // Down lands on the first entry, [sub], and Space opens it.
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB");
        EXPECT_EQ(ProgramHarness::items(IDC_DIRLIST), (Names{"[deep]"}));
        // The focus goes to the file list even though SUB has no files.
        EXPECT_EQ(ProgramHarness::focusedId(), IDC_FILELIST);
        EXPECT_TRUE(user().shows("c:\\work\\sub"));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << "an empty file list empties it";
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
    // What is saved at exit is the directory the source ended in, not the one it started in.
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK\\SUB");
}

TEST_F(Panes, DoubleAndRightClicksOpenADirectoryASingleClickOnlySelects) {
    user().then([&] {
        auto zed = program.itemCell(IDC_DIRLIST, "[zed]");
        ASSERT_TRUE(zed.has_value());
        // The single click is checked first: the source must still be WORK before the double click
        // opens SUB.
        user().click(zed->x, zed->y).then([&] {
            EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
            DoubleClickItem(IDC_DIRLIST, "[sub]");
            user().then([&] {
                EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB");
                // [deep] is on the screen only after SUB has been listed, so its position has to
                // be looked up in this later step.
                auto deep = program.itemCell(IDC_DIRLIST, "[deep]");
                ASSERT_TRUE(deep.has_value());
                user().rightClick(deep->x, deep->y).then([&] {
                    EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB\\DEEP");
                });
                // Closing is queued from the innermost step. Start() would queue Alt+F4 before the
                // run, ahead of the clicks that are added only while it goes on.
                program.closeWithAltF4();
            });
        });
    });
    program.enter("C:\\WORK");
    EXPECT_EQ(program.run(), 0);
    EXPECT_TRUE(program.lastUser().missedClicks().empty());
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK\\SUB\\DEEP");
}

// Opening a directory by mouse moves the focus to the file list while the button is still
// down; the list must give the mouse back, or the next click would go nowhere.
TEST_F(Panes, AClickRightAfterAMouseOpenedDirectoryReachesTheControlUnderIt) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right click" : "double click");
        // Each run saves its directories at exit, so WIN.INI is reset to keep the first pass out
        // of the second.
        program.setWinIni("[windows]\n");
        user().then([&, right] {
            auto sub = program.itemCell(IDC_DIRLIST, "[sub]");
            ASSERT_TRUE(sub.has_value()) << user().text();
            if (right)
                user().rightClick(sub->x, sub->y);
            else
                user().doubleClick(sub->x, sub->y);
            user().then([&] {
                EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK\\SUB");
                // While a window holds the capture, mouse input goes to it wherever the pointer
                // is, so the list would take the click meant for Parent.
                EXPECT_FALSE(GetCapture()) << "the list let the mouse go";
            });
            user().clickText("Parent").then([&] {
                // Being back in WORK proves that the button acted, and not just that the click was
                // sent.
                EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK") << "the click reached Parent";
            });
            program.closeWithAltF4();
        });
        program.enter("C:\\WORK");
        EXPECT_EQ(program.run(), 0);
        EXPECT_TRUE(program.lastUser().missedClicks().empty());
    }
}

// The wheel scrolls the list under the pointer by three lines a notch; the selection stays.
TEST_F(Panes, TheWheelScrollsTheListUnderThePointer) {
    // Thirty more entries in each list make both longer than their panes, so there is something to
    // scroll. The two-digit numbers keep the names in order.
    for (int i = 0; i < 30; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "C:\\WORK\\D%02d", i);
        program.dir(name);
        std::snprintf(name, sizeof name, "C:\\WORK\\F%02d.TXT", i);
        program.file(name, "f");
    }
    auto top = [](int id) {
        return int(SendDlgItemMessage(MainWindow, id, LB_GETTOPINDEX, 0, 0));
    };
    for (int id : {IDC_DIRLIST, IDC_FILELIST}) {
        SCOPED_TRACE(id);
        program.setWinIni("[windows]\n");
        user().then([&, id] {
            screen::CellPoint at = ProgramHarness::cell(id, 2, 2);
            Names selected = ProgramHarness::selectedItems(IDC_FILELIST);
            int other = id == IDC_DIRLIST ? IDC_FILELIST : IDC_DIRLIST;
            // The inner steps run after this one has returned, so its locals id, other and
            // selected are copied. A reference to them would dangle. Two notches down at three
            // lines each give top index 6.
            user().wheel(at.x, at.y, true).wheel(at.x, at.y, true).then([&, id, other, selected] {
                EXPECT_EQ(top(id), 6);
                EXPECT_EQ(top(other), 0) << "only the list under the pointer";
                EXPECT_EQ(ProgramHarness::selectedItems(IDC_FILELIST), selected);
            });
            // One notch back up takes the top from 6 to 3.
            user().wheel(at.x, at.y, false).then([&, id] { EXPECT_EQ(top(id), 3); });
            // Past the top it stops there.
            user().wheel(at.x, at.y, false).wheel(at.x, at.y, false).then([&, id] {
                // Two more notches would lead from 3 to -3; the list stops at 0.
                EXPECT_EQ(top(id), 0);
            });
            program.closeWithAltF4();
        });
        program.enter("C:\\WORK");
        EXPECT_EQ(program.run(), 0);
    }
}

// Root, Parent and a new mask change the selection: the line shows the new one or nothing,
// never the totals of files no longer listed or selected.
TEST_F(Panes, TheStatusLineFollowsTheSelectionAfterRootParentAndMask) {
    program.file("C:\\WORK\\SUB\\ONE.TXT", "1");
    program.file("C:\\WORK\\SUB\\DEEP\\TWO.TXT", "22");
    // Parent leads to directories with files, where the first one is selected: ONE.TXT with 1 byte
    // in SUB, A.TXT with 3 in WORK. In the two roots no file is selected, so the line must be
    // empty.
    struct Case {
        const char* start;
        char key; // Alt+letter
        const char* source;
        const char* status;
    } cases[] = {
        {"C:\\WORK\\SUB\\DEEP", 'p', "C:\\WORK\\SUB", "1 file(s), 1 bytes - Selected"},
        {"C:\\WORK\\SUB", 'p', "C:\\WORK", "1 file(s), 3 bytes - Selected"},
        {"C:\\WORK\\SUB", 'o', "C:\\", ""},
        {"D:\\DATA", 'p', "D:\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " Alt+" + c.key);
        program.setWinIni("[windows]\n");
        // The line must show something before the key, or an empty line afterwards would not prove
        // that old totals were removed.
        user().then([&] { EXPECT_NE(ProgramHarness::text(IDC_STATUS), "") << user().text(); });
        user().alt(c.key).then([&] {
            EXPECT_STREQ(Dirs[SourceSide], c.source);
            EXPECT_EQ(ProgramHarness::text(IDC_STATUS), c.status);
        });
        EXPECT_EQ(Start(c.start), 0);
    }
    // Mask with OK: the first file through the new mask is selected, and the line says so.
    program.setWinIni("[windows]\n");
    // The dialog must be open before the mask is typed, or the letters would go to the main
    // window.
    user().alt('k').then([&] { ASSERT_TRUE(user().shows("File Display Mask")) << user().text(); });
    // Before this A.TXT was selected with 3 bytes. The new mask hides it, so B.TXT with its 10
    // bytes takes its place.
    user().type("b*.*\n").then([&] {
        EXPECT_EQ(ProgramHarness::selectedItems(IDC_FILELIST), (Names{"b.txt"}));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "1 file(s), 10 bytes - Selected");
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, HiddenAndSystemFilesAreNeverListedReadOnlyOnesAre) {
    program.file("C:\\WORK\\HIDDEN.TXT");
    program.file("C:\\WORK\\SYSTEM.TXT");
    program.file("C:\\WORK\\LOCKED.TXT");
    // These are the DOS attribute bits: 0x02 hidden, 0x04 system and 0x01 read-only. The first two
    // keep a file out of the list; the last does not.
    program.attributes("C:\\WORK\\HIDDEN.TXT", 0x02);
    program.attributes("C:\\WORK\\SYSTEM.TXT", 0x04);
    program.attributes("C:\\WORK\\LOCKED.TXT", 0x01);
    user().then([&] {
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt", "locked.txt"}));
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, AMaskThatMatchesNothingLeavesNothingSelectedAndTheStatusLineEmpty) {
    // The mask comes from WIN.INI, so the very first listing is already empty and there is no
    // first file to select.
    program.setWinIni("[Quorvel]\nMask=*.XYZ\n");
    user().then([&] {
        EXPECT_TRUE(ProgramHarness::items(IDC_FILELIST).empty());
        EXPECT_FALSE(AnyFileSelected(MainWindow));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "");
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
    // A mask without matches is still kept and saved at exit as it was given.
    EXPECT_EQ(program.profile("Quorvel", "Mask"), "*.XYZ");
}

TEST_F(Panes, RootParentSwapAndTheArrow) {
    // The steps of this test build on each other: each starts from the directories the one before
    // left, so their order cannot be changed.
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
        // The command is sent directly because the Parent button is disabled at a root and its key
        // would not reach the handler.
        SendMessage(MainWindow, WM_COMMAND, IDC_PARENT, 0);
        EXPECT_STREQ(Dirs[SourceSide], "C:\\");
    });
    // Swap: the destination becomes the source, and the old source's line the destination's.
    user().alt('w').then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WINDOWS");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\");
        EXPECT_EQ(ProgramHarness::text(IDC_DESTDIR), "c:\\");
        EXPECT_EQ(ProgramHarness::text(IDC_SOURCEDIR), "c:\\windows");
        // C:\WINDOWS lies below a root, so the swap must also enable the buttons that Root had
        // disabled.
        EXPECT_TRUE(ProgramHarness::enabled(IDC_ROOT));
    });
    // The second swap undoes the first, which gives the arrow two different directories to work
    // on.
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
    // After the arrow both sides are C:\, and both are saved that way at exit.
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "C:\\");
}

TEST_F(Panes, TheDriveBoxMovesTheSourceToThatDrivesCurrentDirectory) {
    user().then([&] {
        EXPECT_EQ(ProgramHarness::comboItems(IDC_DRIVES), (Names{"[-c-]", "[-d-]"}));
        EXPECT_EQ(ProgramHarness::text(IDC_DRIVES), "[-c-]");
        // The box needs the focus, so that Down and Up change the drive and do not move in a list.
        SetFocus(ProgramHarness::control(IDC_DRIVES));
    });
    user().key(VK_DOWN).then([&] {
        // The drive's current directory, set in SetUp, is taken and not its root.
        EXPECT_STREQ(Dirs[SourceSide], "D:\\DATA");
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"d.txt"}));
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "1 file(s), 1 bytes - Selected");
    });
    // Going back finds C:\WORK again because Start() made it the current directory of C:.
    user().key(VK_UP).then([&] { EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK"); });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

TEST_F(Panes, ASourceDeletedOutsideFallsBackToTheDrivesCurrentDirectory) {
    user().then([&] {
        ASSERT_STREQ(Dirs[SourceSide], "C:\\WORK\\ZED");
        // Another program removes it, and makes the drive's current directory C:\WORK.
        DosChangeDirectory("C:\\WORK");
        // DOS does not remove a drive's current directory. ZED was just that until the change to
        // C:\WORK, so the change has to come first.
        ASSERT_EQ(DosRemoveDirectory("C:\\WORK\\ZED"), 0);
        // The removal happened behind the program's back; the refresh is what makes it find the
        // source gone and take the drive's current directory.
        SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
        EXPECT_EQ(ProgramHarness::items(IDC_FILELIST), (Names{"a.txt", "b.txt"}));
        EXPECT_EQ(ProgramHarness::text(IDC_SOURCEDIR), "c:\\work");
    });
    EXPECT_EQ(Start("C:\\WORK\\ZED"), 0);
}

TEST_F(Panes, TheSelectionTotalsFollowTheFileList) {
    user().then([&] { SetFocus(ProgramHarness::control(IDC_FILELIST)); });
    // A.TXT is selected from the start and Shift+Down extends the selection to B.TXT, so the line
    // must show two files with 3 + 10 = 13 bytes.
    user().key(VK_DOWN, screen::Shift).then([&] {
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "2 file(s), 13 bytes - Selected");
        EXPECT_TRUE(AnyFileSelected(MainWindow));
    });
    EXPECT_EQ(Start("C:\\WORK"), 0);
}

} // namespace
