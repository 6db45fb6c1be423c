// The terminal screen in a real terminal: a small program that shows the events it gets, run
// in tmux, with keys and mouse reports sent as a terminal sends them, a resize, the signals of
// a session's end, the hourglass and a suspension; and on a pseudo-terminal of the test's own,
// whose bytes the test reads, job control and every way out of the process.
#include "pty_session.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using e2e::TmuxSession;

class TerminalScreenInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        // The program's terminal speaks UTF-8 whatever the test's own locale.
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }

    std::unique_ptr<TmuxSession> start(int width = 80, int height = 24) {
        auto session =
            std::make_unique<TmuxSession>(std::vector<std::string>{SCREEN_ECHO}, width, height);
        EXPECT_TRUE(session->waitFor("events 0")) << session->capture();
        return session;
    }

    // The n-th event has come, and it is described as `expected`.
    static void ExpectEvent(const TmuxSession& session, int n, const std::string& expected) {
        ASSERT_TRUE(session.waitFor("events " + std::to_string(n) + " ")) << session.capture();
        std::string shown = session.capture();
        EXPECT_NE(shown.find(expected), std::string::npos)
            << "expected \"" << expected << "\" in:\n"
            << shown;
    }
};

TEST(TerminalScreen, WithoutATerminalThereIsNoScreen) {
    e2e::RunResult run = e2e::Run({SCREEN_ECHO});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("no terminal: standard input is not a terminal"), std::string::npos)
        << run.output;
}

// What xterm-256color sends for each; the screen sends mouse reports on and off itself.
constexpr char MouseOn[] = "\033[?1000h";
constexpr char MouseOff[] = "\033[?1000l";
constexpr char AlternateScreen[] = "\033[?1049h";
constexpr char NormalScreen[] = "\033[?1049l";

bool LineEditing(const termios& modes) {
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

class TerminalScreenOnAPty : public ::testing::Test {
  protected:
    std::unique_ptr<PtySession> start() {
        auto session = std::make_unique<PtySession>(
            std::vector<std::string>{SCREEN_ECHO},
            std::vector<std::string>{"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
        EXPECT_TRUE(session->started());
        EXPECT_TRUE(session->waitFor("events 0")) << session->output();
        EXPECT_TRUE(session->waitFor(MouseOn)) << session->output();
        EXPECT_FALSE(LineEditing(session->modes())) << "the screen reads keys one by one";
        return session;
    }
};

TEST_F(TerminalScreenOnAPty, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
    auto session = start();
    // Sent at once and while a picture goes out: neither may be lost.
    for (bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "while drawing" : "while waiting");
        if (drawing)
            session->type("x");
        size_t mark = session->output().size();
        ASSERT_EQ(::kill(session->pid(), SIGTSTP), 0);
        size_t off = 0;
        size_t normal = 0;
        ASSERT_TRUE(session->waitFor(MouseOff, mark, 10000, &off))
            << session->output().substr(mark);
        ASSERT_TRUE(session->waitFor(NormalScreen, mark, 10000, &normal))
            << session->output().substr(mark);
        EXPECT_LT(off, normal) << "mouse reports end while the picture is still up";
        ASSERT_TRUE(session->waitStopped(true)) << "the program is stopped, as a job is";
        EXPECT_TRUE(LineEditing(session->modes())) << "the shell's modes are back";

        mark = session->output().size();
        ASSERT_EQ(::kill(session->pid(), SIGCONT), 0);
        size_t alternate = 0;
        ASSERT_TRUE(session->waitFor(AlternateScreen, mark, 10000, &alternate))
            << session->output().substr(mark);
        ASSERT_TRUE(session->waitFor("Echo", alternate))
            << "drawn afresh: " << session->output().substr(mark);
        ASSERT_TRUE(session->waitFor(MouseOn, mark)) << session->output().substr(mark);
        EXPECT_FALSE(LineEditing(session->modes()));
    }

    // And it goes on as before.
    size_t mark = session->output().size();
    session->type("a");
    EXPECT_TRUE(session->waitFor("key vk=0x41 ch=0x61", mark)) << session->output().substr(mark);
    session->type("q");
    std::optional<int> status = session->waitStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(TerminalScreenOnAPty, SigintEndsTheSessionAsSigtermDoes) {
    auto session = start();
    ASSERT_EQ(::kill(session->pid(), SIGINT), 0);
    EXPECT_TRUE(session->waitFor("end session")) << session->output();
    session->type("q");
    std::optional<int> status = session->waitStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Where the build's sanitizer reports a fault itself, it ends the process with its own status.
#ifdef __SANITIZE_ADDRESS__
constexpr bool SanitizerReportsFaults = true;
#else
constexpr bool SanitizerReportsFaults = false;
#endif

TEST_F(TerminalScreenOnAPty, EveryWayOutGivesTheTerminalBackFirst) {
    struct Case {
        const char* what;
        std::function<void(PtySession&)> end;
        int signal;            // the signal the process ends by; 0: it exits with 0
        bool sanitizerReports; // a sanitizer's own handler ends it instead
    };
    auto send = [](int signal) { return [signal](PtySession& s) { ::kill(s.pid(), signal); }; };
    auto key = [](const char* text) { return [text](PtySession& s) { s.type(text); }; };
    const Case cases[] = {
        {"SIGSEGV sent", send(SIGSEGV), SIGSEGV, true},
        {"SIGABRT sent", send(SIGABRT), SIGABRT, false},
        {"SIGBUS sent", send(SIGBUS), SIGBUS, true},
        {"SIGFPE sent", send(SIGFPE), SIGFPE, true},
        {"SIGILL sent", send(SIGILL), SIGILL, false},
        {"SIGQUIT sent", send(SIGQUIT), SIGQUIT, false},
        {"a fault of memory", key("f"), SIGSEGV, true},
        {"an exception nothing catches", key("t"), SIGABRT, false},
        {"the program's own end", key("q"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = start();
        size_t mark = session->output().size();
        c.end(*session);
        std::optional<int> status = session->waitStatus();
        ASSERT_TRUE(status);
        std::string after = session->output().substr(mark);
        size_t off = after.find(MouseOff);
        size_t normal = after.find(NormalScreen);
        EXPECT_NE(off, std::string::npos) << after;
        EXPECT_NE(normal, std::string::npos) << after;
        EXPECT_TRUE(LineEditing(session->modes())) << "the shell's modes are back";
        if (c.signal == 0) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        } else if (SanitizerReportsFaults && c.sanitizerReports) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
                << "the end it was going to: " << *status;
        }
        if (std::string_view(c.what) == "an exception nothing catches") {
            size_t told = after.find("terminate called after throwing");
            EXPECT_NE(told, std::string::npos) << after;
            EXPECT_GT(told, normal) << "the report is on the normal screen";
        }
    }
}

TEST_F(TerminalScreenInTmux, KeysReachTheProgram) {
    auto session = start();
    struct Case {
        std::vector<std::string> keys;
        const char* expected;
    };
    // tmux sends each key as its terminal type says; the picture lists what the screen decoded.
    const Case cases[] = {
        {{"a"}, "key vk=0x41 ch=0x61"},
        {{"A"}, "key vk=0x41 ch=0x41 Shift"},
        {{"F1"}, "key vk=0x70 ch=0x00"},
        {{"F5"}, "key vk=0x74 ch=0x00"},
        {{"F10"}, "key vk=0x79 ch=0x00"},
        {{"M-c"}, "key vk=0x43 ch=0x63 Alt"},
        {{"Escape"}, "key vk=0x1b ch=0x1b"},
        {{"BTab"}, "key vk=0x09 ch=0x09 Shift"},
        {{"C-Space"}, "key vk=0x20 ch=0x20 Ctrl"},
        {{"C-d"}, "key vk=0x44 ch=0x04 Ctrl"},
        {{"Up"}, "key vk=0x26 ch=0x00"},
        {{"PPage"}, "key vk=0x21 ch=0x00"},
        {{"End"}, "key vk=0x23 ch=0x00"},
        {{"DC"}, "key vk=0x2e ch=0x00"},
        {{"IC"}, "key vk=0x2d ch=0x00"},
        {{"Enter"}, "key vk=0x0d ch=0x0d"},
        {{"BSpace"}, "key vk=0x08 ch=0x08"},
        {{"Tab"}, "key vk=0x09 ch=0x09"},
        {{"é"}, "key vk=0x00 ch=0xe9"},
    };
    int n = 0;
    for (const Case& c : cases) {
        session->keys(c.keys);
        ExpectEvent(*session, ++n, c.expected);
    }
}

TEST_F(TerminalScreenInTmux, MouseReportsReachTheProgram) {
    auto session = start();
    struct Case {
        const char* report;
        const char* expected;
    };
    const Case cases[] = {
        {"\x1b[<0;10;5M", "mouse press left at 9,4"},
        {"\x1b[<0;10;5m", "mouse release left at 9,4"},
        {"\x1b[<2;3;4M", "mouse press right at 2,3"},
        {"\x1b[<32;12;5M", "mouse move left at 11,4"},
        {"\x1b[<65;1;1M", "mouse wheeldown none at 0,0"},
        {"\x1b[<4;80;24M", "mouse press left at 79,23 Shift"},
    };
    int n = 0;
    for (const Case& c : cases) {
        session->bytes(c.report);
        ExpectEvent(*session, ++n, c.expected);
    }
}

TEST_F(TerminalScreenInTmux, TheFramedPictureIsDrawnInColour) {
    auto session = start();
    std::vector<std::string> lines = session->lines();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_NE(lines[0].find("Echo"), std::string::npos);
    EXPECT_EQ(
        lines[23], "└" + [] {
            std::string line;
            for (int i = 0; i < 78; ++i)
                line += "─";
            return line;
        }() + "┘");
    // The caption's blue background reached the terminal.
    std::string coloured = session->capture(true);
    std::string caption = coloured.substr(0, coloured.find('\n'));
    EXPECT_NE(caption.find("44m"), std::string::npos) << caption;
}

TEST_F(TerminalScreenInTmux, AResizeRedrawsAtTheNewSizeAndTinyTerminalsClip) {
    auto session = start();
    session->resize(60, 20);
    ExpectEvent(*session, 1, "resize 60x20");
    std::vector<std::string> lines = session->lines();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NE(lines[1].find("size 60x20"), std::string::npos);
    EXPECT_EQ(lines[19].rfind("┘"), lines[19].size() - std::string("┘").size()) << lines[19];

    // Too small for the text: it is cut, and the program goes on.
    session->resize(12, 4);
    ExpectEvent(*session, 2, "resize 1");
    session->keys({"x"});
    ASSERT_TRUE(session->waitFor("events 3")) << session->capture();
    EXPECT_FALSE(session->exitStatus(0)) << "the program goes on";
    session->resize(80, 24);
    ExpectEvent(*session, 4, "resize 80x24");
}

TEST_F(TerminalScreenInTmux, EndOfSessionHourglassSuspensionAndExit) {
    auto session = start();
    pid_t pid = pid_t(session->programPid());
    ASSERT_GT(pid, 0);

    // The signal becomes an event; the program decides, and this one goes on: it answers the
    // next key, which a program that ended after the event could not.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ExpectEvent(*session, 1, "end session");

    session->keys({"b"});
    ASSERT_TRUE(session->waitUntil([](const std::string& shown) {
        return shown.substr(0, shown.find('\n')).ends_with("*");
    })) << "the program goes on\n"
        << session->capture();
    EXPECT_FALSE(session->exitStatus(0));
    session->keys({"b"});
    ASSERT_TRUE(session->waitUntil([](const std::string& shown) {
        std::string top = shown.substr(0, shown.find('\n'));
        return !top.ends_with("*") && shown.find("events 3") != std::string::npos;
    })) << session->capture();

    // Another program has the terminal: the normal screen, and lines edited and echoed by the
    // terminal. Then the picture is back whole.
    session->keys({"s"});
    ASSERT_TRUE(session->waitFor("the other program asks:")) << session->capture();
    EXPECT_EQ(session->capture().find("Echo"), std::string::npos) << "the picture is put away";
    session->keys({"h", "i", "x", "BSpace", "Enter"});
    ASSERT_TRUE(session->waitFor("the other program read: hi")) << session->capture();
    EXPECT_NE(session->capture().find("asks: hi\n"), std::string::npos)
        << "typed keys echoed, Backspace erased, as a shell's terminal does";
    session->keys({"Enter"});
    ExpectEvent(*session, 4, "key vk=0x53 ch=0x73");
    EXPECT_NE(session->lines().at(0).find("Echo"), std::string::npos);
    session->keys({"a"});
    ExpectEvent(*session, 5, "key vk=0x41 ch=0x61");

    session->keys({"q"});
    EXPECT_EQ(session->exitStatus(), 0);
}

} // namespace
