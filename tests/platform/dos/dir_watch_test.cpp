// The host's word about watched directories, with the watch ring and without it: a change that
// another process finished before a service call starts is seen by that call, even when this
// process made no system call since (it only looked at memory the other process wrote), and
// an overflow of the notification queue drops the views and leaves watching in working order.
#include "child_process.h"
#include "dos/dir_view.h"
#include "dos/watch_ring.h"
#include "dos_test_util.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

enum class Change { Create, Rename, MakeDir, RemoveDir, Remove };

// One change handed to the other process, and its word that the change is done, in memory both
// share: waiting for that word takes no system call.
struct Shared {
    std::atomic<int> asked{0};
    std::atomic<int> done{0}; // the round done; minus the round when the change failed
    Change change = Change::Create;
    char from[256] = {};
    char to[256] = {};
};

// Memory shared with a forked child, for the length of a test.
class SharedPage {
  public:
    SharedPage() {
        void* at = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        shared_ = at == MAP_FAILED ? nullptr : new (at) Shared;
    }
    ~SharedPage() {
        if (shared_)
            munmap(shared_, sizeof(Shared));
    }
    Shared* get() const { return shared_; }

  private:
    Shared* shared_ = nullptr;
};

bool Apply(const Shared& s) {
    switch (s.change) {
    case Change::Create: {
        int fd = open(s.from, O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && close(fd) == 0;
    }
    case Change::Rename:
        return rename(s.from, s.to) == 0;
    case Change::MakeDir:
        return mkdir(s.from, 0755) == 0;
    case Change::RemoveDir:
        return rmdir(s.from) == 0;
    case Change::Remove:
        return unlink(s.from) == 0;
    }
    return false;
}

// The other process: does each change it is asked for, as soon as it is asked.
int DoChanges(Shared* s, int rounds) {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    for (int round = 1; round <= rounds; ++round) {
        while (s->asked.load(std::memory_order_acquire) < round) {
            if (Clock::now() > deadline)
                return 1;
        }
        s->done.store(Apply(*s) ? round : -round, std::memory_order_release);
    }
    return 0;
}

// Waits for the other process's word, looking only at the shared memory (the clock is read
// without entering the kernel). False when no word came in ten seconds.
bool AwaitDone(const Shared& s, int round) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    for (unsigned spin = 0;; ++spin) {
        int done = s.done.load(std::memory_order_acquire);
        if (done == round || done == -round)
            return done == round;
        if (spin % 4096 == 0 && Clock::now() > deadline)
            return false;
    }
}

std::string Upper(std::string name) {
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Rounds of changes by another process in C:\W (made, renamed, a directory made and removed,
// removed), each seen by the very next listing. The listing is already cached (and watched)
// when the rounds begin.
void SeeEveryChangeOfAnotherProcess(TempDrives& drives, int rounds) {
    std::string dir = drives.host('c', "w");
    std::set<std::string> names = {".", "..", "KEEP.TXT"};
    auto listing = [&] { return Sorted(ListNames("C:\\W\\*.*", 0x10)); };
    ASSERT_EQ(listing(), Sorted({names.begin(), names.end()}));
    SharedPage page;
    Shared* s = page.get();
    ASSERT_NE(s, nullptr);
    pid_t child = child_process::Start([&] { return DoChanges(s, rounds); });
    ASSERT_GT(child, 0);
    for (int round = 1; round <= rounds; ++round) {
        std::string from, to;
        switch (round % 5) {
        case 1:
            s->change = Change::Create;
            from = "a" + std::to_string(round) + ".txt";
            break;
        case 2:
            s->change = Change::Rename;
            from = "a" + std::to_string(round - 1) + ".txt";
            to = "b" + std::to_string(round) + ".txt";
            break;
        case 3:
            s->change = Change::MakeDir;
            from = "d" + std::to_string(round);
            break;
        case 4:
            s->change = Change::RemoveDir;
            from = "d" + std::to_string(round - 1);
            break;
        default:
            s->change = Change::Remove;
            from = "b" + std::to_string(round - 3) + ".txt";
            break;
        }
        std::snprintf(s->from, sizeof s->from, "%s/%s", dir.c_str(), from.c_str());
        std::snprintf(s->to, sizeof s->to, "%s/%s", dir.c_str(), to.c_str());
        bool adds = s->change == Change::Create || s->change == Change::MakeDir ||
                    s->change == Change::Rename;
        bool removes = s->change != Change::Create && s->change != Change::MakeDir;
        if (removes)
            names.erase(Upper(from));
        if (adds)
            names.insert(Upper(s->change == Change::Rename ? to : from));
        s->asked.store(round, std::memory_order_release);
        if (!AwaitDone(*s, round)) {
            ADD_FAILURE() << "the other process did not make change " << round;
            break;
        }
        // No system call of ours since the change: only the ring's memory can tell of it.
        EXPECT_EQ(listing(), Sorted({names.begin(), names.end()})) << "after change " << round;
    }
    EXPECT_EQ(child_process::Wait(child, 30).exitCode, 0);
}

// Directories under C:, each holding keep.txt, listed once: cached and watched from here on.
void ListAndWatch(TempDrives& drives, std::initializer_list<std::string> dirs) {
    for (const std::string& dir : dirs) {
        drives.write('c', dir + "/keep.txt", "k");
        ListNames(("C:\\" + Upper(dir) + "\\*.*").c_str(), 0x10);
    }
}

constexpr const char* NoRing =
    "this host gives no io_uring with task-run flags; the queue is read always";

// No ring while it lives: every look reads the queue.
class WithoutRing {
  public:
    WithoutRing() { dos::testing::RefuseWatchRing(true); }
    ~WithoutRing() { dos::testing::RefuseWatchRing(false); }
};

} // namespace

TEST(DirWatch, AChangeAnotherProcessFinishedIsSeenByTheNextCall) {
    TempDrives drives;
    ListAndWatch(drives, {"w"});
    if (!dos::testing::WatchRingUp())
        GTEST_SKIP() << NoRing;
    SeeEveryChangeOfAnotherProcess(drives, 200);
    EXPECT_TRUE(dos::testing::WatchRingUp()) << "the ring went wrong on the way";
}

TEST(DirWatch, WithoutTheRingTheSameChangesAreSeen) {
    WithoutRing without;
    TempDrives drives;
    ListAndWatch(drives, {"w"});
    ASSERT_FALSE(dos::testing::WatchRingUp());
    SeeEveryChangeOfAnotherProcess(drives, 200);
}

TEST(DirWatch, AnOverflowOfTheQueueDropsTheViewsAndWatchingGoesOn) {
    FILE* limit = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r");
    long queued = 0;
    if (!limit || std::fscanf(limit, "%ld", &queued) != 1)
        queued = 0;
    if (limit)
        std::fclose(limit);
    if (queued <= 0 || queued > 1'000'000)
        GTEST_SKIP() << "the host's bound of queued events is unknown or too large to pass";
    TempDrives drives;
    ListAndWatch(drives, {"w", "other"});
    int error = 0;
    std::shared_ptr<const dos::DirView> other =
        dos::GetDirView(drives.host('c', "other"), false, &error);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(dos::GetDirView(drives.host('c', "other"), false, &error), other);
    bool ringAtStart = dos::testing::WatchRingUp();
    // Each file made and removed is two events that do not merge: more than the queue holds.
    std::string dir = drives.host('c', "w");
    long files = queued / 2 + 64;
    ASSERT_EQ(child_process::Run(
                  [&] {
                      for (long i = 0; i < files; ++i) {
                          std::string path = dir + "/t" + std::to_string(i);
                          int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
                          if (fd < 0 || close(fd) != 0 || unlink(path.c_str()) != 0)
                              return 1;
                      }
                      int fd = open((dir + "/last.txt").c_str(), O_WRONLY | O_CREAT, 0644);
                      return fd >= 0 && close(fd) == 0 ? 0 : 1;
                  },
                  120),
              0);
    EXPECT_EQ(Sorted(ListNames("C:\\W\\*.*", 0x10)),
              Sorted({".", "..", "KEEP.TXT", "LAST.TXT"}));
    EXPECT_NE(dos::GetDirView(drives.host('c', "other"), false, &error), other)
        << "the view of a directory nobody changed went with the rest";
    drives.write('c', "other/new.txt", "n");
    EXPECT_EQ(Sorted(ListNames("C:\\OTHER\\*.*", 0x10)),
              Sorted({".", "..", "KEEP.TXT", "NEW.TXT"}));
    EXPECT_EQ(dos::testing::WatchRingUp(), ringAtStart) << "the ring was not made again";
    ASSERT_EQ(unlink(drives.host('c', "w/last.txt").c_str()), 0);
    SeeEveryChangeOfAnotherProcess(drives, 20);
}

TEST(DirWatch, AfterMoreWakeUpsThanTheRingHoldsWatchingGoesOn) {
    TempDrives drives;
    ListAndWatch(drives, {"v", "w"});
    if (!dos::testing::WatchRingUp())
        GTEST_SKIP() << NoRing;
    // Made one at a time while this process waits: each is a wake-up of its own, far more than
    // the ring has room for, so the poll ends and must be armed again.
    std::string dir = drives.host('c', "v");
    constexpr int Files = 64;
    ASSERT_EQ(child_process::Run(
                  [&] {
                      for (int i = 0; i < Files; ++i) {
                          std::string path = dir + "/n" + std::to_string(i);
                          int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
                          if (fd < 0 || close(fd) != 0)
                              return 1;
                          usleep(500);
                      }
                      return 0;
                  },
                  60),
              0);
    EXPECT_EQ(ListNames("C:\\V\\*.*", 0x10).size(), size_t(Files + 3));
    EXPECT_TRUE(dos::testing::WatchRingUp());
    SeeEveryChangeOfAnotherProcess(drives, 20);
}

TEST(DirWatch, AForkedChildLeavesTheParentsRingAloneAndMakesItsOwn) {
    TempDrives drives;
    ListAndWatch(drives, {"w"});
    if (!dos::testing::WatchRingUp())
        GTEST_SKIP() << NoRing;
    std::string made = drives.host('c', "w/child.txt");
    int code = child_process::Run([&] {
        // The ring's memory is shared with the parent, and its poll is the parent's.
        if (dos::testing::WatchRingUp())
            return 2;
        PlatformReset();
        if (ListNames("C:\\W\\*.*", 0x10).size() != 3 || !dos::testing::WatchRingUp())
            return 3;
        int fd = open(made.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0 || close(fd) != 0)
            return 4;
        return ListNames("C:\\W\\*.*", 0x10).size() == 4 ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "2: the child took the parent's ring for its own; 3: it made none of its "
                          "own; 5: its own did not tell of its change";
    EXPECT_EQ(Sorted(ListNames("C:\\W\\*.*", 0x10)),
              Sorted({".", "..", "CHILD.TXT", "KEEP.TXT"}));
    ASSERT_EQ(unlink(made.c_str()), 0);
    SeeEveryChangeOfAnotherProcess(drives, 20);
}
