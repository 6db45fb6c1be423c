// Whether the notification queue holds word, known without asking the kernel: one io_uring for
// the process keeps a standing poll on the queue. Another process that queues an event runs the
// poll's wake-up in its own call and marks our ring's shared flags before that call returns; the
// completion itself is posted when our thread next enters the kernel. So while our thread runs,
// unread word shows as a completion not yet taken, or as pending task work, or as an overflow.
// Where the host has no such ring, every look reads the queue, as before.
#pragma once

namespace dos {

// Sets up the ring and its poll over the notification queue `queueFd`. False, with nothing set
// up, where the host cannot (no io_uring, refused by policy, a flag it does not know).
bool OpenWatchRing(int queueFd);
// Whether the queue may hold word since the last look: false only when the ring is up and says
// nothing. Takes the ring's news on the way, so the queue is read after it, never before.
bool QueueMayHaveWord();
// Takes the ring down (with the queue, or when it went wrong).
void CloseWatchRing();

namespace testing {
// While set, no ring is made: every look reads the queue, as on a host without io_uring.
void RefuseWatchRing(bool refuse);
// Whether the ring is up over the queue now.
bool WatchRingUp();
} // namespace testing

} // namespace dos
