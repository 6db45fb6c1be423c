// The program as a user meets it on an 80x24 screen: the whole main window on the screen, and
// every text of the dialogs whole, beside the frames around it rather than on their lines.
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cells a UTF-8 text takes (one a character).
int CellCount(const std::string& text) {
    int cells = 0;
    for (unsigned char c : text)
        cells += (c & 0xC0) != 0x80;
    return cells;
}

bool IsVerticalLine(char32_t glyph) {
    return glyph == U'│' || glyph == U'├' || glyph == U'┤' || glyph == U'║';
}

// The frame of the main window on a screen of `width` columns it is at least as wide as: the
// caption's boxes in its first and last columns, its side edges down both.
void ExpectFramedAcross(const screen::MemoryScreen& user, int width) {
    ASSERT_EQ(user.picture().width(), width);
    EXPECT_EQ(user.cell(0, 0).glyph, U'[') << user.text();
    EXPECT_EQ(user.cell(width - 2, 0).glyph, U'▼') << "the minimise box\n" << user.text();
    EXPECT_EQ(user.cell(width - 1, 0).glyph, U']');
    for (int y = 1; y < user.picture().height() - 1 && y < 23; ++y) {
        EXPECT_TRUE(IsVerticalLine(user.cell(0, y).glyph)) << "left edge, row " << y;
        EXPECT_TRUE(IsVerticalLine(user.cell(width - 1, y).glyph)) << "right edge, row " << y;
    }
}

TEST(ScreenTexts, TheWholeMainWindowIsOnAnEightyByTwentyFourScreen) {
    ProgramHarness program;
    program.file("C:\\WORK\\A.TXT", "abc");
    screen::MemoryScreen& user = program.user();
    auto whole = [&] {
        ASSERT_EQ(user.picture().height(), 24);
        ExpectFramedAcross(user, 80);
        EXPECT_EQ(user.cell(0, 23).glyph, U'└');
        EXPECT_EQ(user.cell(79, 23).glyph, U'┘') << user.text();
        for (const char* text : {"Destination:", "1 file(s), 3 bytes - Selected", "Copy Files",
                                 "Drive Info", "Help", "Swap", "Root", "Parent"})
            EXPECT_TRUE(user.shows(text)) << text << "\n" << user.text();
        // The status line stands inside its frame, not on its line.
        auto status = user.find("1 file(s)");
        ASSERT_TRUE(status);
        EXPECT_TRUE(IsVerticalLine(user.cell(status->x - 1, status->y).glyph)) << user.text();
        EXPECT_EQ(user.cell(status->x, status->y + 1).glyph, U'─') << "the frame's foot below";
    };
    user.then(whole);
    // Smaller, the window keeps its frame at the screen's edge; back at 80x24 it is whole again,
    // also after a larger screen had it placed further right.
    user.resize(60, 20).key(VK_SHIFT).then([&] { ExpectFramedAcross(user, 60); });
    user.resize(100, 30).key(VK_SHIFT).then([] {
        RECT rect;
        GetWindowRect(MainWindow, &rect);
        MoveWindow(MainWindow, 19, rect.top, int16_t(rect.right - rect.left),
                   int16_t(rect.bottom - rect.top), TRUE);
    });
    user.resize(80, 24).key(VK_SHIFT).then(whole);
    program.enter("C:\\WORK");
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
}

// Each dialog by its keys; the texts it must show whole, and of those the ones that stand inside
// a frame, which must keep its line right beside them.
struct DialogCase {
    const char* name;
    std::vector<uint16_t> altKeys; // Alt+letter, or Alt+Space and a letter for the system menu
    char menuLetter;
    std::vector<std::string> whole;
    std::vector<std::string> framedLeft;  // a frame's line just before the text
    std::vector<std::string> framedRight; // a frame's line just after the text
};

TEST(ScreenTexts, EveryDialogShowsItsTextsWholeBesideItsFrames) {
    const DialogCase cases[] = {
        {"Settings",
         {},
         's',
         {"Editor", "Confirmation", "[X] File replace", "[X] File delete",
          "[X] Directory replace", "[X] Directory delete", "[X] Use saved directories"},
         {"[X] File replace", "[X] File delete"},
         {"[X] Directory replace"}},
        {"About",
         {},
         'a',
         {"Quorvel - V1.00", "┌─┐  ┌─┐", "│≡│→→│≡│", "└─┘  └─┘"},
         {},
         {}},
        {"Run", {'u'}, 0, {"Command Line:", "[ ] Run Minimized"}, {"Command Line:"}, {}},
        {"Mask", {'k'}, 0, {"Old Mask:", "New Mask:", "*.*"}, {"Old Mask:"}, {}},
        {"File Information",
         {'f'},
         0,
         {"Path:", "File:", "a.txt", "Attributes", "[ ] Hidden", "[ ] Read-Only", "[X] Archive"},
         {"[ ] Hidden", "[ ] Read-Only"},
         {"[ ] Read-Only"}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramHarness program;
        program.file("C:\\WORK\\A.TXT", "abc");
        screen::MemoryScreen& user = program.user();
        if (c.menuLetter) {
            user.key(VK_SPACE, screen::Alt);
            user.type(std::string(1, c.menuLetter));
        }
        for (uint16_t key : c.altKeys)
            user.alt(char(key));
        user.then([&] {
            for (const std::string& text : c.whole)
                EXPECT_TRUE(user.shows(text)) << text << "\n" << user.text();
            for (const std::string& text : c.framedLeft) {
                auto at = user.find(text);
                ASSERT_TRUE(at) << text;
                EXPECT_TRUE(IsVerticalLine(user.cell(at->x - 1, at->y).glyph))
                    << text << "\n" << user.text();
            }
            for (const std::string& text : c.framedRight) {
                auto at = user.find(text);
                ASSERT_TRUE(at) << text;
                EXPECT_TRUE(IsVerticalLine(user.cell(at->x + CellCount(text), at->y).glyph))
                    << text << "\n" << user.text();
            }
        });
        user.key(VK_ESCAPE);
        program.enter("C:\\WORK");
        program.closeWithAltF4();
        EXPECT_EQ(program.run(), 0);
    }
}

} // namespace
