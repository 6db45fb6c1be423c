// The help viewer's model: a topic laid out into lines for a width, its links, the scrolling of
// those lines through a view of some height, and the history of topics shown. Pure: no window,
// no screen; the viewer window (help_viewer_window.cpp) draws it and feeds it the user's keys.
#pragma once

#include "user/help/help_file.h"

#include <memory>
#include <string>
#include <vector>

namespace help {

// Where one link shows on a laid-out line.
struct LinkSpan {
    int link = 0;
    int start = 0;
    int length = 0;
    friend bool operator==(const LinkSpan&, const LinkSpan&) = default;
};

enum class LineStyle : uint8_t { Title, Text, Verbatim };

struct ViewLine {
    std::u32string text;
    LineStyle style = LineStyle::Text;
    std::vector<LinkSpan> links;
};

// The topic as lines of at most `width` cells: the title, a blank line, then the blocks, with a
// blank line where the file has one. Words wrap; a word wider than the view is cut into pieces.
std::vector<ViewLine> LayoutTopic(const Topic& topic, int width);

// A help file shown in a view, with its own history.
class HelpView {
  public:
    struct Place {
        int topic = 0;
        int top = 0;
        int link = -1;
        friend bool operator==(const Place&, const Place&) = default;
    };
    // Back goes at most this far.
    static constexpr size_t MaxHistory = 100;

    explicit HelpView(std::shared_ptr<const HelpFile> file);

    const HelpFile& file() const { return *file_; }
    // The size of the text area, in cells; the lines are laid out again for a new width.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Shows a topic from its start, remembering the present place for Back. A topic that is
    // already shown is shown from its start without a new history entry.
    void show(int topic);
    // Follows the selected link; false when none is selected.
    bool follow();
    // Follows the link at a cell of the view; false when there is none there.
    bool followAt(int x, int y);
    // Goes back to the place before the last show or follow; false when there is none.
    bool back();
    bool canGoBack() const { return !history_.empty(); }

    // Tab and Shift+Tab: the next or previous link of the topic (round the end), scrolled into
    // view. From no selection: the first link from the top of the view on, or the last one up
    // to its bottom.
    void nextLink();
    void previousLink();

    // Scrolling keeps the top within the lines; a selected link scrolled out of view is no
    // longer selected, so that Enter never follows what cannot be seen.
    void scroll(int lines);
    void pageDown() { scroll(pageSize()); }
    void pageUp() { scroll(-pageSize()); }
    void home() { scroll(-place_.top); }
    void end() { scroll(int(lines_.size())); }

    const Place& place() const { return place_; }
    int topic() const { return place_.topic; }
    int top() const { return place_.top; }
    int selectedLink() const { return place_.link; }
    const std::vector<ViewLine>& lines() const { return lines_; }
    int maxTop() const;

  private:
    int pageSize() const { return height_ > 1 ? height_ - 1 : 1; }
    void layout();
    // The first and last line on which the link shows; false when it shows nowhere.
    bool linkLines(int link, int* first, int* last) const;
    bool linkVisible(int link) const;
    void select(int link);
    void go(int topic);

    std::shared_ptr<const HelpFile> file_;
    int width_ = 1;
    int height_ = 1;
    Place place_;
    std::vector<ViewLine> lines_;
    std::vector<Place> history_;
};

} // namespace help
