// The memory screen: a scripted user that acts only when the program is ready, checkpoints that
// see the screen as the program left it (inside a modal loop too), the script's clock, and the
// picture read back as text.
#include "event_text.h"
#include "screen/memory_screen.h"
#include "user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screen::CellGrid;
using screen::InputEvent;
using screen::KeyEvent;
using screen::MemoryScreen;
using screen::MouseAction;
using screen::MouseEvent;

// Puts one cell per byte, so the text must be plain ASCII. Other characters, such as the line in
// the picture test, are put as cells of their own.
void Write(CellGrid& grid, int x, int y, std::string_view text) {
    for (char c : text)
        grid.put(x++, y, screen::Cell{char32_t(c), {}});
}

// A program in miniature, with the loop of GetMessage: look for input; when there is none,
// present what changed, look again, then wait. It shows what was typed on row 0. Enter opens a
// "modal" loop of its own that shows "modal" and what is typed into it on row 1 until Esc.
class Program {
  public:
    explicit Program(MemoryScreen& screen) : screen_(screen) {}

    // Returns once the screen has closed, so each script must end in a close or run out during a
    // wait.
    void run() { loop(false); }

    // Every event taken, by the outer loop and the modal one alike, in order.
    std::vector<InputEvent> events;
    // Runs parallel to events: times[i] is the script's clock when events[i] was taken.
    std::vector<int64_t> times;
    // Draw "OK" at (10, 3) once a key has come.
    bool drawOkAfterFirstKey = false;

  private:
    // False when the screen has closed.
    bool take(InputEvent* event) {
        // The order matters. Input that is ready is taken first; only then is the picture shown,
        // which lets the script go on, so a second poll follows. The wait comes last and only on
        // an open screen. If it brings nothing, the loop starts again and finds the screen closed.
        for (;;) {
            if (auto e = screen_.nextEvent(0)) {
                *event = *e;
                break;
            }
            show();
            if (auto e = screen_.nextEvent(0)) {
                *event = *e;
                break;
            }
            if (screen_.closed())
                return false;
            if (auto e = screen_.nextEvent(-1)) {
                *event = *e;
                break;
            }
        }
        events.push_back(*event);
        times.push_back(screen_.now());
        return true;
    }

    // Calls itself for the modal loop, so both share the events, the picture and the key count. If
    // the screen closes inside the modal loop, take fails there and then again in the outer loop,
    // and both end.
    void loop(bool modal) {
        InputEvent event;
        while (take(&event)) {
            auto* key = std::get_if<KeyEvent>(&event);
            if (!key)
                continue;
            ++keys_;
            // Esc ends only the modal loop. In the outer one it types nothing, its character being
            // below 0x20.
            if (modal && key->virtualKey == VK_ESCAPE)
                break;
            if (!modal && key->virtualKey == VK_RETURN) {
                inModal_ = true;
                // Marked before the inner loop starts, so that its first take shows "modal", and
                // again after it ends, so that row 1 is cleared.
                dirty_ = true;
                loop(true);
                inModal_ = false;
                dirty_ = true;
            } else if (key->character >= 0x20) {
                (modal ? modalTyped_ : typed_) += char(key->character);
                dirty_ = true;
            }
        }
    }

    void show() {
        // Presents only after a change. Each picture lets the script take a step, so presenting on
        // every round would hide whether the script waits properly.
        if (!dirty_)
            return;
        CellGrid grid(screen_.width(), screen_.height());
        Write(grid, 0, 0, typed_);
        if (inModal_)
            Write(grid, 0, 1, "modal " + modalTyped_);
        if (drawOkAfterFirstKey && keys_ > 0)
            Write(grid, 10, 3, "OK");
        screen_.present(grid);
        dirty_ = false;
    }

    MemoryScreen& screen_;
    std::string typed_;
    std::string modalTyped_;
    bool inModal_ = false;
    // Starts true so that the first take presents an empty picture, which lets the script begin.
    bool dirty_ = true;
    int keys_ = 0;
};

// A row of blanks gives an empty string: find_last_not_of returns npos, and npos + 1 wraps to 0.
std::string Trimmed(std::string text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(MemoryScreen_Script, CheckpointsSeeTheScreenThatTheActionsBeforeThemLedTo) {
    MemoryScreen screen(20, 4);
    Program program(screen);
    std::vector<std::string> seen;
    // Joins the first two rows with a bar: "ab|modal" is "ab" on row 0 and "modal" on row 1.
    auto look = [&] { seen.push_back(Trimmed(screen.row(0)) + "|" + Trimmed(screen.row(1))); };
    screen.type("ab").then(look).key(VK_RETURN).then(look).type("x").then(look);
    screen.key(VK_ESCAPE).then(look).type("c").then(look).close();

    program.run();

    // The modal loop's picture is seen from inside it; the key typed there went to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"ab|", "ab|modal", "ab|modal x", "ab|", "abc|"}));
    // The last checkpoint has run too, not only the last key.
    EXPECT_EQ(screen.pending(), 0u);
    EXPECT_TRUE(screen.closed());
}

// A poll gets an action only after a new picture, and just one for each. Here A comes with the
// picture and B with the wait.
TEST(MemoryScreen_Script, ActionsWaitForAPictureOrAWait) {
    MemoryScreen screen(10, 2);
    screen.key('A').key('B');

    // Nothing before the program has shown anything or waited.
    EXPECT_FALSE(screen.nextEvent(0));
    screen.present(CellGrid(10, 2));
    EXPECT_TRUE(screen.nextEvent(0)) << "after a picture, the next poll";
    EXPECT_FALSE(screen.nextEvent(0)) << "one action per picture";
    EXPECT_TRUE(screen.nextEvent(-1)) << "a wait always gets the next action";
}

TEST(MemoryScreen_Script, APollingLoopThatShowsNothingStillGetsItsClick) {
    MemoryScreen screen(10, 2);
    screen.click(1, 1);
    int polls = 0;
    std::optional<InputEvent> got;
    // The limit ends the loop, and fails the test, if the click never comes.
    while (!got && polls < 10 * MemoryScreen::PatiencePolls) {
        got = screen.nextEvent(0);
        ++polls;
    }
    ASSERT_TRUE(got);
    // The click is held back for PatiencePolls empty polls and arrives on the next one.
    EXPECT_EQ(polls, MemoryScreen::PatiencePolls + 1);
    EXPECT_EQ(std::get<MouseEvent>(*got).action, MouseAction::Press);
}

TEST(MemoryScreen_Script, TheClockTellsClicksFromDoubleClicks) {
    MemoryScreen screen(20, 5);
    Program program(screen);
    // Four presses in all: one from each click and two from the double click. The key comes last,
    // so the gap before the final event measures the pause.
    screen.click(5, 2).click(5, 2).doubleClick(5, 2).pause(3000).key('A');
    const int64_t start = screen.now();
    program.run();
    EXPECT_TRUE(screen.closed()) << "the program's wait on a spent script closed it";

    std::vector<int64_t> presses;
    // Releases are passed over, as only the time from press to press makes a double click.
    for (size_t i = 0; i < program.events.size(); ++i) {
        auto* mouse = std::get_if<MouseEvent>(&program.events[i]);
        if (mouse && mouse->action == MouseAction::Press)
            presses.push_back(program.times[i]);
    }
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_GE(presses[0], start + MemoryScreen::ClickGapMs);
    EXPECT_GT(presses[1] - presses[0], 500) << "two clicks are not a double click";
    EXPECT_GT(presses[2] - presses[1], 500);
    EXPECT_LT(presses[3] - presses[2], 500) << "the double click's presses";
    EXPECT_GE(program.times.back() - program.times[program.times.size() - 2], 3000) << "pause";
    for (size_t i = 1; i < program.times.size(); ++i)
        EXPECT_GT(program.times[i], program.times[i - 1]) << "the clock never stands or goes back";

    // A wait with a time limit on nothing lets that time pass.
    int64_t before = screen.now();
    EXPECT_FALSE(screen.nextEvent(250));
    EXPECT_EQ(screen.now(), before + 250);
}

// The script can end in two ways. Without close() the screen stays open until the program waits
// without limit. With close() it is closed as soon as the last action has been taken.
TEST(MemoryScreen_Script, EndOfTheScript) {
    MemoryScreen open;
    open.key('A');
    ASSERT_TRUE(open.nextEvent(-1));
    EXPECT_FALSE(open.nextEvent(0));
    EXPECT_FALSE(open.closed()) << "a spent script is not closed by a poll";
    EXPECT_FALSE(open.nextEvent(-1));
    EXPECT_TRUE(open.closed()) << "a wait without limit on a spent script can never end";

    MemoryScreen closing;
    closing.key('A').close();
    EXPECT_FALSE(closing.closed()) << "closed only once the script has run out";
    ASSERT_TRUE(closing.nextEvent(-1));
    EXPECT_TRUE(closing.closed());
}

TEST(MemoryScreen_Script, ResizeAndClicksOnTextHappenWhenTheScriptGetsThere) {
    MemoryScreen screen(30, 6);
    Program program(screen);
    program.drawOkAfterFirstKey = true;
    std::vector<int> widths;
    // The two checkpoints stand on either side of the resize and read 30, then 25. Sizes read
    // while the script is being written would both be 30.
    screen.then([&] { widths.push_back(screen.width()); }).resize(25, 5);
    screen.then([&] { widths.push_back(screen.width()); });
    // "OK" is not on the screen when the script is written, only once the key has come.
    screen.key('A').clickText("OK").clickText("Nope").close();

    program.run();

    EXPECT_EQ(widths, (std::vector<int>{30, 25}));
    EXPECT_EQ(screen.height(), 5);
    // Checkpoints give the program no event, so the resize is the first thing it receives.
    EXPECT_EQ(program.events.front(), InputEvent(screen::ResizeEvent{25, 5}));
    std::vector<InputEvent> clicks;
    for (const InputEvent& e : program.events)
        if (std::holds_alternative<MouseEvent>(e))
            clicks.push_back(e);
    // One press and one release at (10, 3), the cell where "OK" begins. "Nope" never appears: it
    // yields no event, is noted as missed, and does not keep the script from reaching its close.
    EXPECT_EQ(clicks, (std::vector<InputEvent>{
                          MouseEvent{MouseAction::Press, screen::MouseButton::Left, 10, 3},
                          MouseEvent{MouseAction::Release, screen::MouseButton::Left, 10, 3}}));
    EXPECT_EQ(screen.missedClicks(), std::vector<std::string>{"Nope"});
}

TEST(MemoryScreen_Script, KeysOfTheScriptAreTheKeysATerminalSends) {
    MemoryScreen screen;
    screen.type("Hi!\n").key('A', screen::Control).key(VK_TAB, screen::Shift).alt('x');
    screen.key(VK_F1 + 3, screen::Alt);
    std::vector<InputEvent> got;
    // Waits without limit, so no pictures are needed between the actions. The spent script ends
    // the loop.
    while (auto e = screen.nextEvent(-1))
        got.push_back(*e);
    EXPECT_EQ(got, (std::vector<InputEvent>{
                       KeyEvent{'H', 'H', true, false, false},
                       KeyEvent{'I', 'i', false, false, false},
                       KeyEvent{'1', '!', true, false, false},
                       KeyEvent{VK_RETURN, '\r', false, false, false},
                       KeyEvent{'A', 1, false, true, false},
                       KeyEvent{VK_TAB, '\t', true, false, false},
                       KeyEvent{'X', 'x', false, false, true},
                       KeyEvent{VK_F1 + 3, 0, false, false, true},
                   }));
}

TEST(MemoryScreen_Picture, ReadsBackWhatWasPresented) {
    MemoryScreen screen(12, 3);
    EXPECT_EQ(screen.row(1), std::string(12, ' ')) << "blank before the first picture";

    CellGrid grid(12, 3);
    const screen::CellStyle field{screen::Color::Black, screen::Color::White, true};
    grid.put(2, 1, screen::Cell{U'│', {}});
    Write(grid, 3, 1, "name");
    // Replaces the 'a' of "name", at column 4, with the same letter in another style; the text
    // read back must not change.
    grid.put(4, 1, screen::Cell{U'a', field});
    screen.present(grid);

    EXPECT_EQ(screen.row(1), "  │name     ");
    // The line character takes three bytes in UTF-8 but one cell, so counting bytes would put
    // "ame" two columns too far right.
    EXPECT_EQ(screen.find("│na"), (screen::CellPoint{2, 1})) << "cells, not bytes";
    EXPECT_EQ(screen.find("ame"), (screen::CellPoint{4, 1}));
    EXPECT_FALSE(screen.find("names"));
    // An empty text is found nowhere, not at the first cell.
    EXPECT_FALSE(screen.find(""));
    EXPECT_EQ(screen.style(4, 1), field);
    // Rows keep their trailing blanks and are joined by newlines, with none after the last.
    EXPECT_EQ(screen.text(), std::string(12, ' ') + "\n  │name     \n" + std::string(12, ' '));
    EXPECT_EQ(screen.presents(), 1);
}

} // namespace
