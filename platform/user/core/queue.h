// The message queue of the program, and its seams to the screen: the input source that turns the
// user's keys and clicks into messages, and the idle hook that repaints when the queue runs dry.
//
// Messages are taken in this order: posted messages (PostMessage, and the characters that
// TranslateMessage makes), then the quit request of PostQuitMessage, then input. So WM_QUIT comes
// after every message posted before it, and input waits behind what the program has posted.
#pragma once

#include "user.h"

#include <deque>
#include <functional>

namespace user {

class MessageQueue;

// Where input comes from: a screen backend, or a test's script.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Hands every input event that is waiting to queue.postInput, without waiting for more.
    virtual void poll(MessageQueue& queue) = 0;
    // Waits until input may be waiting, at most timeoutMs (-1 for no limit). False once the
    // source has closed for good: no input will ever come again.
    virtual bool wait(int timeoutMs) = 0;
};

// What a look into the queue found.
enum class Fetched { Message, Quit, Nothing };

class MessageQueue {
  public:
    void post(const MSG& message);
    void postInput(const MSG& message);
    void postQuit(int16_t exitCode);

    // Looks for the first message that the filter lets through (hwnd 0: any window and thread
    // messages; first and last 0: any message; first above last: any message). Takes it out when
    // `remove`. The quit request passes a filter on no window whose range holds WM_QUIT. Once
    // PeekMessage has removed it, later peeks pass it by, but GetMessage (`forGetMessage`) still
    // finds it and clears it: the program's own loop ends even when a pump inside a command took
    // the quit out first.
    Fetched fetch(MSG* message, HWND hwnd, UINT first, UINT last, bool remove, bool forGetMessage);

    // Forgets every message for a window that has gone.
    void dropWindow(HWND hwnd);

    // The input source, or none (null). The queue does not own it.
    void setInputSource(InputSource* source) { source_ = source; }
    InputSource* inputSource() const { return source_; }
    // Called whenever the queue has run dry, before any wait: the screen repaints here.
    void setIdleHook(std::function<void()> hook) { idle_ = std::move(hook); }
    void runIdle();

    // Input converted into messages and not taken yet: the input source takes no new event
    // from the screen while some waits, so each event meets the screen the one before led to.
    bool hasInput() const { return !input_.empty(); }
    // Whether GetMessage is running: the program has nothing else to do and may wait, so the
    // screen is brought up to date before any input is taken.
    bool inGetMessage() const { return getMessageDepth_ > 0; }
    void enterGetMessage() { ++getMessageDepth_; }
    void leaveGetMessage() { --getMessageDepth_; }

    // Empties the queue and forgets the quit request, the source and the hook.
    void clear();

  private:
    bool takeFrom(std::deque<MSG>& from, MSG* message, HWND hwnd, UINT first, UINT last,
                  bool remove);

    std::deque<MSG> posted_;
    std::deque<MSG> input_;
    bool quitPending_ = false;
    bool quitPeeked_ = false;
    int16_t exitCode_ = 0;
    InputSource* source_ = nullptr;
    int getMessageDepth_ = 0;
    std::function<void()> idle_;
};

MessageQueue& Queue();

} // namespace user
