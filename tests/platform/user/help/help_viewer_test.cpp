// The help viewer's model: topics laid out for a width, links on their lines, and the moves of
// a reader (Tab, Enter, a click, Backspace, scrolling).
#include "user/help/help_file.h"
#include "user/help/help_viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using help::HelpView;
using help::LineStyle;
using help::LinkSpan;

// Exercises the viewer's model without a window: text is parsed into a shared HelpFile,
// LayoutTopic turns a topic into lines for a width, and HelpView moves over those lines. A view
// must be given its size with resize before its top and its scrolling mean anything. Selection,
// scroll position and history affect one another, so the tests run sequences of moves on one view
// and check the state after the steps.
std::shared_ptr<const help::HelpFile> Parse(const std::string& text) {
    auto file = std::make_shared<help::HelpFile>();
    help::ParseError error;
    EXPECT_TRUE(help::ParseHelpFile(text, file.get(), &error))
        << "line " << error.line << ": " << error.message;
    return file;
}

// The bullet becomes an asterisk and other characters are narrowed to one char, so texts compared
// through this must otherwise be ASCII.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        out += c == U'\u2022' ? std::string("*") : std::string(1, char(c));
    return out;
}

std::vector<std::string> Texts(const std::vector<help::ViewLine>& lines) {
    std::vector<std::string> texts;
    for (const help::ViewLine& line : lines)
        texts.push_back(Utf8(line.text));
    return texts;
}

TEST(LayoutTopic, WrapsWordsAndKeepsLinksOnTheirCells) {
    auto file = Parse("@topic contents Copy Files\n"
                      "Copy the selected files into the destination directory, see "
                      "{Move Files|move}.\n"
                      "\n"
                      "- alpha beta gamma\n"
                      "\n"
                      "abcdefghijklmnopqrstuvwxyz\n"
                      "|0123456789abc\n"
                      "@topic move Move Files\n");
    // At width 20, "Copy the selected" takes 17 cells and " files" would make 23, so it wraps. At
    // width 10 the item's later lines are indented by two cells to stand under its text, and the
    // 11 letters of "destination" are cut after ten. Verbatim lines are cut at the width too, not
    // wrapped at words.
    struct Case {
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {20,
         {"Copy Files", "", "Copy the selected", "files into the", "destination",
          "directory, see Move", "Files.", "", "* alpha beta gamma", "", "abcdefghijklmnopqrst",
          "uvwxyz", "0123456789abc"}},
        {10, {"Copy Files", "",           "Copy the",   "selected", "files into", "the",
              "destinatio", "n",          "directory,", "see Move", "Files.",     "",
              "* alpha",    "  beta",     "  gamma",    "",         "abcdefghij", "klmnopqrst",
              "uvwxyz",     "0123456789", "abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(help::LayoutTopic(file->topics[0], c.width)), c.lines) << c.width;
    std::vector<help::ViewLine> lines = help::LayoutTopic(file->topics[0], 20);
    EXPECT_EQ(lines[0].style, LineStyle::Title);
    EXPECT_EQ(lines[12].style, LineStyle::Verbatim);
    // The link breaks over two lines: a span on each.
    EXPECT_EQ(lines[5].links, (std::vector<LinkSpan>{{0, 15, 4}}));
    // A span is the link's index, its first cell and its length. "Move" follows the 15 cells of
    // "directory, see ", and "Files" covers five cells, without the full stop.
    EXPECT_EQ(lines[6].links, (std::vector<LinkSpan>{{0, 0, 5}}));
}

TEST(LayoutTopic, ASpaceInsideALinkIsPartOfIt) {
    auto file = Parse("@topic a A\nsee {the other topic|a} now\n");
    std::vector<help::ViewLine> lines = help::LayoutTopic(file->topics[0], 80);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Utf8(lines[2].text), "see the other topic now");
    // The span is 15 cells long: three words of 3, 5 and 5 letters and the two spaces between
    // them.
    EXPECT_EQ(lines[2].links, (std::vector<LinkSpan>{{0, 4, 15}}));
}

// A contents topic whose links lie on known lines: One on line 2, Two and Three on line 13, in
// 24 lines.
std::string Contents() {
    std::string text = "@topic contents Contents\n|{One|one}\n";
    for (int i = 1; i <= 10; ++i)
        text += "|filler " + std::to_string(i) + "\n";
    text += "|{Two|two} and {Three|three}\n";
    for (int i = 11; i <= 20; ++i)
        text += "|filler " + std::to_string(i) + "\n";
    return text + "@topic one One\n{Two|two}\n@topic two Two\n@topic three Three\n";
}

TEST(HelpView, TabWalksTheLinksRoundAndScrollsThemIntoView) {
    HelpView view(Parse(Contents()));
    view.resize(40, 5);
    ASSERT_EQ(view.lines().size(), 24u);
    struct Step {
        bool forward;
        int link, top;
    } steps[] = {
        {true, 0, 0},  {true, 1, 9},  {true, 2, 9},  {true, 0, 2},
        {false, 2, 9}, {false, 1, 9}, {false, 0, 2},
    };
    for (const Step& step : steps) {
        step.forward ? view.nextLink() : view.previousLink();
        EXPECT_EQ(view.selectedLink(), step.link);
        EXPECT_EQ(view.top(), step.top);
    }
}

TEST(HelpView, WithNothingSelectedTabStartsFromWhatIsInView) {
    HelpView view(Parse(Contents()));
    view.resize(40, 5);
    view.scroll(10); // lines 10 to 14: Two and Three in view, One above
    // The search starts at the top row, so it picks Two, although One comes first in the topic.
    view.nextLink();
    EXPECT_EQ(view.selectedLink(), 1);
    view.scroll(3); // lines 13 to 17: still in view
    EXPECT_EQ(view.selectedLink(), 1);
    view.scroll(1); // out of view: the selection goes
    EXPECT_EQ(view.selectedLink(), -1);
    view.scroll(-10); // lines 4 to 8: no link in view
    view.previousLink();
    EXPECT_EQ(view.selectedLink(), 0) << "the last link above the view's bottom";
    EXPECT_EQ(view.top(), 2);
}

TEST(HelpView, FollowAndBackRestoreThePlace) {
    HelpView view(Parse(Contents()));
    view.resize(40, 5);
    EXPECT_FALSE(view.follow()) << "nothing selected";
    EXPECT_FALSE(view.back()) << "no history yet";
    view.nextLink();
    view.nextLink(); // Two, top 9
    ASSERT_TRUE(view.follow());
    // A place is the topic, the top line and the selected link. A followed topic opens at its top
    // with nothing selected.
    EXPECT_EQ(view.place(), (HelpView::Place{2, 0, -1}));
    EXPECT_TRUE(view.canGoBack());
    view.show(2); // the topic shown already: no new history
    ASSERT_TRUE(view.back());
    EXPECT_EQ(view.place(), (HelpView::Place{0, 9, 1}));
    EXPECT_FALSE(view.canGoBack());

    // A click on Three (line 13, shown as row 4 from top 9; "Two and Three" puts it at 8).
    EXPECT_FALSE(view.followAt(4, 4)) << "the word between two links";
    EXPECT_FALSE(view.followAt(0, 7)) << "below the view";
    ASSERT_TRUE(view.followAt(9, 4));
    EXPECT_EQ(view.topic(), 3);
    view.back();
    // The clicked link was selected before the topic changed, so the remembered place holds link 2
    // and no longer link 1.
    EXPECT_EQ(view.place(), (HelpView::Place{0, 9, 2}));
}

TEST(HelpView, HistoryIsBounded) {
    HelpView view(Parse(Contents()));
    view.resize(40, 5);
    // The view starts on topic 0 and the first step shows topic 1, so each of the 150 calls
    // changes the topic and adds history. The count must stay at or above MaxHistory for the bound
    // to be reached.
    for (int i = 0; i < 150; ++i)
        view.show(i % 2 ? 0 : 1);
    int backs = 0;
    while (view.back())
        ++backs;
    EXPECT_EQ(size_t(backs), HelpView::MaxHistory);
}

TEST(HelpView, ScrollingStaysWithinTheLines) {
    HelpView view(Parse(Contents()));
    view.resize(40, 5);
    // With 24 lines and 5 rows the top can reach 19 at most. A page moves by 4, one less than the
    // height, so that one line stays in view: 0 to 4, and 19 to 15. A view taller than the topic
    // puts the top back to 0.
    struct Step {
        void (*move)(HelpView&);
        int top;
    } steps[] = {
        {[](HelpView& v) { v.scroll(-3); }, 0},     {[](HelpView& v) { v.pageDown(); }, 4},
        {[](HelpView& v) { v.end(); }, 19},         {[](HelpView& v) { v.scroll(1); }, 19},
        {[](HelpView& v) { v.pageUp(); }, 15},      {[](HelpView& v) { v.home(); }, 0},
        {[](HelpView& v) { v.resize(40, 30); }, 0},
    };
    for (const Step& step : steps) {
        step.move(view);
        EXPECT_EQ(view.top(), step.top);
    }
    view.resize(40, 5);
    view.end();
    // The top was 19; 20 rows leave room for only 24 - 20 = 4 lines above the view.
    view.resize(40, 20); // taller: the top comes back so that the view stays full
    EXPECT_EQ(view.top(), 4);
}

} // namespace
