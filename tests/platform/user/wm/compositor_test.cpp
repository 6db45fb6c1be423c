// The compositor's picture on the memory screen: frames and captions, clipping to small screens,
// resizing, the colours of a paint after WM_CTLCOLOR, and the bounded rate of pictures while a
// command keeps peeking.
#include "wm_test_util.h"

#include "gdi.h"
#include "user/wm/wm_state.h"

#include <initializer_list>
#include <string>

namespace {

// Test controls paint their own text at the top left of their client area.
LRESULT PaintText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only children draw their text here; a top-level window's WM_PAINT goes on to DefWindowProc
    // with the other messages.
    if (message == WM_PAINT && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        char text[64];
        GetWindowText(hwnd, text, sizeof text);
        // Without a canvas nothing is drawn, but EndPaint below must still run to match
        // BeginPaint.
        if (user::Canvas* canvas = user::CanvasOf(dc))
            canvas->text(0, 0, text, user::FaceStyle());
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A whole picture, one row a line.
std::string Picture(std::initializer_list<const char*> rows) {
    std::string out;
    // The line break goes in front of a row, so none follows the last one. It depends on `out`
    // having text already: an empty first row would vanish, so blank rows are written out as
    // spaces.
    for (const char* row : rows)
        out += (out.empty() ? "" : "\n") + std::string(row);
    return out;
}

// Puts PaintText into Reaction(), which the logging window procedure calls in place of
// DefWindowProc. A test that needs other behaviour replaces it, and must then pass on what it
// doesn't handle itself.
class Compositor : public WindowManagerTest {
  protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        Reaction() = &PaintText;
    }
};

TEST_F(Compositor, AFramedWindowWithItsCaptionOnTheDesktop) {
    screen::MemoryScreen small(30, 11);
    // The active screen is a pointer to a local, so the test has to put the fixture's `screen`
    // back before `small` goes out of scope. The checks in between are EXPECTs, which don't leave
    // the test early and skip that step.
    screen::SetActiveScreen(&small);
    HWND main = Top("Quorvel", 3, 1, 24, 6,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    // Client coordinates start at the window's left column, on the row below its caption. With the
    // window at (3, 1), a child at (2, 1) lands on column 3 + 2 = 5 and row 1 + 1 + 1 = 3, where
    // the H of Hello is.
    HWND label = Child(main, 1, 2, 1, 10, 1);
    SetWindowText(label, "Hello");
    UpdateWindow(main);

    EXPECT_EQ(small.text(), Picture({
                                "                              ",
                                "   [■]     Quorvel      [▼]   ",
                                "   │                      │   ",
                                "   │ Hello                │   ",
                                "   │                      │   ",
                                "   │                      │   ",
                                "   └──────────────────────┘   ",
                                "                              ",
                                "                              ",
                                "                              ",
                                "                              ",
                            }));
    EXPECT_EQ(small.style(0, 0).background, screen::Color::Cyan) << "the desktop";
    EXPECT_EQ(small.style(12, 1).background, screen::Color::Blue) << "the active caption";
    EXPECT_EQ(small.style(12, 1).foreground, screen::Color::White);
    EXPECT_EQ(small.style(12, 4).background, screen::Color::LightGray) << "the face";

    // Becomes the active window, which is what turns the first caption gray below. Having neither
    // a system menu nor a minimize box, its title is centred over the full width: 5 letters in 20
    // columns leave 7 in front.
    HWND other = Top("Other", 0, 8, 20, 3, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    UpdateWindow(other);
    EXPECT_EQ(small.text(), Picture({
                                "                              ",
                                "   [■]     Quorvel      [▼]   ",
                                "   │                      │   ",
                                "   │ Hello                │   ",
                                "   │                      │   ",
                                "   │                      │   ",
                                "   └──────────────────────┘   ",
                                "                              ",
                                "       Other                  ",
                                "│                  │          ",
                                "└──────────────────┘          ",
                            }));
    EXPECT_EQ(small.style(12, 1).background, screen::Color::LightGray) << "an inactive caption";
    EXPECT_EQ(small.style(12, 1).foreground, screen::Color::Black);
    screen::SetActiveScreen(&screen);
}

TEST_F(Compositor, AWindowWiderThanTheTerminalEndsAtItsLastColumnWithItsEdgeAndBoxes) {
    // One column wider than the terminal, as the main window is on an 80-column one.
    screen::MemoryScreen narrow(20, 6);
    screen::SetActiveScreen(&narrow);
    // With 21 columns from column 0, the right edge would fall on column 20, one past the last.
    // The picture shows the frame drawn 20 wide instead, with the title centred in the 14 columns
    // between the boxes: 3 in front and 4 behind.
    HWND main = Top("Quorvel", CW_USEDEFAULT, 0, 21, 6,
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    UpdateWindow(main);
    EXPECT_EQ(narrow.text(), Picture({
                                 "[■]   Quorvel    [▼]",
                                 "│                  │",
                                 "│                  │",
                                 "│                  │",
                                 "│                  │",
                                 "└──────────────────┘",
                             }));
    screen::SetActiveScreen(&screen);
}

TEST_F(Compositor, SmallScreensClipAndAResizeComposesAtTheNewSize) {
    screen::MemoryScreen tiny(10, 3);
    screen::SetActiveScreen(&tiny);
    // Starts left of and above the screen and ends beyond it on the other two sides, at column 24
    // and row 7 of a 10 by 3 screen, so that drawing it has to be clipped on all four.
    HWND big = Top("A caption far too long", -5, -2, 30, 10,
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE);
    HWND inside = Child(big, 1, 3, 2, 40, 20, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL);
    SetWindowText(inside, "text that runs on and on past every edge");
    // A grandchild with a negative origin, larger than its parent, needs clipping to its ancestors
    // as well as to the screen.
    Child(inside, 2, -3, -1, 50, 3);
    HWND off = Top("Off", 200, 100, 5, 5, WS_POPUP | WS_BORDER | WS_VISIBLE);
    // From beyond the bottom right to far above the top: the window has no visible cell before or
    // after the move.
    MoveWindow(off, 300, -400, 5, 5, FALSE);
    UpdateWindow(big);
    EXPECT_EQ(tiny.picture().width(), 10);
    EXPECT_EQ(tiny.picture().height(), 3);

    // Goes through a screen with no cells at all before growing. Only the last size is checked, as
    // that is the one a picture must match when the step runs.
    tiny.resize(4, 1).resize(0, 0).resize(30, 8).then([&] {
        EXPECT_EQ(tiny.picture().width(), 30) << "composed at the size the terminal has now";
        EXPECT_EQ(tiny.picture().height(), 8);
    });
    // Ends the input, without which GetMessage would go on waiting and the loop below would not
    // finish.
    tiny.close();
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0))
        DispatchMessage(&msg);
    // Shows that the script was played to its end; otherwise the checks inside its `then` step
    // could have been skipped unnoticed.
    EXPECT_EQ(tiny.pending(), 0u);
    screen::SetActiveScreen(&screen);
}

TEST_F(Compositor, AControlDrawsWithTheColoursItsParentSetOnTheDevice) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    bool parentAnswers = true;
    HWND list;
    // One function serves both sides, as parent and list share the window class: the parent
    // answers WM_CTLCOLOR, and the list sends it while painting. `parentAnswers` is captured by
    // reference, so that clearing it later changes the answer without a new reaction.
    Reaction() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CTLCOLOR && parentAnswers && HIWORD(lParam) == CTLCOLOR_LISTBOX) {
            HDC dc(wParam);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            SetBkMode(dc, TRANSPARENT);
            // White on purpose, to differ from the light gray brush: the cell's colour then tells
            // which of the two was used.
            SetBkColor(dc, RGB(255, 255, 255));
            return LRESULT(face.value);
        }
        if (message == WM_PAINT && hwnd == list) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            // The question must come before the drawing. The parent sets its colours on the very
            // device passed in wParam and returns a brush, and StyleOfDc then combines both. The
            // list's handle and the kind of control share lParam, low and high word.
            HBRUSH brush(WORD(SendMessage(GetParent(hwnd), WM_CTLCOLOR, WPARAM(dc.value),
                                          MAKELPARAM(hwnd.value, CTLCOLOR_LISTBOX))));
            user::CanvasOf(dc)->text(0, 0, "item", user::StyleOfDc(dc, brush));
            EndPaint(hwnd, &paint);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    HWND main = Top("Main", 0, 0, 30, 10, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    list = Child(main, 1, 1, 1, 10, 3);
    UpdateWindow(main);
    // The list is at (1, 1) in a window at (0, 0), and the caption takes row 0, so its first cell
    // is column 1, row 2.
    EXPECT_EQ(screen.cell(1, 2).glyph, U'i');
    EXPECT_EQ(screen.style(1, 2).foreground, screen::Color::Black);
    EXPECT_EQ(screen.style(1, 2).background, screen::Color::LightGray)
        << "a transparent background takes the brush's colour, not the background colour";

    // From here WM_CTLCOLOR falls through to DefWindowProc, whose answer gives the list a white
    // background.
    parentAnswers = false;
    UpdateWindow(main);
    EXPECT_EQ(screen.style(1, 2).background, screen::Color::White)
        << "without an answer of the parent's own, the window colours";
    // The brush still belongs to the test after being returned from WM_CTLCOLOR, so deleting it
    // must succeed.
    EXPECT_EQ(DeleteObject(face), TRUE);
}

TEST_F(Compositor, ProgressTextsWhileACommandPeeksCostFewPictures) {
    HWND box = Top("Progress", 10, 5, 40, 6, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND text = Child(box, 1, 1, 1, 36, 1);
    UpdateWindow(box);
    // Taken after the first UpdateWindow, so the picture of the new box isn't counted.
    int before = screen.presents();
    int64_t start = screen.now();
    constexpr int Texts = 3000;
    for (int i = 0; i < Texts; ++i) {
        std::string line = "Copying file " + std::to_string(i);
        SetWindowText(text, line.c_str());
        MSG msg;
        // Runs until a peek finds nothing, which happens once for each text. That empty peek is
        // what moves the screen's clock, so 3000 texts take exactly 3000 milliseconds, however
        // fast the machine is.
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    int64_t elapsed = screen.now() - start; // a millisecond for each peek that finds nothing
    int pictures = screen.presents() - before;
    EXPECT_EQ(elapsed, Texts);
    // One picture either way is allowed, because the intervals needn't line up with the start and
    // end of the loop. If the interval were 50, 3000 milliseconds would make 60, and 59 to 61
    // would pass.
    EXPECT_LE(pictures, int(elapsed / user::RedrawInterval) + 1)
        << "at most one picture per interval while the queue is peeked";
    EXPECT_GE(pictures, int(elapsed / user::RedrawInterval) - 1)
        << "but the screen keeps up with the texts";

    // The last text may still be waiting for its interval to pass; this brings it out with exactly
    // one more picture. It is on row 7: the box's row 5, one for the caption and the child's own
    // offset of 1.
    UpdateWindow(box);
    EXPECT_EQ(screen.presents() - before, pictures + 1) << "UpdateWindow paints at once";
    EXPECT_NE(screen.row(7).find("Copying file 2999"), std::string::npos);
}

} // namespace
