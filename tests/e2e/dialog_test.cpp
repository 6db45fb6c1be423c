// A dialog of the tests' own, built on the platform and started as the file manager is, in a
// real terminal: typed keys reach its edit field, a mouse click and a mnemonic press its button,
// the screen shows what happened, and Esc ends it.
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using e2e::TmuxSession;

class DialogInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed";
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // The platform's drives and Windows directory of this run, not the user's.
        char pattern[] = "/tmp/quorvel-e2e-home-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        ::setenv("QUORVEL_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        if (!home_.empty())
            std::filesystem::remove_all(home_);
    }

    std::string home_;
};

TEST_F(DialogInTmux, AKeyAndAClickReachTheDialogAndTheScreenShowsThem) {
    TmuxSession session({DIALOG_ECHO}, 80, 24);
    ASSERT_TRUE(session.waitFor("Dialog Echo")) << session.capture();

    // The focus is on the edit field, the first tab stop.
    session.keys({"h", "e", "l", "l", "o"});
    ASSERT_TRUE(session.waitFor("hello")) << session.capture();

    auto button = session.find("Press");
    ASSERT_TRUE(button) << session.capture();
    session.click(button->first + 1, button->second);
    ASSERT_TRUE(session.waitFor("pressed 1: hello")) << session.capture();

    // Back in the field, a mnemonic presses the button too.
    session.keys({"M-p"});
    ASSERT_TRUE(session.waitFor("pressed 2: hello")) << session.capture();

    session.keys({"Escape"});
    EXPECT_EQ(session.exitStatus(), 0) << "Esc is Cancel, and the program's 0\n"
                                       << session.capture();
}

} // namespace
