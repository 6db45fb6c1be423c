/*
 * Breaks a text into TextLine records, which give a start, a length and a column and copy no
 * characters. LayoutText splits the text into paragraphs at line ends; each goes through Wrap or
 * is cut to the width, and Place works out the column and appends the line. An empty paragraph
 * still makes a line, so blank lines keep their row and an empty text gives one line.
 */
#include "user/controls/static_layout.h"

#include <algorithm>

namespace user::controls {

namespace {

void Place(std::vector<TextLine>& lines, size_t start, size_t length, int width, Align align) {
    int used = int(length);
    int x = 0;
    if (align == Align::Center)
        x = std::max(0, (width - used) / 2);
    else if (align == Align::Right)
        x = std::max(0, width - used);
    lines.push_back(TextLine{start, length, x});
}

// One paragraph [begin, end) wrapped at spaces.
void Wrap(std::vector<TextLine>& lines, std::string_view text, size_t begin, size_t end, int width,
          Align align) {
    // At least one, or a width of 0 would leave pos where it is and the loop would not end.
    size_t limit = size_t(std::max(1, width));
    size_t pos = begin;
    if (pos == end) {
        Place(lines, pos, 0, width, align);
        return;
    }
    while (pos < end) {
        if (end - pos <= limit) {
            Place(lines, pos, end - pos, width, align);
            return;
        }
        // The last space within the width ends the line; spaces at the break are dropped.
        size_t cut = pos + limit;
        // The search starts at the cell just past the width, so words that fill it exactly stay
        // whole. "one two three" at width 8 finds the space at 7 and gives "one two" and "three";
        // "abcdefgh" at width 5 finds none and gives "abcde" and "fgh".
        size_t space = cut;
        while (space > pos && text[space] != ' ')
            space--;
        size_t lineEnd = cut;
        size_t next = cut;
        if (text[space] == ' ' && space > pos) {
            lineEnd = space;
            next = space;
        }
        while (lineEnd > pos && text[lineEnd - 1] == ' ')
            lineEnd--;
        Place(lines, pos, lineEnd - pos, width, align);
        while (next < end && text[next] == ' ')
            next++;
        pos = next;
    }
}

} // namespace

std::vector<TextLine> LayoutText(std::string_view text, int width, Align align, bool wrap) {
    std::vector<TextLine> lines;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find_first_of("\r\n", pos);
        size_t paragraphEnd = end == std::string_view::npos ? text.size() : end;
        if (wrap) {
            Wrap(lines, text, pos, paragraphEnd, width, align);
        } else {
            size_t length = std::min(paragraphEnd - pos, size_t(std::max(0, width)));
            Place(lines, pos, length, width, align);
        }
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            pos++;
    }
    return lines;
}

} // namespace user::controls
