// The screen of the tests: it keeps the last picture presented, for a test to read as text, and
// plays a script of input as a user would, one action at a time.
//
// The scripted user acts only when the program is ready: an action is given out when the program
// waits for input (nextEvent with a time limit, or none), or when it polls after having presented
// a picture since the last action, so that each action meets the screen the previous one led to.
// A program that keeps polling without presenting anything still gets the action after a while
// (PatiencePolls polls), so a loop that waits for a Cancel click never hangs.
//
// Checkpoints (then) run when the script reaches them under the same rule, so a test can look at
// the screen while the program is inside a modal loop, and may add to the script from there.
//
// The clock starts at StartTime and moves by the script: each action comes `gap` ms after
// the one before; a wait with a time limit that finds nothing lets that time pass, and each poll
// that finds nothing lets one millisecond pass; after followRealTime, only real time passes.
// Two clicks are a double click only when doubleClick asks for one: a click comes long after
// what went before it.
//
// A program that waits without a time limit when the script has run out would wait for ever, as
// nothing can add to the script any more: the screen closes then, as if close() had been called.
#pragma once

#include "screen/screen.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Control = 2, Alt = 4 };

struct CellPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CellPoint&, const CellPoint&) = default;
};

class MemoryScreen : public Screen {
  public:
    static constexpr int64_t StartTime = 1'000'000;
    // Between the keys of a script.
    static constexpr int KeyGapMs = 20;
    // Before each click: longer than any double-click time.
    static constexpr int ClickGapMs = 1000;
    // Between the presses of a double click.
    static constexpr int DoubleClickGapMs = 50;
    static constexpr int PatiencePolls = 100;

    explicit MemoryScreen(int width = 80, int height = 24);

    // Screen
    int width() const override { return width_; }
    int height() const override { return height_; }
    void present(const CellGrid& picture) override;
    std::optional<InputEvent> nextEvent(int timeoutMs) override;
    bool closed() const override;
    void bell() override { ++bells_; }
    void setBusy(bool busy) override;
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }
    int64_t now() const override;
    // From here on the clock also moves with real time, as a terminal's does: for measuring
    // how the program runs when pictures come at the pace they come on a real screen.
    void followRealTime();

    // What the user sees: the last picture presented (blank before the first).
    const CellGrid& picture() const { return picture_; }
    std::string text() const { return picture_.text(); }
    std::string row(int y) const { return picture_.rowText(y); }
    // Where `text` (UTF-8) first appears, reading rows top to bottom; nothing when it does not.
    std::optional<CellPoint> find(std::string_view text) const;
    bool shows(std::string_view text) const { return find(text).has_value(); }
    Cell cell(int x, int y) const { return picture_.at(x, y); }
    CellStyle style(int x, int y) const { return picture_.at(x, y).style; }

    int presents() const { return presents_; }
    int bells() const { return bells_; }
    bool busy() const { return busy_; }
    // How often the hourglass was put up.
    int busyCount() const { return busyCount_; }
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }

    // The script. Each returns the screen, so that a script reads as one statement.
    MemoryScreen& event(InputEvent event, int gapMs = KeyGapMs);
    MemoryScreen& key(uint16_t virtualKey, unsigned modifiers = NoModifier);
    // Each character as the key that types it (Enter for '\n').
    MemoryScreen& type(std::string_view utf8);
    MemoryScreen& alt(char letter);
    MemoryScreen& click(int x, int y, unsigned modifiers = NoModifier);
    MemoryScreen& rightClick(int x, int y, unsigned modifiers = NoModifier);
    MemoryScreen& doubleClick(int x, int y);
    // A click on the first cell of a text on the screen as it is when the click comes; a click
    // on a text that is not there is not made, and is counted in missedClicks().
    MemoryScreen& clickText(std::string_view text);
    // A left-button drag from one cell to another, cell by cell along the way.
    MemoryScreen& drag(int fromX, int fromY, int toX, int toY);
    MemoryScreen& wheel(int x, int y, bool down);
    // The terminal changes size: width() and height() change when the script gets there.
    MemoryScreen& resize(int width, int height);
    MemoryScreen& endSession();
    // Time passes before the next action.
    MemoryScreen& pause(int ms);
    MemoryScreen& then(std::function<void()> checkpoint);
    // No input after the script: once it has run out, closed() is true.
    MemoryScreen& close();

    // What is left of the script, checkpoints included.
    size_t pending() const { return script_.size(); }
    const std::vector<std::string>& missedClicks() const { return missedClicks_; }

  private:
    struct Action {
        enum class Kind { Event, Checkpoint, ClickOnText };
        Kind kind = Kind::Event;
        int gapMs = 0;
        InputEvent event = KeyEvent{};
        std::function<void()> checkpoint;
        // A click found on the screen when it comes.
        std::string text;
    };

    MemoryScreen& add(Action action);
    bool ready(int timeoutMs) const;
    // Makes the action's event; nothing when it has none (a checkpoint, a missed click).
    std::optional<InputEvent> perform(Action& action);
    MemoryScreen& clickWith(MouseButton button, int x, int y, unsigned modifiers, int gapMs);

    int width_;
    int height_;
    CellGrid picture_;
    int64_t clock_ = StartTime;
    bool realTime_ = false;
    std::chrono::steady_clock::time_point realStart_;
    std::deque<Action> script_;
    bool closeAtEnd_ = false;
    int presents_ = 0;
    int presentsSinceAction_ = 0;
    int pollsSinceAction_ = 0;
    int bells_ = 0;
    bool busy_ = false;
    int busyCount_ = 0;
    int suspends_ = 0;
    int resumes_ = 0;
    int extraGapMs_ = 0;
    std::vector<std::string> missedClicks_;
};

} // namespace screen
