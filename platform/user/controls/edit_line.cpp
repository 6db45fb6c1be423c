/*
 * Edits one string through two positions, caret and anchor, whose span is the selection; when they
 * are equal there is none. Each change leaves both within the text, which the deletions and word
 * steps rely on when they index it. Deleting a selection goes through replaceSelection with
 * nothing to insert.
 */
#include "user/controls/edit_line.h"

#include <algorithm>

namespace user::controls {

void EditLine::setText(std::string_view text) {
    text_.assign(text);
    caret_ = anchor_ = 0;
}

void EditLine::moveCaret(size_t position, bool extend) {
    caret_ = std::min(position, text_.size());
    if (!extend)
        anchor_ = caret_;
}

void EditLine::select(size_t anchor, size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

int EditLine::replaceSelection(std::string_view insert, bool partial) {
    size_t start = selectionStart();
    size_t removed = selectionEnd() - start;
    size_t keep = text_.size() - removed;
    // With limit 10 and 8 characters of which 3 are selected, 5 stay and 5 may come in. A text
    // already past its limit gives 0, not a wrapped number.
    size_t room = limit_ > keep ? limit_ - keep : 0;
    bool fits = insert.size() <= room;
    if (!fits && !partial)
        return -1;
    std::string_view taken = insert.substr(0, std::min(insert.size(), room));
    text_.replace(start, removed, taken);
    caret_ = anchor_ = start + taken.size();
    return fits ? int(taken.size()) : -1;
}

bool EditLine::deleteBackward() {
    if (hasSelection())
        return replaceSelection("", false) >= 0;
    if (caret_ == 0)
        return false;
    text_.erase(caret_ - 1, 1);
    caret_ = anchor_ = caret_ - 1;
    return true;
}

bool EditLine::deleteForward() {
    if (hasSelection())
        return replaceSelection("", false) >= 0;
    if (caret_ >= text_.size())
        return false;
    text_.erase(caret_, 1);
    return true;
}

size_t EditLine::previousWord() const {
    // From the end of "one two " it passes the blank and stops at 4.
    size_t pos = caret_;
    while (pos > 0 && text_[pos - 1] == ' ')
        pos--;
    while (pos > 0 && text_[pos - 1] != ' ')
        pos--;
    return pos;
}

size_t EditLine::nextWord() const {
    size_t pos = caret_;
    while (pos < text_.size() && text_[pos] != ' ')
        pos++;
    while (pos < text_.size() && text_[pos] == ' ')
        pos++;
    return pos;
}

} // namespace user::controls
