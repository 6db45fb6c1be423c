// The real binary in tmux, ended by a signal while Copy Files is part way through a large file:
// it ends promptly with exit code 0, leaves no partial copy, keeps an old destination whole,
// writes nothing to WIN.INI (as when it is ended while idle) and gives the terminal back.
#include "host_file.h"
#include "program_drives.h"
#include "read_position.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramDrives;
using e2e::TmuxSession;
using e2e::WriteFile;

// Large enough that the copy is still under way when the test stops the program; a sparse file,
// so that only what is copied takes room.
constexpr off_t BigSize = off_t(1) << 30;

std::set<std::string> Entries(const fs::path& directory) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

struct Case {
    const char* name;
    int signal;
    const char* oldDestination; // nullptr: none
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SessionEndInTmux : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        drives_ = std::make_unique<ProgramDrives>("session-end");
        fs::create_directories(backup());
        WriteFile(drives_->winIni(), "[windows]\n[Quorvel]\nMain Dir=D:\\\nAlt Dir=C:\\BACKUP\n"
                                     "Confirm File Replace=0\n");
        source_ = drives_->data() / "big.dat";
        WriteFile(source_, "");
        fs::resize_file(source_, uintmax_t(BigSize));
    }

    fs::path backup() const { return drives_->driveC() / "BACKUP"; }

    std::unique_ptr<ProgramDrives> drives_;
    fs::path source_;
};

TEST_P(SessionEndInTmux, DuringACopyTheFileIsAbandonedAndTheProgramEnds) {
    const Case& c = GetParam();
    if (c.oldDestination)
        WriteFile(backup() / "big.dat", c.oldDestination);
    std::optional<std::string> iniBefore = ReadHostFile(drives_->winIni());

    TmuxSession session(drives_->command(QUORVEL_BINARY), 80, 24);
    ASSERT_TRUE(session.waitFor("big.dat")) << session.capture();
    auto big = session.find("big.dat");
    ASSERT_TRUE(big);
    session.click(big->first, big->second);
    ASSERT_TRUE(session.waitFor("- Selected")) << session.capture();
    pid_t pid = pid_t(session.programPid());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(session.pane("#{alternate_on}"), "1");
    session.keys({"M-c"});

    // Held still part way through the file, so that the signal surely comes mid-copy.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long long at = -1;
    while ((at = ReadPosition(pid, source_.string())) <= 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    at = ReadPosition(pid, source_.string());
    ASSERT_GT(at, 0) << "the copy never began: " << session.capture();
    ASSERT_LT(at, (long long)BigSize) << "the copy was over before the program was stopped";
    ASSERT_EQ(::kill(pid, c.signal), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);

    std::optional<int> status = session.exitStatus(10000);
    ASSERT_TRUE(status) << "ended promptly: " << session.capture();
    EXPECT_EQ(*status, 0) << session.capture();
    if (c.oldDestination) {
        EXPECT_EQ(Entries(backup()), std::set<std::string>{"big.dat"}) << "nothing beside it";
        EXPECT_EQ(ReadHostFile(backup() / "big.dat"), c.oldDestination) << "the old file, whole";
    } else {
        EXPECT_TRUE(Entries(backup()).empty()) << "no partial copy, no work file";
    }
    EXPECT_EQ(ReadHostFile(drives_->winIni()), iniBefore) << "nothing written, as when idle";
    EXPECT_EQ(fs::file_size(source_), uintmax_t(BigSize));
    EXPECT_EQ(session.pane("#{alternate_on}"), "0") << "the normal screen is back";
    EXPECT_EQ(session.pane("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000")
        << "mouse reports are off";
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SessionEndInTmux,
                         ::testing::Values(Case{"sigterm", SIGTERM, nullptr},
                                           Case{"sighup", SIGHUP, "the old destination\n"},
                                           Case{"sigint", SIGINT, nullptr}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
