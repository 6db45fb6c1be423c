// The help viewer on the memory screen: what WinHelp puts up, and what a reader's keys and
// clicks do there.
#include "child_process.h"
#include "host_file.h"
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "temp_drives.h"
#include "user.h"
#include "user/wm/window_manager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

// Drives WinHelp from outside, as a program and its reader would: a help file is written to a
// temporary drive, keys and clicks are scripted on a memory screen, and the text and styles on
// that screen are checked. Opening the viewer and scripting input only prepare a test; the script,
// with the checks placed in its then callbacks, is played when Run pumps messages. Checks written
// after Run see the final screen. The viewer outlives a call of Run, so a test can open, run and
// open again.
const char* const HelpText = "@topic contents Quorvel Help\n"
                             "@keys index\n"
                             "Quorvel copies files. Read about {Copy Files|copy_files} or "
                             "{Deleting|delete_files}.\n"
                             "@topic copy_files Copying Files\n"
                             "@keys copy\n"
                             "@context 200\n"
                             "Select files, then press Alt+C.\n"
                             "@topic delete_files Deleting Files\n"
                             "Select files, then press Alt+D.\n"
                             "@topic long Long Topic\n";

std::string LongTopic() {
    std::string text = HelpText;
    for (int i = 1; i <= 50; ++i)
        text += "|line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    return text;
}

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drives_.write('c', "QORVSHWR.HLP", LongTopic());
        PlatformReset();
        // The screen is set after PlatformReset, an order the tests that reset again repeat.
        screen::SetActiveScreen(&screen_);
    }
    void TearDown() override {
        // The viewer is closed while its screen is still active. The pointer is cleared last
        // because screen_ is destroyed with the fixture.
        WinHelp(HWND(), "", HELP_QUIT, 0);
        PlatformReset();
        screen::SetActiveScreen(nullptr);
    }

    // The program's loop until the script has run out.
    void Run() {
        // Closing the screen makes GetMessage return 0 once the script is used up, which ends the
        // loop. A test may script more input afterwards and call Run again.
        screen_.close();
        MSG msg;
        while (GetMessage(&msg, HWND(), 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    bool Open(UINT command = HELP_INDEX, uintptr_t data = 0,
              const char* file = "C:\\QORVSHWR.HLP") {
        return WinHelp(HWND(), file, command, data) != FALSE;
    }
    // Where a text shows; fails the test when it does not.
    screen::CellPoint At(const std::string& text) {
        // A missing text is recorded as a failure together with the whole screen, and the test
        // goes on with a default point. Many callers ignore the point and use this as a check with
        // a good message.
        auto found = screen_.find(text);
        EXPECT_TRUE(found) << "not on screen: " << text << "\n" << screen_.text();
        return found.value_or(screen::CellPoint{});
    }

    TempDrives drives_;
    screen::MemoryScreen screen_{80, 24};
};

TEST_F(HelpWindowTest, ShowsTheContentsInAFramedWindowWithItsCaption) {
    ASSERT_TRUE(Open());
    Run();
    screen::CellPoint caption = At("Help - QORVSHWR.HLP");
    screen::CellPoint title = At("Quorvel Help");
    EXPECT_GT(title.y, caption.y);
    EXPECT_TRUE(screen_.shows("Quorvel copies files. Read about Copy Files or Deleting."));
    EXPECT_TRUE(screen_.shows("Esc Close"));
    // The words after the link are part of the search, but the point returned is the first cell,
    // which belongs to the link.
    screen::CellPoint link = At("Copy Files or");
    EXPECT_EQ(screen_.style(link.x, link.y).foreground, screen::Color::Green);
    EXPECT_TRUE(screen_.style(link.x, link.y).underline);
    EXPECT_TRUE(screen_.style(title.x, title.y).bold);
}

TEST_F(HelpWindowTest, TabEnterAndBackspaceFollowLinksAndReturn) {
    ASSERT_TRUE(Open());
    screen_.key(VK_TAB).key(VK_TAB).then([&] {
        screen::CellPoint link = At("Deleting.");
        EXPECT_EQ(screen_.style(link.x, link.y), user::HighlightStyle()) << "the second link";
    });
    screen_.key(VK_RETURN).then([&] {
        EXPECT_TRUE(screen_.shows("Deleting Files"));
        EXPECT_FALSE(screen_.shows("Quorvel Help"));
    });
    screen_.key(VK_BACK).then([&] {
        At("Quorvel Help");
        screen::CellPoint link = At("Deleting.");
        EXPECT_EQ(screen_.style(link.x, link.y), user::HighlightStyle())
            << "back where the reader was, the link still selected";
    });
    // Deleting is still selected after the return, so Shift+Tab steps back to Copy Files, and
    // Enter opens that topic.
    screen_.key(VK_TAB, screen::Shift).key(VK_RETURN).then([&] { At("Copying Files"); });
    int bells = 0;
    // The first Backspace returns to the contents and uses up the history; only the second has
    // nowhere to go and rings.
    screen_.key(VK_BACK).key(VK_BACK).then([&] { bells = screen_.bells(); });
    Run();
    At("Quorvel Help");
    EXPECT_EQ(bells, 1) << "Backspace with nothing to go back to";
}

TEST_F(HelpWindowTest, AClickOnALinkFollowsIt) {
    ASSERT_TRUE(Open());
    screen_.clickText("Copy Files or").then([&] { At("Copying Files"); });
    screen_.clickText("Select files").then([&] { At("Copying Files"); }); // not a link
    Run();
    // clickText looks for its text when the script is played. Without this check, a click that
    // found nothing to hit could pass for one that changed nothing.
    EXPECT_TRUE(screen_.missedClicks().empty());
}

TEST_F(HelpWindowTest, ScrollsByLinePageAndToTheEnds) {
    // For HELP_KEY the data is the address of a string. It matches the title here whatever the
    // case of its letters.
    ASSERT_TRUE(Open(HELP_KEY, uintptr_t("long topic")));
    // 20 rows: 18 of client area, 17 of text. The topic is the title, a blank line, 50 lines.
    screen_.then([&] {
        At("Long Topic");
        At("line 15");
        EXPECT_FALSE(screen_.shows("line 16"));
    });
    screen_.key(VK_DOWN).then([&] {
        EXPECT_FALSE(screen_.shows("Long Topic"));
        At("line 16");
    });
    screen_.key(VK_NEXT).then([&] { At("line 32"); });
    screen_.key(VK_END).then([&] {
        At("line 50");
        At("line 34");
        EXPECT_FALSE(screen_.shows("line 33"));
    });
    screen_.key(VK_PRIOR).then([&] { At("line 18"); });
    screen_.key(VK_HOME).then([&] { At("Long Topic"); });
    screen_.wheel(40, 10, true).wheel(40, 10, true).then([&] {
        EXPECT_FALSE(screen_.shows("line 04"));
        At("line 05");
    });
    screen_.wheel(40, 10, false).then([&] { At("line 02"); });
    screen_.wheel(0, 0, true).then([&] { At("line 02"); }); // not over the viewer
    Run();
}

TEST_F(HelpWindowTest, TheScrollBarScrollsByLineAndPage) {
    ASSERT_TRUE(Open(HELP_KEY, uintptr_t("Long Topic")));
    screen::CellPoint down, up;
    screen_.then([&] {
        down = At("\u25BC");
        up = At("\u25B2");
    });
    // The arrows must be located before the clicks are scripted, since click takes its coordinates
    // by value and the callback above fills them in only during this call.
    Run();
    screen_.click(down.x, down.y).then([&] { EXPECT_FALSE(screen_.shows("Long Topic")); });
    screen_.click(up.x, up.y).then([&] { At("Long Topic"); });
    screen_.click(down.x, down.y - 1).then([&] { At("line 31"); }); // the track: a page
    Run();
}

TEST_F(HelpWindowTest, EscClosesTheViewer) {
    ASSERT_TRUE(Open());
    screen_.then([&] { At("Quorvel Help"); }).key(VK_ESCAPE);
    Run();
    EXPECT_FALSE(screen_.shows("Help - QORVSHWR.HLP"));
    EXPECT_FALSE(screen_.shows("Quorvel Help"));
}

TEST_F(HelpWindowTest, FindsTopicsByKeyAndContextAndReturnsToTheContents) {
    // The viewer stays open from case to case. The unknown key follows a case that showed Copying
    // Files, so it proves that the viewer goes to the contents and does not merely stay where it
    // was. "Using Help" is a topic the file itself does not hold.
    struct Case {
        UINT command;
        uintptr_t data;
        const char* title;
    } cases[] = {
        {HELP_KEY, uintptr_t("COPY"), "Copying Files"},
        {HELP_KEY, uintptr_t("Deleting Files"), "Deleting Files"}, // a title
        {HELP_CONTEXT, 200, "Copying Files"},
        {HELP_KEY, uintptr_t("no such key"), "Quorvel Help"},
        {HELP_CONTEXT, 999, "Quorvel Help"},
        {HELP_INDEX, 0, "Quorvel Help"},
        {HELP_HELPONHELP, 0, "Using Help"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open(c.command, c.data));
        Run();
        EXPECT_TRUE(screen_.shows(c.title)) << c.title << "\n" << screen_.text();
    }
    EXPECT_FALSE(WinHelp(HWND(), "C:\\QORVSHWR.HLP", 0x0999, 0)) << "an unknown command";
}

TEST_F(HelpWindowTest, ContentsAgainCanBeLeftWithBackspace) {
    ASSERT_TRUE(Open(HELP_KEY, uintptr_t("copy")));
    // Asking for the contents in an open viewer counts as a move, so the topic it replaces goes
    // into the history.
    ASSERT_TRUE(Open(HELP_INDEX));
    screen_.then([&] { At("Quorvel Help"); }).key(VK_BACK);
    Run();
    At("Copying Files");
}

TEST_F(HelpWindowTest, AFileThatCannotBeShownIsNamedInAMessage) {
    drives_.write('c', "BROKEN.HLP", "@topic a A\nsee {there|b}\n");
    drives_.write('c', "EMPTY.HLP", "");
    PlatformReset();
    screen::SetActiveScreen(&screen_);
    // A directory that bears the name of a help file is reported in the same words as a missing
    // file.
    mkdir(drives_.host('c', "FOLDER.HLP").c_str(), 0755);
    struct Case {
        const char* file;
        const char* caption;
        const char* message;
    } cases[] = {
        {"C:\\NOPE.HLP", "Help - NOPE.HLP", "The help file C:\\NOPE.HLP was not found."},
        {"Q:\\HELP\\X.HLP", "Help - X.HLP", "The help file Q:\\HELP\\X.HLP was not found."},
        {"C:\\FOLDER.HLP", "Help - FOLDER.HLP", "The help file C:\\FOLDER.HLP was not found."},
        {"", "Help", "No help file was named"},
        {nullptr, "Help", "No help file was named"},
        {"C:\\BROKEN.HLP", "Help - BROKEN.HLP", "BROKEN.HLP cannot be shown: line 2: a link"},
        {"C:\\EMPTY.HLP", "Help - EMPTY.HLP", "EMPTY.HLP cannot be shown: the help file has no"},
    };
    for (const Case& c : cases) {
        // WinHelp succeeds even when the file cannot be shown: the viewer opens and puts the
        // reason on the screen. For a file that does not parse, the reason includes the parser's
        // own message and line.
        ASSERT_TRUE(WinHelp(HWND(), c.file, HELP_INDEX, 0));
        Run();
        EXPECT_TRUE(screen_.shows(c.caption)) << c.caption << "\n" << screen_.text();
        EXPECT_TRUE(screen_.shows(c.message)) << c.message << "\n" << screen_.text();
    }
}

TEST_F(HelpWindowTest, APipeOrASocketInPlaceOfTheFileIsNamedAtOnceAsUnreadable) {
    for (SpecialFile kind : {SpecialFile::Pipe, SpecialFile::Socket}) {
        // The name has to be free before the special file is made: first the ordinary file from
        // SetUp holds it, then the pipe of the previous round.
        unlink(drives_.host('c', "QORVSHWR.HLP").c_str());
        if (!MakeSpecialFile(kind, drives_.host('c', "QORVSHWR.HLP")))
            GTEST_SKIP() << "cannot make " << SpecialFileName(kind) << " here";
        PlatformReset();
        screen::SetActiveScreen(&screen_);
        // An ordinary open of a pipe for reading waits for a writer, and none ever comes here. In
        // a child process such a wait ends as a failure and does not hang the whole run. An empty
        // string from the child means success.
        child_process::Findings outcome = child_process::RunAndReport(
            [&]() -> std::string {
                if (!Open())
                    return "WinHelp failed";
                Run();
                // The text wraps before "file.".
                const char* message =
                    "The help file C:\\QORVSHWR.HLP cannot be read: it is not a regular";
                if (!screen_.shows(message) || screen_.shows("directory"))
                    return "the screen shows\n" + screen_.text();
                return {};
            },
            20);
        EXPECT_TRUE(outcome.ended && outcome.failure.empty())
            << SpecialFileName(kind) << ": " << outcome.failure;
    }
}

TEST_F(HelpWindowTest, AFileOverTheBoundIsNotShown) {
    // 4u << 20 is 4194304, so the newlines alone fill 4 MiB and the topics go past it. Blank lines
    // add no error of their own, which leaves the size as the only cause.
    drives_.write('c', "QORVSHWR.HLP", LongTopic() + std::string(4u << 20, '\n'));
    ASSERT_TRUE(Open());
    Run();
    EXPECT_TRUE(
        screen_.shows("The help file QORVSHWR.HLP cannot be shown: the help file is larger"))
        << screen_.text();
    // The message wraps after "larger", and a search covers a single row, so the rest needs its
    // own check.
    EXPECT_TRUE(screen_.shows("than 4 MiB.")) << screen_.text();
}

TEST_F(HelpWindowTest, AChangedFileIsReadAgain) {
    ASSERT_TRUE(Open());
    Run();
    At("Quorvel Help");
    drives_.write('c', "QORVSHWR.HLP", "@topic contents Revised Help\nNew text.\n");
    // The access time is left alone and the modification time is set ten seconds ahead. A rewrite
    // this soon after the first could otherwise carry the same time as the old file.
    struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
    utimensat(AT_FDCWD, drives_.host('c', "QORVSHWR.HLP").c_str(), later, 0);
    ASSERT_TRUE(Open());
    Run();
    At("Revised Help");
}

TEST_F(HelpWindowTest, QuitClosesOnceEveryWindowThatOpenedItIsDone) {
    // These handles are plain numbers with no windows behind them; they only tell one caller from
    // another.
    HWND first(0x0101), second(0x0102), stranger(0x0103);
    ASSERT_TRUE(WinHelp(first, "C:\\QORVSHWR.HLP", HELP_INDEX, 0));
    ASSERT_TRUE(WinHelp(second, "C:\\QORVSHWR.HLP", HELP_INDEX, 0));
    // Quitting by a window that never opened the viewer changes nothing, and quitting twice counts
    // once. The viewer closes only when the second opener quits too, yet the call returns TRUE at
    // every step.
    struct Step {
        HWND quitter;
        bool open;
    } steps[] = {{stranger, true}, {first, true}, {first, true}, {second, false}};
    for (const Step& step : steps) {
        EXPECT_TRUE(WinHelp(step.quitter, "C:\\QORVSHWR.HLP", HELP_QUIT, 0));
        Run();
        EXPECT_EQ(screen_.shows("Quorvel Help"), step.open) << step.quitter.value;
    }
}

TEST_F(HelpWindowTest, OverAModalDialogTheViewerTakesTheKeys) {
    WNDCLASS plain;
    plain.lpfnWndProc = &DefWindowProc;
    plain.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&plain));
    HWND dialog = CreateWindow("Plain", "Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 5, 40,
                               10, HWND(), HMENU(), HINSTANCE(), nullptr);
    // The dialog is modal before the viewer opens, so the Tab, Enter and Esc below show that the
    // viewer gets the keys despite it. EndModal undoes this at the end.
    user::BeginModal(dialog);
    ASSERT_TRUE(WinHelp(dialog, "C:\\QORVSHWR.HLP", HELP_INDEX, 0));
    screen_.key(VK_TAB).key(VK_RETURN).then([&] { At("Copying Files"); }).key(VK_ESCAPE);
    Run();
    EXPECT_FALSE(screen_.shows("Copying Files"));
    EXPECT_EQ(GetActiveWindow(), dialog) << "the dialog is active again";
    user::EndModal(dialog);
}

TEST_F(HelpWindowTest, ASmallScreenClipsTheViewer) {
    for (auto [width, height] : {std::pair{20, 5}, std::pair{1, 1}, std::pair{40, 3}}) {
        screen::MemoryScreen small(width, height);
        screen::SetActiveScreen(&small);
        ASSERT_TRUE(Open());
        // The keys move, follow and go back where there is hardly a row or column for text. Beyond
        // opening, the test asks only that the loop comes to its end.
        small.key(VK_TAB).key(VK_DOWN).key(VK_END).key(VK_RETURN).key(VK_BACK).close();
        MSG msg;
        // Run cannot serve here, because it closes screen_ and not the small screen.
        while (GetMessage(&msg, HWND(), 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // The viewer is closed while the screen it was drawn on still exists; that screen is
        // destroyed at the end of this round.
        WinHelp(HWND(), "", HELP_QUIT, 0);
    }
    // The last small screen is gone by now, so the active screen must point to a live one again
    // before TearDown calls WinHelp.
    screen::SetActiveScreen(&screen_);
}

} // namespace
