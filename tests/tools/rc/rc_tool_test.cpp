// The compiler's command: what the build sees of a good and of a bad script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the compiler's command through the shell, as a build does, and judges it by exit code,
// messages and files written. Each test gets a fresh directory, puts its scripts there with write,
// starts the command with run and fetches the output with read. As run changes into that directory
// first, files go by bare names and messages can be compared whole. Exit code 2 means a faulty
// command line, 1 a script or file that fails.
class RcTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("rc_tool_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tool starts.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream file(dir_ / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Runs the tool with `args` in the test's directory; its exit code, stderr in `errors`.
    int run(const std::string& args, std::string* errors = nullptr) {
        // The shell splits args, so values with spaces need their own quotes. Each run truncates
        // errors.txt, so no message carries over from an earlier one.
        std::string command =
            "cd '" + dir_.string() + "' && '" RC_TOOL "' " + args + " 2>errors.txt";
        int status = std::system(command.c_str());
        if (errors)
            *errors = read("errors.txt");
        // std::system returns a wait status, not the exit code; -1 matches no code expected here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

const std::string Standard = " -I '" PLATFORM_INCLUDE_DIR "' --include user.h ";

TEST_F(RcTool, GoodScript_WritesTheTableAndItsDependencies) {
    write("ids.h", "#define IDC_OK 1\n");
    write("good.rc", "#include \"ids.h\"\nBOX DIALOG 0, 0, 10, 10\nBEGIN\n"
                     "    DEFPUSHBUTTON \"OK\", IDC_OK, 1, 1, 8, 8\nEND\n");
    ASSERT_EQ(run("--module cli -o out.cpp --depfile out.d" + Standard + "good.rc"), 0);

    std::string cpp = read("out.cpp");
    EXPECT_NE(cpp.find("user::RegisterResourceTable(&Table)"), std::string::npos);
    // One dialog, no pictures and no icons, with the module name put in capitals.
    EXPECT_NE(cpp.find("{\"CLI\", Dialogs, 1, nullptr, 0, nullptr, 0}"), std::string::npos) << cpp;
    // 0x50010001 is WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x00010000 and
    // BS_DEFPUSHBUTTON 1.
    EXPECT_NE(cpp.find("{\"OK\", 1, \"BUTTON\", 0x50010001u, 1, 1, 8, 8}"), std::string::npos)
        << cpp;

    std::string deps = read("out.d");
    std::string root = fs::canonical(dir_).string();
    // Finding the text at position 0 means the rule starts with its target.
    EXPECT_EQ(deps.rfind(root + "/out.cpp:", 0), 0u) << deps;
    EXPECT_NE(deps.find(root + "/good.rc"), std::string::npos) << deps;
    EXPECT_NE(deps.find(root + "/ids.h"), std::string::npos) << deps;
    EXPECT_NE(deps.find("/user_controls.h"), std::string::npos) << deps;
}

TEST_F(RcTool, BadScript_FailsWithFileAndLineAndWritesNothing) {
    write("bad.rc", "BOX DIALOG 0, 0, 10, 10\nBEGIN\n    FOO 1, 2\nEND\n");
    std::string errors;
    EXPECT_EQ(run("--module cli -o out.cpp" + Standard + "bad.rc", &errors), 1);
    EXPECT_EQ(errors, "bad.rc:3: unknown statement FOO\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp.tmp"));
}

TEST_F(RcTool, CommandLine_Faults) {
    // This script is sound, so the failures below come from the arguments.
    write("good.rc", "BOX DIALOG 0, 0, 10, 10 BEGIN END\n");
    struct Case {
        const char* args;
        int code;
        const char* message;
    } cases[] = {
        {"-o out.cpp good.rc", 2, "--module is missing"},
        {"--module 'a b' -o out.cpp good.rc", 2, "module name a b is not"},
        {"--module x good.rc", 2, "-o is missing"},
        {"--module x -o out.cpp", 2, "no script to compile"},
        {"--module x -o out.cpp --bogus good.rc", 2, "unknown option --bogus"},
        {"--module x -o out.cpp missing.rc", 1, "cannot read missing.rc"},
        {"--module x -o out.cpp --include nowhere.h good.rc", 1,
         "cannot find include file nowhere.h"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.args, &errors), c.code) << c.args;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.args << ": " << errors;
    }
}

} // namespace
