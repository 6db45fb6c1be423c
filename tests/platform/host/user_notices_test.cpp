// Notices for the user: each told once, in order, on standard error, and at exit only after
// what was set up later (the screen) has been given back.
#include "host/user_notices.h"
#include "platformhooks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child process writes on standard error while it runs `work` and exits.
template <class Work> std::string StandardErrorOf(Work work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        work();
        std::exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return text;
}

// Stands for the screen: set up after the notes' exit handler, given back at exit.
struct Screen {
    ~Screen() { std::fputs("screen given back\n", stderr); }
};

} // namespace

TEST(UserNotices, EachIsToldOnceInTheOrderItWasFirstNoted) {
    PlatformReset();
    std::string told = StandardErrorOf([] {
        host::NoteForUser("first thing");
        host::NoteForUser("second thing");
        host::NoteForUser("first thing");
        host::TellNotesToUser();
        host::NoteForUser("first thing");
        host::TellNotesToUser();
    });
    std::string program = program_invocation_short_name;
    EXPECT_EQ(told, program + ": first thing\n" + program + ": second thing\n");
}

TEST(UserNotices, AtExitTheyComeAfterTheScreenIsGivenBack) {
    PlatformReset();
    std::string told = StandardErrorOf([] {
        host::TellNotesToUserAtExit();
        static Screen screen;
        host::NoteForUser("WIN.INI was not used");
    });
    EXPECT_EQ(told, "screen given back\n" + std::string(program_invocation_short_name) +
                        ": WIN.INI was not used\n");
}

TEST(UserNotices, NotesWaitUntilTheyAreToldAndAResetForgetsThem) {
    PlatformReset();
    host::NoteForUser("one");
    EXPECT_EQ(host::NotesForUser(), std::vector<std::string>{"one"});
    PlatformReset();
    EXPECT_TRUE(host::NotesForUser().empty());
}
