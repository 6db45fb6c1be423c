// How a static control lays its text out in cells: lines broken at "\n", words wrapped to the
// width (or cut at the right without word wrap), each line placed left, centred or right.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace user::controls {

struct TextLine {
    size_t start = 0; // into the laid-out text
    size_t length = 0;
    int x = 0; // the cell the line starts at
};

enum class Align { Left, Center, Right };

// `text` is the text as shown (mnemonics already taken out). "\r\n" and "\r" end lines as "\n"
// does. Lines that do not fit the width are wrapped at spaces when `wrap` (a word longer than
// the width is broken), else cut.
std::vector<TextLine> LayoutText(std::string_view text, int width, Align align, bool wrap);

} // namespace user::controls
