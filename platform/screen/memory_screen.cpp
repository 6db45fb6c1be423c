/*
 * Plays a queued script of user input to the program and keeps the last picture it presented. The
 * building methods append actions through add(); nextEvent() takes them from the front, moves the
 * clock on by their gaps, runs checkpoints on the spot and turns the rest into events in
 * perform(). Clicks on text are looked up in the picture only at that moment, so they see what the
 * program has drawn by then.
 */
#include "screen/memory_screen.h"

#include "screen/terminal_input.h"

#include <cstdlib>

namespace screen {

namespace {

// Code points of UTF-8 text; a byte that does not decode stands for U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an invalid lead.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool good = true;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            good = good && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out += good ? code : U'\uFFFD';
        // A broken sequence costs one byte only, so what follows is decoded afresh: C3 41 gives
        // U+FFFD and then 'A'.
        i += good ? length : 1;
    }
    return out;
}

MouseEvent Mouse(MouseAction action, MouseButton button, int x, int y, unsigned modifiers) {
    MouseEvent mouse;
    mouse.action = action;
    mouse.button = button;
    mouse.x = x;
    mouse.y = y;
    mouse.shift = (modifiers & Shift) != 0;
    mouse.control = (modifiers & Control) != 0;
    mouse.alt = (modifiers & Alt) != 0;
    return mouse;
}

} // namespace

MemoryScreen::MemoryScreen(int width, int height)
    : width_(width), height_(height), picture_(width, height) {}

void MemoryScreen::present(const CellGrid& picture) {
    picture_ = picture;
    ++presents_;
    ++presentsSinceAction_;
}

int64_t MemoryScreen::now() const {
    if (!realTime_)
        return clock_;
    auto real = std::chrono::steady_clock::now() - realStart_;
    return clock_ + std::chrono::duration_cast<std::chrono::milliseconds>(real).count();
}

void MemoryScreen::followRealTime() {
    realTime_ = true;
    // Scripted time gathered so far stays in clock_, and now() adds the real time elapsed from
    // this point.
    realStart_ = std::chrono::steady_clock::now();
}

bool MemoryScreen::closed() const {
    // Actions still queued are delivered before the session counts as closed.
    return closeAtEnd_ && script_.empty();
}

void MemoryScreen::setBusy(bool busy) {
    // Only a change from idle to busy counts; repeated calls with true add nothing.
    if (busy && !busy_)
        ++busyCount_;
    busy_ = busy;
}

bool MemoryScreen::ready(int timeoutMs) const {
    // A poll (timeout 0) gets no action until the program has presented since the last event, so
    // input does not overtake its drawing. A program that draws nothing gets it after
    // PatiencePolls empty polls. A call that waits gets it at once.
    return timeoutMs != 0 || presentsSinceAction_ > 0 || pollsSinceAction_ >= PatiencePolls;
}

std::optional<InputEvent> MemoryScreen::nextEvent(int timeoutMs) {
    for (;;) {
        if (script_.empty()) {
            // An endless wait on an empty script could never be answered, so it closes the session
            // instead.
            if (timeoutMs < 0)
                closeAtEnd_ = true;
            // A timed wait passes in full without sleeping; a poll costs one scripted millisecond,
            // so a loop polling for a deadline still reaches it.
            clock_ += timeoutMs > 0 ? timeoutMs : timeoutMs == 0 && !realTime_ ? 1 : 0;
            return std::nullopt;
        }
        if (!ready(timeoutMs)) {
            ++pollsSinceAction_;
            clock_ += realTime_ ? 0 : 1;
            return std::nullopt;
        }
        Action action = std::move(script_.front());
        // The action leaves the queue before it runs, so a checkpoint may itself queue further
        // actions.
        script_.pop_front();
        clock_ += realTime_ ? 0 : action.gapMs;
        if (action.kind == Action::Kind::Checkpoint) {
            action.checkpoint();
            continue;
        }
        std::optional<InputEvent> event = perform(action);
        if (!event)
            continue;
        // Only a delivered event starts the count anew; checkpoints and missed clicks let the same
        // call go on to the next action.
        presentsSinceAction_ = 0;
        pollsSinceAction_ = 0;
        return event;
    }
}

std::optional<InputEvent> MemoryScreen::perform(Action& action) {
    if (action.kind == Action::Kind::ClickOnText) {
        std::optional<CellPoint> where = find(action.text);
        if (!where) {
            missedClicks_.push_back(action.text);
            return std::nullopt;
        }
        Action release;
        release.gapMs = KeyGapMs;
        release.event = Mouse(MouseAction::Release, MouseButton::Left, where->x, where->y, 0);
        // The release goes to the front, so no queued action comes between it and its press.
        script_.push_front(std::move(release));
        return Mouse(MouseAction::Press, MouseButton::Left, where->x, where->y, 0);
    }
    if (auto* resize = std::get_if<ResizeEvent>(&action.event)) {
        // The size changes when the event is delivered, not when it is queued; picture_ keeps its
        // old size until the next present().
        width_ = resize->width;
        height_ = resize->height;
    }
    return action.event;
}

std::optional<CellPoint> MemoryScreen::find(std::string_view text) const {
    std::u32string wanted = DecodeUtf8(text);
    if (wanted.empty())
        return std::nullopt;
    int length = int(wanted.size());
    for (int y = 0; y < picture_.height(); ++y) {
        // Each code point is matched against one cell, within a single row, and the topmost, then
        // leftmost match wins. Three characters in 80 columns are last tried at x = 77.
        for (int x = 0; x + length <= picture_.width(); ++x) {
            int matched = 0;
            while (matched < length && picture_.at(x + matched, y).glyph == wanted[size_t(matched)])
                ++matched;
            if (matched == length)
                return CellPoint{x, y};
        }
    }
    return std::nullopt;
}

MemoryScreen& MemoryScreen::add(Action action) {
    // Pauses add up and are spent on the next action alone: pause(100) and pause(50) delay it by
    // 150 ms beyond its own gap.
    action.gapMs += extraGapMs_;
    extraGapMs_ = 0;
    script_.push_back(std::move(action));
    return *this;
}

MemoryScreen& MemoryScreen::event(InputEvent event, int gapMs) {
    Action action;
    action.gapMs = gapMs;
    action.event = event;
    return add(std::move(action));
}

MemoryScreen& MemoryScreen::key(uint16_t virtualKey, unsigned modifiers) {
    return event(KeyOfVirtualKey(virtualKey, (modifiers & Shift) != 0, (modifiers & Control) != 0,
                                 (modifiers & Alt) != 0));
}

MemoryScreen& MemoryScreen::type(std::string_view utf8) {
    for (char32_t character : DecodeUtf8(utf8))
        event(KeyOfCharacter(character));
    return *this;
}

MemoryScreen& MemoryScreen::alt(char letter) {
    // Without the unsigned step, a letter above 0x7F would be sign-extended into a huge code point
    // where char is signed.
    KeyEvent key = KeyOfCharacter(char32_t(static_cast<unsigned char>(letter)));
    key.alt = true;
    return event(key);
}

MemoryScreen& MemoryScreen::clickWith(MouseButton button, int x, int y, unsigned modifiers,
                                      int gapMs) {
    event(Mouse(MouseAction::Press, button, x, y, modifiers), gapMs);
    return event(Mouse(MouseAction::Release, button, x, y, modifiers), KeyGapMs);
}

MemoryScreen& MemoryScreen::click(int x, int y, unsigned modifiers) {
    return clickWith(MouseButton::Left, x, y, modifiers, ClickGapMs);
}

MemoryScreen& MemoryScreen::rightClick(int x, int y, unsigned modifiers) {
    return clickWith(MouseButton::Right, x, y, modifiers, ClickGapMs);
}

MemoryScreen& MemoryScreen::doubleClick(int x, int y) {
    clickWith(MouseButton::Left, x, y, NoModifier, ClickGapMs);
    // This gap runs from the first release to the second press, so the two presses lie KeyGapMs +
    // DoubleClickGapMs apart.
    return clickWith(MouseButton::Left, x, y, NoModifier, DoubleClickGapMs);
}

MemoryScreen& MemoryScreen::clickText(std::string_view text) {
    Action action;
    action.kind = Action::Kind::ClickOnText;
    action.gapMs = ClickGapMs;
    action.text = std::string(text);
    return add(std::move(action));
}

MemoryScreen& MemoryScreen::drag(int fromX, int fromY, int toX, int toY) {
    event(Mouse(MouseAction::Press, MouseButton::Left, fromX, fromY, 0), ClickGapMs);
    // One move per cell of the longer axis, so no move skips a cell: from (0, 0) to (4, 2) x runs
    // 1, 2, 3, 4 and y 0, 1, 1, 2. With equal ends there are no steps, hence no division by zero.
    int steps = std::max(std::abs(toX - fromX), std::abs(toY - fromY));
    for (int i = 1; i <= steps; ++i) {
        int x = fromX + (toX - fromX) * i / steps;
        int y = fromY + (toY - fromY) * i / steps;
        event(Mouse(MouseAction::Move, MouseButton::Left, x, y, 0));
    }
    return event(Mouse(MouseAction::Release, MouseButton::Left, toX, toY, 0));
}

MemoryScreen& MemoryScreen::wheel(int x, int y, bool down) {
    return event(
        Mouse(down ? MouseAction::WheelDown : MouseAction::WheelUp, MouseButton::None, x, y, 0));
}

MemoryScreen& MemoryScreen::resize(int width, int height) {
    return event(ResizeEvent{width, height});
}

MemoryScreen& MemoryScreen::endSession() {
    return event(EndSessionEvent{});
}

MemoryScreen& MemoryScreen::pause(int ms) {
    extraGapMs_ += ms;
    return *this;
}

MemoryScreen& MemoryScreen::then(std::function<void()> checkpoint) {
    Action action;
    action.kind = Action::Kind::Checkpoint;
    action.checkpoint = std::move(checkpoint);
    return add(std::move(action));
}

MemoryScreen& MemoryScreen::close() {
    closeAtEnd_ = true;
    return *this;
}

} // namespace screen
