// The text of a single-line edit field with its caret and selection, apart from any window: what
// typing, the editing keys and the selection messages do to them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace user::controls {

class EditLine {
  public:
    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    size_t limit() const { return limit_; }
    void setLimit(size_t limit) { limit_ = limit; }

    // Replaces the whole text; the caret goes to the start.
    void setText(std::string_view text);
    // Moves the caret (clamped to the text); with `extend` the anchor stays, else it follows.
    void moveCaret(size_t position, bool extend);
    // The selection from `anchor` to `caret`, both clamped.
    void select(size_t anchor, size_t caret);

    // Puts `insert` in the selection's place. With `partial`, as much as the limit leaves room
    // for; otherwise all or nothing. Answers the characters inserted, or -1 when the limit left
    // no room for what was asked (nothing changed then, unless partial inserted a part).
    int replaceSelection(std::string_view insert, bool partial);
    // Backspace and Delete: the selection, or the character before / after the caret. False
    // when there was nothing to delete.
    bool deleteBackward();
    bool deleteForward();

    // Word steps for Ctrl+Left and Ctrl+Right.
    size_t previousWord() const;
    size_t nextWord() const;

  private:
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = 30000;
};

} // namespace user::controls
