// The help viewer's model: layout, links, scrolling and history.
#include "user/help/help_viewer.h"

#include <algorithm>

namespace help {

namespace {

// Turns a topic's runs into screen lines and keeps a reading position within them. Runs are first
// flattened into characters that carry their link index, then wrapped or cut to the width, and the
// indices are gathered back into spans for each line. The view holds the lines of one topic at one
// width, so a change of either goes through layout(), which rebuilds them before correcting the
// scroll position and selection. Following a link saves the whole position in the history, and
// going back restores it and lays the topic out again.
constexpr char32_t Bullet = U'\u2022';

// Text with the link of each character (-1 for plain text).
struct Marked {
    // Both grow together: links[i] belongs to text[i], and wrapping indexes one by positions found
    // in the other.
    std::u32string text;
    std::vector<int> links;
    void append(std::u32string_view more, int link) {
        text += more;
        links.insert(links.end(), more.size(), link);
    }
    // The slice must lie within `more`: substr would shorten a count that is too large, but the
    // iterators would run past the end.
    void append(const Marked& more, size_t from, size_t count) {
        text += more.text.substr(from, count);
        links.insert(links.end(), more.links.begin() + ptrdiff_t(from),
                     more.links.begin() + ptrdiff_t(from + count));
    }
};

Marked MarkRuns(const std::vector<Run>& runs) {
    Marked marked;
    for (const Run& run : runs)
        marked.append(run.text, run.link);
    return marked;
}

ViewLine MakeLine(const Marked& marked, LineStyle style) {
    ViewLine line;
    line.text = marked.text;
    line.style = style;
    // Equal neighbours become one span: links {-1, -1, 0, 0, 0, -1} give link 0 at start 2, length
    // 3. Plain stretches are stepped over.
    for (size_t i = 0; i < marked.links.size();) {
        int link = marked.links[i];
        size_t j = i;
        while (j < marked.links.size() && marked.links[j] == link)
            ++j;
        if (link >= 0)
            line.links.push_back(LinkSpan{link, int(i), int(j - i)});
        i = j;
    }
    return line;
}

// Words wrapped into lines of `width` cells; the first line starts with `first`, the others
// with `rest` (both as wide as each other).
void Wrap(const Marked& words, int width, std::u32string_view first, std::u32string_view rest,
          LineStyle style, std::vector<ViewLine>* out) {
    size_t indent = first.size();
    // At least one cell, or the loop that cuts long words would not advance.
    size_t room = width > int(indent) ? size_t(width) - indent : 1;
    Marked line;
    line.append(first, -1);
    bool lineHasWord = false;
    auto flush = [&] {
        out->push_back(MakeLine(line, style));
        line = Marked();
        line.append(rest, -1);
        lineHasWord = false;
    };
    size_t lineCount = out->size();
    size_t at = 0;
    const std::u32string& text = words.text;
    while (at < text.size()) {
        if (text[at] == U' ') {
            ++at;
            continue;
        }
        size_t end = text.find(U' ', at);
        if (end == std::u32string::npos)
            end = text.size();
        size_t length = end - at;
        // The indent is left out, as it is from `room`. With room 10 and 4 cells used, a word of 5
        // fits (4 + 1 + 5) and a word of 6 starts a new line.
        size_t used = line.text.size() - indent;
        if (lineHasWord && used + 1 + length <= room) {
            // A space within one link belongs to it.
            int before = line.links.back(), after = words.links[at];
            line.append(U" ", before == after ? before : -1);
        } else if (lineHasWord) {
            flush();
        }
        // A word wider than the view goes in pieces.
        while (length > room) {
            // With room 4, a word of 10 gives pieces of 4, 4 and 2, and later words may join the
            // last. No word is on the line here: one that fits beside another is shorter than
            // `room`, and otherwise the line was flushed.
            line.append(words, at, room);
            flush();
            at += room;
            length -= room;
        }
        line.append(words, at, length);
        lineHasWord = true;
        at = end;
    }
    // Text without words still gives one line, holding just the first prefix.
    if (lineHasWord || out->size() == lineCount)
        out->push_back(MakeLine(line, style));
}

} // namespace

std::vector<ViewLine> LayoutTopic(const Topic& topic, int width) {
    // A width of 0 would keep the verbatim loop below from ever advancing.
    width = std::max(width, 1);
    std::vector<ViewLine> lines;
    Marked title;
    title.append(topic.title, -1);
    Wrap(title, width, U"", U"", LineStyle::Title, &lines);
    lines.push_back(ViewLine{});
    for (size_t b = 0; b < topic.blocks.size(); ++b) {
        const Block& block = topic.blocks[b];
        // The first block already has the blank line under the title.
        if (block.spaceBefore && b > 0)
            lines.push_back(ViewLine{});
        Marked marked = MarkRuns(block.runs);
        switch (block.kind) {
        case BlockKind::Paragraph:
            Wrap(marked, width, U"", U"", LineStyle::Text, &lines);
            break;
        case BlockKind::Item: {
            // Too narrow for the bullet's indent: the item as a paragraph.
            const char32_t bullet[] = {Bullet, U' ', 0};
            bool indent = width > 2;
            Wrap(marked, width, indent ? bullet : U"", indent ? U"  " : U"", LineStyle::Text,
                 &lines);
            break;
        }
        case BlockKind::Verbatim:
            if (marked.text.empty())
                lines.push_back(ViewLine{U"", LineStyle::Verbatim, {}});
            // Cut by cells, not at words, so spaces stay as written: 25 characters at width 10
            // give 10, 10 and 5.
            for (size_t at = 0; at < marked.text.size(); at += size_t(width)) {
                Marked piece;
                piece.append(marked, at, std::min(size_t(width), marked.text.size() - at));
                lines.push_back(MakeLine(piece, LineStyle::Verbatim));
            }
            break;
        }
    }
    return lines;
}

// The file must have at least one topic, since topic 0 is laid out at once, at one cell by one
// until resize() is called.
HelpView::HelpView(std::shared_ptr<const HelpFile> file) : file_(std::move(file)) {
    layout();
}

void HelpView::layout() {
    lines_ = LayoutTopic(file_->topics[size_t(place_.topic)], width_);
    // Needs the new lines for its limit, and the visibility test after it needs the corrected top.
    place_.top = std::clamp(place_.top, 0, maxTop());
    if (place_.link >= 0 && !linkVisible(place_.link))
        place_.link = -1;
}

int HelpView::maxTop() const {
    return std::max(0, int(lines_.size()) - height_);
}

void HelpView::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    bool relayout = width != width_;
    width_ = width;
    height_ = height;
    if (relayout) {
        layout();
    } else {
        // Moves nothing, but fits the top and the selection to the new height.
        scroll(0);
    }
}

void HelpView::go(int topic) {
    place_ = Place{topic, 0, -1};
    layout();
}

void HelpView::show(int topic) {
    if (topic < 0 || size_t(topic) >= file_->topics.size())
        return;
    if (topic == place_.topic) {
        place_.top = 0;
        place_.link = -1;
        return;
    }
    // Saved before go() overwrites it. Past the limit the oldest place is dropped.
    history_.push_back(place_);
    if (history_.size() > MaxHistory)
        history_.erase(history_.begin());
    go(topic);
}

bool HelpView::follow() {
    if (place_.link < 0)
        return false;
    // True means that a link was selected, even if it leads to the topic already shown.
    show(file_->topics[size_t(place_.topic)].links[size_t(place_.link)].topic);
    return true;
}

bool HelpView::followAt(int x, int y) {
    int line = place_.top + y;
    if (y < 0 || y >= height_ || line >= int(lines_.size()))
        return false;
    for (const LinkSpan& span : lines_[size_t(line)].links) {
        if (x >= span.start && x < span.start + span.length) {
            // Selected first, so the place saved in the history has the clicked link and Back
            // shows it selected again.
            place_.link = span.link;
            return follow();
        }
    }
    return false;
}

bool HelpView::back() {
    if (history_.empty())
        return false;
    Place previous = history_.back();
    history_.pop_back();
    place_ = previous;
    // The width or height may have changed since the place was saved, so its top and link are
    // checked afresh.
    layout();
    return true;
}

bool HelpView::linkLines(int link, int* first, int* last) const {
    *first = -1;
    *last = -1;
    // A wrapped link has spans on several lines, so the search goes on after the first match.
    for (size_t i = 0; i < lines_.size(); ++i) {
        for (const LinkSpan& span : lines_[i].links) {
            if (span.link == link) {
                if (*first < 0)
                    *first = int(i);
                *last = int(i);
            }
        }
    }
    return *first >= 0;
}

bool HelpView::linkVisible(int link) const {
    int bottom = place_.top + height_;
    for (int i = place_.top; i < bottom && i < int(lines_.size()); ++i)
        for (const LinkSpan& span : lines_[size_t(i)].links)
            if (span.link == link)
                return true;
    return false;
}

void HelpView::select(int link) {
    int first, last;
    if (!linkLines(link, &first, &last))
        return;
    place_.link = link;
    if (first < place_.top)
        place_.top = first;
    else if (last >= place_.top + height_)
        place_.top = std::min(first, last - height_ + 1);
    place_.top = std::clamp(place_.top, 0, maxTop());
}

void HelpView::nextLink() {
    int count = int(file_->topics[size_t(place_.topic)].links.size());
    if (count == 0)
        return;
    if (place_.link >= 0) {
        select((place_.link + 1) % count);
        return;
    }
    for (int link = 0; link < count; ++link) {
        int first, last;
        // Tests the last line, so a link that began above the view but reaches into it counts.
        if (linkLines(link, &first, &last) && last >= place_.top) {
            select(link);
            return;
        }
    }
    select(0);
}

void HelpView::previousLink() {
    int count = int(file_->topics[size_t(place_.topic)].links.size());
    if (count == 0)
        return;
    if (place_.link >= 0) {
        // Adding `count` keeps the remainder from going negative: from link 0 of 3, (0 + 3 - 1) %
        // 3 is 2.
        select((place_.link + count - 1) % count);
        return;
    }
    for (int link = count - 1; link >= 0; --link) {
        int first, last;
        if (linkLines(link, &first, &last) && first < place_.top + height_) {
            select(link);
            return;
        }
    }
    select(count - 1);
}

void HelpView::scroll(int lines) {
    // Callers may overshoot, as end() does by passing the number of lines; the clamp stops at the
    // limit.
    place_.top = std::clamp(place_.top + lines, 0, maxTop());
    if (place_.link >= 0 && !linkVisible(place_.link))
        place_.link = -1;
}

} // namespace help
