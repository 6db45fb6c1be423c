// The progress box: centred over the main window, emptied when shown, Cancel that only sets the
// flag, a Cancel left over from before, no dialog keys; and the beep of the status line.
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <gtest/gtest.h>

namespace {

// Tests the progress box and the status line by scripting a user against the running program. Each
// test queues its steps and a closing Alt+F4, and they are played only when program.run() is
// called, so whatever the lambdas capture must live until then. run() first clears globals such as
// MainWindow and StatusBox, which is why they are read only inside the steps.
RECT Rect(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
}

// Half of the spare width and height goes before the box: a main window at column 0, 80 wide, with
// a box 40 wide gives 0 + (80 - 40) / 2 = 20. The main window's own corner is added, so the sum
// also holds when that corner is negative.
void ExpectCentred(const char* where) {
    RECT main = Rect(MainWindow);
    RECT box = Rect(StatusBox);
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    EXPECT_EQ(box.left, main.left + ((main.right - main.left) - w) / 2) << where;
    EXPECT_EQ(box.top, main.top + ((main.bottom - main.top) - h) / 2) << where;
}

TEST(ProgressBox, ShownCentredAndEmptyHiddenWithItsTextKept) {
    ProgramHarness program;
    screen::MemoryScreen& user = program.user();
    RECT sizeBefore{};
    user.then([&] {
        EXPECT_FALSE(IsWindowVisible(StatusBox));
        sizeBefore = Rect(StatusBox);
        // Stale text is planted while the box is hidden; without it the check for an empty text
        // would pass even if showing cleared nothing.
        SetStatusText(StatusBox, 0, "left from before");
        ShowProgressBox(1);
        EXPECT_TRUE(IsWindowVisible(StatusBox));
        EXPECT_FALSE(IsWindowEnabled(MainWindow));
        EXPECT_EQ(ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox), "");
        ExpectCentred("on the screen");
        RECT now = Rect(StatusBox);
        EXPECT_EQ(now.right - now.left, sizeBefore.right - sizeBefore.left) << "keeps its size";
        SetStatusText(StatusBox, 0, "Copying A.TXT to C:\\WINDOWS\\a.txt");
    });
    // A key that means nothing here, so that the screen is drawn before the next look.
    user.key(VK_SHIFT).then([&] {
        EXPECT_TRUE(user.shows("Copying A.TXT")) << user.text();
        ShowProgressBox(0);
        EXPECT_FALSE(IsWindowVisible(StatusBox));
        EXPECT_TRUE(IsWindowEnabled(MainWindow));
        EXPECT_EQ(ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox),
                  "Copying A.TXT to C:\\WINDOWS\\a.txt");
        // A main window partly off the screen: the box goes with it.
        RECT main = Rect(MainWindow);
        // Only the left edge moves, since width and height are passed on unchanged. The check for
        // a negative left then tells a box that follows its owner from one held at the screen's
        // edge.
        MoveWindow(MainWindow, -30, main.top, main.right - main.left, main.bottom - main.top, TRUE);
        ShowProgressBox(1);
        ExpectCentred("off the screen");
        EXPECT_LT(Rect(StatusBox).left, 0);
        ShowProgressBox(0);
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
}

TEST(ProgressBox, CancelSetsTheFlagOnceOrTwiceAndTheNextShowingClearsIt) {
    ProgramHarness program;
    screen::MemoryScreen& user = program.user();
    user.then([&] { ShowProgressBox(1); });
    // Esc and Enter are no keys of the box.
    user.key(VK_ESCAPE).key(VK_RETURN).then([&] {
        EXPECT_FALSE(CancelRequested);
        EXPECT_TRUE(IsWindowVisible(StatusBox));
    });
    user.clickText("Cancel").then([&] {
        EXPECT_TRUE(CancelRequested);
        EXPECT_TRUE(IsWindowVisible(StatusBox)) << "the box stays open";
    });
    user.clickText("Cancel").then([&] {
        EXPECT_TRUE(CancelRequested);
        ShowProgressBox(0);
        // Hiding must leave the flag alone; it is the next showing that clears it.
        EXPECT_TRUE(CancelRequested) << "kept while hidden";
        ShowProgressBox(1);
        EXPECT_FALSE(CancelRequested) << "a Cancel left over counts for nothing";
        ShowProgressBox(0);
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    // The second Cancel finds the flag already set, so a click that hit nothing would look the
    // same in the steps above.
    EXPECT_TRUE(program.lastUser().missedClicks().empty());
}

TEST(StatusLine, TheBeepFlagSoundsOnceAfterTheText) {
    ProgramHarness program;
    screen::MemoryScreen& user = program.user();
    user.then([&] {
        // Bells are counted from here, so any rung during start-up do not matter.
        int before = user.bells();
        SetStatusText(MainWindow, 0, "quiet");
        EXPECT_EQ(user.bells(), before);
        SetStatusText(MainWindow, 1, "Unable to execute desired file.");
        EXPECT_EQ(user.bells(), before + 1);
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "Unable to execute desired file.");
        ClearStatusText(MainWindow);
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "");
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
}

} // namespace
