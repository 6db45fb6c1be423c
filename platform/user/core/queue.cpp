/*
 * Holds posted messages and input in two deques and the quit request as flags, so that fetch can
 * rank the three whatever order they arrived in. A look scans the posted deque, then tests the
 * flags, and only then polls the source, which may fill the input deque just before it is scanned.
 */
#include "user/core/queue.h"

#include <algorithm>

namespace user {

namespace {

bool InRange(UINT message, UINT first, UINT last) {
    if ((first == 0 && last == 0) || first > last)
        return true;
    return message >= first && message <= last;
}

void Stamp(MSG* message) {
    // A time of 0 counts as unset; a time the message already carries is kept.
    if (message->time == 0)
        message->time = GetTickCount();
}

} // namespace

void MessageQueue::post(const MSG& message) {
    posted_.push_back(message);
    Stamp(&posted_.back());
}

void MessageQueue::postInput(const MSG& message) {
    input_.push_back(message);
    Stamp(&input_.back());
}

void MessageQueue::postQuit(int16_t exitCode) {
    quitPending_ = true;
    // A new request shows to peeks again even if they had taken an earlier one; its exit code
    // replaces the old one.
    quitPeeked_ = false;
    exitCode_ = exitCode;
}

bool MessageQueue::takeFrom(std::deque<MSG>& from, MSG* message, HWND hwnd, UINT first, UINT last,
                            bool remove) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        if ((hwnd && it->hwnd != hwnd) || !InRange(it->message, first, last))
            continue;
        *message = *it;
        // Erasing invalidates the iterator, so the copy comes first and the loop ends here.
        if (remove)
            from.erase(it);
        return true;
    }
    return false;
}

Fetched MessageQueue::fetch(MSG* message, HWND hwnd, UINT first, UINT last, bool remove,
                            bool forGetMessage) {
    if (takeFrom(posted_, message, hwnd, first, last, remove))
        return Fetched::Message;
    if (quitPending_ && !hwnd && InRange(WM_QUIT, first, last) && (forGetMessage || !quitPeeked_)) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = WPARAM(exitCode_);
        message->time = GetTickCount();
        if (forGetMessage)
            quitPending_ = quitPeeked_ = false;
        else if (remove)
            quitPeeked_ = true;
        return Fetched::Quit;
    }
    if (source_)
        source_->poll(*this);
    if (takeFrom(input_, message, hwnd, first, last, remove))
        return Fetched::Message;
    return Fetched::Nothing;
}

void MessageQueue::dropWindow(HWND hwnd) {
    // The quit request lies in neither deque, so it survives the loss of a window.
    auto forWindow = [hwnd](const MSG& message) { return message.hwnd == hwnd; };
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(), forWindow), posted_.end());
    input_.erase(std::remove_if(input_.begin(), input_.end(), forWindow), input_.end());
}

void MessageQueue::runIdle() {
    // Calling an empty std::function would throw.
    if (idle_)
        idle_();
}

void MessageQueue::clear() {
    *this = MessageQueue();
}

MessageQueue& Queue() {
    static MessageQueue queue;
    return queue;
}

} // namespace user
