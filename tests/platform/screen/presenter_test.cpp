// Sending only the changed cells: a replay of pictures sent incrementally leaves the display
// exactly as full redraws do, through size changes, clipping, and content it did not draw.
#include "screen/presenter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using screen::Cell;
using screen::CellGrid;
using screen::CellStyle;
using screen::Color;
using screen::Presenter;

// A display that keeps what it was sent, as a terminal does. A terminal that changes size or
// is drawn on by someone else shows garbage until it is redrawn: `scribble` makes that visible.
class FakeTerminal : public screen::Surface {
  public:
    FakeTerminal(int width, int height) { resize(width, height); }
    int width() const override { return shown.width(); }
    int height() const override { return shown.height(); }
    void put(int x, int y, const Cell& cell) override {
        EXPECT_TRUE(shown.contains(x, y)) << "sent outside the display: " << x << "," << y;
        shown.put(x, y, cell);
        ++puts;
    }
    void resize(int width, int height) {
        shown.resize(width, height);
        scribble();
    }
    void scribble() { shown.clear(Cell{U'#', CellStyle{Color::Red, Color::Yellow}}); }

    CellGrid shown;
    int puts = 0;
};

Cell RandomCell(std::mt19937& random) {
    static const char32_t Glyphs[] = {U' ', U'a', U'─', U'│', U'■', U'é'};
    Cell cell;
    cell.glyph = Glyphs[random() % std::size(Glyphs)];
    cell.style.foreground = Color(random() % 16);
    cell.style.background = Color(random() % 16);
    cell.style.underline = random() % 5 == 0;
    cell.style.reverse = random() % 7 == 0;
    return cell;
}

// The next picture: mostly the last one with a few cells changed, sometimes all new, sometimes
// of another size.
CellGrid NextPicture(const CellGrid& last, std::mt19937& random) {
    CellGrid next = last;
    switch (random() % 8) {
    case 0:
        next.resize(int(random() % 12), int(random() % 6), RandomCell(random));
        break;
    case 1:
        for (int y = 0; y < next.height(); ++y)
            for (int x = 0; x < next.width(); ++x)
                next.put(x, y, RandomCell(random));
        break;
    default:
        for (int changes = int(random() % 4); changes > 0 && next.width() > 0; --changes)
            next.put(int(random() % unsigned(next.width())),
                     int(random() % unsigned(std::max(1, next.height()))), RandomCell(random));
    }
    return next;
}

// What the display must show: the picture clipped to it, the margin where it does not reach.
CellGrid Expected(const CellGrid& picture, int width, int height) {
    CellGrid expected(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            expected.put(x, y, picture.contains(x, y) ? picture.at(x, y) : Presenter::Margin());
    return expected;
}

TEST(Presenter_Replay, IncrementalRedrawEqualsFullRedraw) {
    std::mt19937 random(20240611);
    FakeTerminal incremental(8, 4);
    FakeTerminal full(8, 4);
    Presenter presenter;
    CellGrid picture(8, 4);
    for (int step = 0; step < 3000; ++step) {
        picture = NextPicture(picture, random);
        // Now and then the terminal changes size (the screen hears of it and forgets what it
        // showed), or another program draws on it.
        if (random() % 25 == 0) {
            int width = int(random() % 11);
            int height = int(random() % 6);
            incremental.resize(width, height);
            full.resize(width, height);
            presenter.forget();
        } else if (random() % 40 == 0) {
            incremental.scribble();
            presenter.forget();
        }
        presenter.present(picture, incremental);
        Presenter fresh;
        fresh.present(picture, full);
        ASSERT_EQ(incremental.shown, full.shown) << "step " << step;
        ASSERT_EQ(full.shown, Expected(picture, full.width(), full.height())) << "step " << step;
    }
}

TEST(Presenter_Replay, SendsOnlyWhatChanged) {
    FakeTerminal terminal(80, 24);
    Presenter presenter;
    CellGrid picture(80, 24);
    EXPECT_EQ(presenter.present(picture, terminal), 80 * 24) << "the first picture is sent whole";
    EXPECT_EQ(presenter.present(picture, terminal), 0) << "the same picture again";

    picture.put(79, 23, Cell{U'x', {}});
    picture.put(0, 0, Cell{U' ', CellStyle{Color::White, Color::Blue}});
    EXPECT_EQ(presenter.present(picture, terminal), 2) << "a glyph and a colour";

    // A picture larger than the terminal is clipped; the parts beyond cost nothing.
    CellGrid larger = picture;
    larger.resize(120, 40);
    larger.put(100, 30, Cell{U'y', {}});
    EXPECT_EQ(presenter.present(larger, terminal), 0);

    terminal.resize(60, 20);
    EXPECT_EQ(presenter.present(picture, terminal), 60 * 20) << "a new size is drawn whole";
    EXPECT_EQ(terminal.shown.at(0, 0), picture.at(0, 0));

    FakeTerminal none(0, 0);
    EXPECT_EQ(presenter.present(picture, none), 0) << "a terminal with no cells";
}

} // namespace
