// WinExec on real children over temporary drives: where programs are found, what they are given,
// where they run, the result codes, and the detached start.
#include "child_record.h"
#include "fat_images.h"
#include "mapped_images.h"
#include "host_file.h"
#include "kernel.h"
#include "kernel/program_start.h"
#include "kernel/windows_scripts.h"
#include "msdos.h"
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "temp_drives.h"
#include "user_windows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A path without a slash comes back whole: rfind gives npos, and npos + 1 wraps round to 0.
// "/tmp/bin/vi" gives "vi".
std::string Basename(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Uses lstat, not stat, so a symbolic link that points nowhere still counts as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Temporary drives with the recording child in some places, and a log for it to write.
class WinExecTest : public ::testing::Test {
  protected:
    // Everything goes through this process's environment, which the child reads with getenv. The
    // test's own bin directory stands first on PATH, so a program put there hides one of the same
    // name in /usr/bin or /bin.
    void SetUp() override {
        log_ = drives_.home() + "/child.log";
        setenv("QUORVEL_CHILD_LOG", log_.c_str(), 1);
        // Copied into a string before setenv changes PATH, since the pointer from getenv need not
        // survive that. An unset PATH is kept as an empty one.
        savedPath_ = getenv("PATH") ? getenv("PATH") : "";
        hostBin_ = drives_.home() + "/bin";
        mkdir(hostBin_.c_str(), 0755);
        setenv("PATH", (hostBin_ + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        // Cleared whether or not the test set them. A QUORVEL_CHILD_HOLD left behind, for one,
        // would keep the next test's child alive for good, and a normal start waits for its child.
        for (const char* name :
             {"QUORVEL_CHILD_LOG", "QUORVEL_CHILD_DELAY_MS", "QUORVEL_CHILD_INTERRUPT",
              "QUORVEL_CHILD_HOLD", "VISUAL", "EDITOR"})
            unsetenv(name);
    }

    // The recording child as a file of drive `drive` (a path below its root).
    void Install(char drive, const std::string& relative, mode_t mode = 0755) {
        // The file is first made through the drive helper, then the child's binary replaces its
        // empty content with the wanted mode. PlatformReset comes after both. Tests that add drive
        // files with drives_.write call it too before they start anything.
        drives_.write(drive, relative, "");
        CopyHostFile(RECORD_CHILD, drives_.host(drive, relative), mode);
        PlatformReset();
    }
    // The file goes into hostBin_, outside both drives, so only a search of PATH can find it.
    void InstallOnHostPath(const std::string& name) {
        CopyHostFile(RECORD_CHILD, hostBin_ + "/" + name, 0755);
    }
    // Runs the command line; the record the child left, empty when it left none.
    ChildRecord Run(const char* commandLine, UINT* result, UINT show = SW_SHOWNORMAL) {
        // The old log must go first. Otherwise a start that fails would seem to have left the
        // record of the run before it.
        unlink(log_.c_str());
        *result = WinExec(commandLine, show);
        // Read at once, without polling, which suits normal starts because WinExec returns after
        // the child has ended. A detached start needs AwaitChildRecord instead.
        return ReadChildRecord(log_);
    }

    // Owns the directories that log_ and hostBin_ point into.
    TempDrives drives_;
    std::string log_;
    std::string hostBin_;
    std::string savedPath_;
};

// Every program installed here is a copy of the same recorder, so only the argv0 it writes down
// tells which copy ran. RECORD.EXE lies both in the root of C and in WINDOWS: "record" must run
// the first, while the full path C:\WINDOWS\RECORD must run the second.
TEST_F(WinExecTest, FindsProgramsWhereTheSystemLooks) {
    Install('c', "RECORD.EXE");
    Install('c', "WINDOWS/WINPROG.EXE");
    Install('c', "WINDOWS/RECORD.EXE");
    Install('c', "HOSTNAME");
    Install('d', "TOOLS/TOOL.COM");
    Install('d', "TOOLS/PLAIN");
    drives_.write('c', "NOTES", "plain text, not a program\n");
    Install('c', "WINDOWS/NOTES.EXE");
    InstallOnHostPath("hostprog");
    InstallOnHostPath("vi");
    struct Case {
        const char* commandLine;
        std::string ran; // the host file that ran
    } cases[] = {
        {"RECORD.EXE", drives_.host('c', "RECORD.EXE")},
        {"record", drives_.host('c', "RECORD.EXE")}, // current directory before Windows
        {"  Record.Exe  ", drives_.host('c', "RECORD.EXE")},
        {"WINPROG", drives_.host('c', "WINDOWS/WINPROG.EXE")},
        {"C:\\WINDOWS\\RECORD", drives_.host('c', "WINDOWS/RECORD.EXE")},
        {"D:\\TOOLS\\TOOL", drives_.host('d', "TOOLS/TOOL.COM")},
        {"d:\\tools\\tool.com", drives_.host('d', "TOOLS/TOOL.COM")},
        {"D:\\TOOLS\\PLAIN", drives_.host('d', "TOOLS/PLAIN")}, // a host program's bare name
        {"HOSTNAME", drives_.host('c', "HOSTNAME")},
        {"NOTES", drives_.host('c', "WINDOWS/NOTES.EXE")}, // a data file hides no program
        {"hostprog", hostBin_ + "/hostprog"},
        {"HOSTPROG", hostBin_ + "/hostprog"},
        {"VI.EXE", hostBin_ + "/vi"},
    };
    // WinExec's results above 32 mean success, and those up to 32 are error codes.
    for (const Case& c : cases) {
        UINT result = 0;
        ChildRecord record = Run(c.commandLine, &result);
        EXPECT_GT(result, 32u) << c.commandLine;
        EXPECT_EQ(record.facts["argv0"], c.ran) << c.commandLine;
    }
}

// Three codes are told apart: 2 when the file is not found, 3 when the path to it is not, 11 when
// the file is there but cannot run. So C:\TOOLS\MISSING.EXE gives 2, since TOOLS exists, and
// C:\NOSUCH\RECORD.EXE gives 3. A path that goes on below a file, as in RECORD.EXE\X.EXE, gives 3
// as well.
TEST_F(WinExecTest, ResultCodesForWhatCannotStart) {
    Install('c', "TOOLS/RECORD.EXE");
    drives_.write('c', "DATA.EXE", "no execute bit\n");
    // The length is given because the bytes contain zeros: without it the string would end after
    // the first three.
    drives_.write('c', "DOSPROG.EXE", std::string("MZ\x90\0\x03\0\0\0", 8));
    // With the execute bit set, a refusal can only come from what the file contains. The same
    // holds for the two batch files below.
    chmod(drives_.host('c', "DOSPROG.EXE").c_str(), 0755);
    drives_.write('c', "BATCH.BAT", "@echo off\r\ndir\r\n");
    chmod(drives_.host('c', "BATCH.BAT").c_str(), 0755);
    drives_.write('c', "README.TXT", "words\n");
    // For a missing interpreter the host's exec reports "no such file", just as for a missing
    // program. The expected code is still 11, not 2, because the batch file itself was found.
    drives_.write('c', "BROKEN.BAT", "#!/nonexistent/interpreter\n");
    chmod(drives_.host('c', "BROKEN.BAT").c_str(), 0755);
    // A directory with a program's name counts as no file at all, so the result is 2.
    mkdir(drives_.host('c', "FOLDER.EXE").c_str(), 0755);
    PlatformReset();
    struct Case {
        const char* commandLine;
        UINT expected;
    } cases[] = {
        {"", 2},
        {"    ", 2},
        {"MISSING", 2},
        {"MISSING.EXE ARG", 2},
        {"C:\\TOOLS\\MISSING.EXE", 2},
        {"FOLDER.EXE", 2},
        {"$(touch y)", 2},
        {"C:\\NOSUCH\\RECORD.EXE", 3},
        {"C:\\TOOLS\\RECORD.EXE\\X.EXE", 3},
        {"Q:\\RECORD.EXE", 3},
        {"DATA.EXE", 11},
        {"DOSPROG.EXE", 11},
        {"BATCH.BAT", 11},
        {"README.TXT", 11},
        {"BROKEN.BAT", 11},
    };
    for (const Case& c : cases) {
        UINT result = 0;
        ChildRecord record = Run(c.commandLine, &result);
        EXPECT_EQ(result, c.expected) << '"' << c.commandLine << '"';
        // A code alone would not show that nothing ran. An empty record does, since Run removed
        // the old log.
        EXPECT_TRUE(record.facts.empty()) << c.commandLine;
    }
    // A shell given "$(touch y)" would have made this file.
    EXPECT_FALSE(Exists(drives_.host('c', "y")));
}

// The script writes its first argument into the file its second one names, so the marker shows
// both that the interpreter line was followed and that the arguments arrived in order. The marker
// can be read straight after WinExec because a normal start waits for the script's end.
TEST_F(WinExecTest, AScriptWithAnInterpreterLineRunsAsItself) {
    std::string marker = drives_.home() + "/marker";
    drives_.write('c', "MAKE.BAT", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    chmod(drives_.host('c', "MAKE.BAT").c_str(), 0755);
    PlatformReset();
    std::string commandLine = "MAKE.BAT made " + marker;
    EXPECT_GT(WinExec(commandLine.c_str(), SW_SHOWNORMAL), 32u);
    EXPECT_EQ(ReadHostFile(marker), "made\n");
}

// One long command line holds every kind of word, and the child's arguments are compared one by
// one. Words are split at blanks only: quotes stay part of their word, and shell characters such
// as ; $ ` and * arrive as typed.
TEST_F(WinExecTest, WordsThatNameFilesBecomeHostPathsAndNothingIsInterpreted) {
    Install('c', "RECORD.EXE");
    drives_.write('c', "readme.txt", "x");
    drives_.write('c', "Long Name.text", "x");
    drives_.write('c', "SUB/inner.doc", "x");
    // The victim of the "rm -rf x" in the command line: had a shell read the line, this file would
    // be gone.
    drives_.write('c', "x", "must survive");
    drives_.write('d', "notes/today.txt", "x");
    PlatformReset();
    // This sets drive D's own directory and leaves C the default drive. RECORD.EXE is therefore
    // still found on C, while D:TODAY.TXT means notes/today.txt on D.
    ASSERT_EQ(DosChangeDirectory("D:\\NOTES"), 0);
    UINT result = 0;
    // The long name's alias, as the program's lists show it.
    DosFindRecord found;
    // DosFindFirst leaves its result in the transfer area, so the area must be set before the
    // search.
    DosSetTransferArea(&found);
    // The pattern matches "Long Name.text" through its alias, whose extension is cut to three
    // letters.
    ASSERT_EQ(DosFindFirst("C:\\*.TEX", 0), 0);
    std::string alias = found.name;

    std::string commandLine = "RECORD.EXE README.TXT " + alias +
                              " sub SUB\\INNER.DOC /P ;rm -rf x $(touch y) `touch z` *.TXT "
                              "C:\\NEW.TXT C:\\NODIR\\NEW.TXT D:TODAY.TXT D: \"quoted\" caf\xE9";
    ChildRecord record = Run(commandLine.c_str(), &result);
    ASSERT_GT(result, 32u);
    // In the order of the words, without the program's own name. Paths carry the host's spelling,
    // so "sub" becomes SUB and README.TXT becomes readme.txt. C:\NODIR\NEW.TXT stays as typed,
    // because its directory does not exist.
    std::vector<std::string> expected = {
        drives_.host('c', "readme.txt"),
        drives_.host('c', "Long Name.text"),
        drives_.host('c', "SUB"),
        drives_.host('c', "SUB/inner.doc"),
        "/P",
        ";rm",
        "-rf",
        drives_.host('c', "x"), // names an existing file
        "$(touch",
        "y)",
        "`touch",
        "z`",
        "*.TXT",
        drives_.host('c', "NEW.TXT"), // a new name in an existing directory
        "C:\\NODIR\\NEW.TXT",
        drives_.host('d', "notes/today.txt"), // drive D's own current directory
        drives_.host('d', "notes"),
        "\"quoted\"",
        "caf\xC3\xA9", // the ANSI word in the host's UTF-8
    };
    EXPECT_EQ(record.args, expected);
    EXPECT_EQ(ReadHostFile(drives_.host('c', "x")), "must survive");
    // The names that the two touch commands would create, with and without the closing character
    // that sticks to the word.
    for (const char* made : {"y", "y)", "z", "z`"})
        EXPECT_FALSE(Exists(drives_.host('c', made)) || Exists(drives_.host('d', made))) << made;
}

// A drive that is a disk image has no host paths: nothing on it is handed to a child or run
// from it, and no other file of the host's stands in for it.
TEST_F(WinExecTest, FilesOnADiskImageAreNeverHandedOverOrRun) {
    // Without the image tools the test is skipped, with the reason they gave, and does not fail.
    std::string missing;
    if (!fat_images::ToolsAvailable(&missing))
        GTEST_SKIP() << missing;
    // The image tools live in the superuser's directories.
    setenv("PATH", (hostBin_ + ":/usr/bin:/bin:/usr/sbin:/sbin").c_str(), 1);
    Install('c', "RECORD.EXE");
    // A decoy: if the search went past NOTE.EXE on the image, this program would run and leave a
    // record.
    InstallOnHostPath("note");
    std::string image = fat_images::MapFloppy(drives_, 'A');
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(fat_images::PutOnImage(drives_, image, "::NOTE.TXT", "on the image"));
    ASSERT_TRUE(fat_images::PutOnImage(drives_, image, "::NOTE.EXE", "MZ"));
    struct Case {
        const char* commandLine;
        const char* currentDirectory;
        UINT result;
    };
    // An argument on the image gives 2, whether the file exists there or would be new. In the
    // fourth case the program lies on C, but the current directory is on the image, and the result
    // is 3. A program on the image gives 11.
    for (const Case& c : {Case{"RECORD.EXE A:\\NOTE.TXT", "C:\\", 2},
                          Case{"RECORD.EXE A:\\NEW.TXT", "C:\\", 2},
                          Case{"RECORD.EXE A:NOTE.TXT", "C:\\", 2},
                          Case{"C:\\RECORD.EXE NOTE.TXT", "A:\\", 3},
                          Case{"A:\\NOTE.EXE", "C:\\", 11},
                          // Found on the image before the host's PATH, where a "note" waits.
                          Case{"NOTE", "A:\\", 11}}) {
        SCOPED_TRACE(std::string(c.commandLine) + " in " + c.currentDirectory);
        ASSERT_EQ(DosChangeDirectory(c.currentDirectory), 0);
        // Changing a drive's directory does not select the drive, so that is done separately.
        // Drives count from 0 for A, which makes C 'C' - 'A' = 2.
        DosSetDefaultDrive(BYTE(c.currentDirectory[0] - 'A'));
        UINT result = 0;
        ChildRecord record = Run(c.commandLine, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(record.ran) << "no child ran";
    }
    // Back to C, since the last case may have left A as the default drive and the next command
    // names RECORD.EXE without a path.
    DosSetDefaultDrive(2);
    // Names of the host's own drives beside it go over as ever.
    UINT result = 0;
    ChildRecord record = Run("RECORD.EXE C:\\RECORD.EXE", &result);
    EXPECT_GT(result, 32u);
    EXPECT_EQ(record.args, std::vector<std::string>{drives_.host('c', "RECORD.EXE")});
    std::string report;
    EXPECT_TRUE(fat_images::CleanOnceLetGo(image, &report)) << report;
}

// The program is named by its full path, so it is found alike from each directory and only the
// child's cwd varies. The directories are asked for in capitals, but the child must see the host's
// spelling, such as work/deeper.
TEST_F(WinExecTest, TheChildStartsInTheCurrentDirectory) {
    Install('d', "TOOLS/RECORD.EXE");
    drives_.write('c', "work/deeper/file", "x");
    PlatformReset();
    struct Case {
        const char* directory;
        std::string expected;
    } cases[] = {
        {"C:\\WORK\\DEEPER", drives_.host('c', "work/deeper")},
        {"C:\\", drives_.root('c')},
        {"D:\\TOOLS", drives_.host('d', "TOOLS")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DosChangeDirectory(c.directory), 0);
        DosSetDefaultDrive(BYTE(c.directory[0] - 'A'));
        UINT result = 0;
        ChildRecord record = Run("D:\\TOOLS\\RECORD.EXE", &result);
        EXPECT_GT(result, 32u) << c.directory;
        EXPECT_EQ(record.facts["cwd"], c.expected) << c.directory;
    }
}

// The child sleeps 200 ms, interrupts its parent, and only then writes its log. A WinExec that did
// not wait would find no log yet, and a parent that did not hold off SIGINT would die before the
// checks.
TEST_F(WinExecTest, ANormalStartWaitsForTheProgramWhichAloneGetsInterrupts) {
    Install('c', "RECORD.EXE");
    setenv("QUORVEL_CHILD_DELAY_MS", "200", 1);
    setenv("QUORVEL_CHILD_INTERRUPT", "1", 1);
    struct sigaction before;
    // With a null new action sigaction only reads the present one. It is compared below, since
    // WinExec must leave the handling of SIGINT as it found it.
    sigaction(SIGINT, nullptr, &before);
    UINT result = 0;
    ChildRecord record = Run("RECORD", &result); // an interrupt for this process would end the test
    EXPECT_GT(result, 32u);
    EXPECT_FALSE(record.facts.empty()) << "WinExec returned before the program had ended";
    // A normal start stays in this process's session, unlike the detached one tested further down.
    EXPECT_EQ(record.facts["sid"], std::to_string(getsid(0)));
    struct sigaction after;
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // With no children at all waitpid returns -1. It would return 0 for one still running and a
    // process id for one that had ended unreaped.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left to reap";
}

// The screen is given up only for a normal start, and only once there is a file to try.
// MISSING.EXE fails before that, with no handover. TEXT.EXE can be executed but has no format the
// host knows, so it fails after the handover and the screen must still be taken back.
TEST_F(WinExecTest, ANormalStartHandsTheTerminalOverAndTakesItBack) {
    Install('c', "RECORD.EXE");
    drives_.write('c', "TEXT.EXE", "no interpreter line\n");
    chmod(drives_.host('c', "TEXT.EXE").c_str(), 0755);
    PlatformReset();
    screen::MemoryScreen terminal;
    screen::SetActiveScreen(&terminal);
    struct Case {
        const char* commandLine;
        int16_t show;
        bool started;
        int handovers; // suspends, each matched by a resume
    } cases[] = {
        {"RECORD.EXE", SW_SHOWNORMAL, true, 1}, {"RECORD.EXE", SW_SHOW, true, 1},
        {"RECORD.EXE", SW_MINIMIZE, true, 0},   {"MISSING.EXE", SW_SHOWNORMAL, false, 0},
        {"TEXT.EXE", SW_SHOWNORMAL, false, 1},
    };
    for (const Case& c : cases) {
        // The counts run on over all cases, so each case compares the difference.
        int suspends = terminal.suspends(), resumes = terminal.resumes();
        EXPECT_EQ(WinExec(c.commandLine, UINT(c.show)) > 32, c.started) << c.commandLine;
        EXPECT_EQ(terminal.suspends() - suspends, c.handovers) << c.commandLine;
        EXPECT_EQ(terminal.resumes() - resumes, c.handovers) << c.commandLine;
    }
    // The screen is a local of this test and must not stay the active one after it is gone.
    screen::SetActiveScreen(nullptr);
}

// The child never ends by itself here, so a WinExec that waited would hang the test.
TEST_F(WinExecTest, AMinimizedStartRunsDetachedWithoutWaiting) {
    Install('c', "RECORD.EXE");
    setenv("QUORVEL_CHILD_HOLD", "1", 1);
    for (int16_t show : {SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE}) {
        // Run is not used, since it reads the log at once. The old log still has to go, or
        // AwaitChildRecord would take the last round's record for this one.
        unlink(log_.c_str());
        UINT result = WinExec("RECORD.EXE", UINT(show));
        ASSERT_GT(result, 32u) << show;
        // The child holds on until killed: WinExec did not wait for it. Its record comes soon.
        ChildRecord record = AwaitChildRecord(log_);
        ASSERT_FALSE(record.facts.empty()) << show;
        // The process id comes from the child's own record; the assertion before it keeps stol
        // from an empty string.
        pid_t pid = pid_t(std::stol(record.facts["pid"]));
        // Signal 0 is not delivered: it only asks whether the process exists.
        EXPECT_EQ(kill(pid, 0), 0) << "the program has already ended";
        EXPECT_NE(record.facts["sid"], std::to_string(getsid(0))) << "in this process's session";
        EXPECT_EQ(record.facts["stdin"], "/dev/null");
        // The program is still running, so a direct child would give 0 here. The -1 shows that it
        // is not a child of this process.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left to reap";
        // The holding child would otherwise outlive the test.
        kill(pid, SIGKILL);
    }
}

// Even without waiting for the program, the start must report what went wrong. DATA.EXE lacks the
// execute bit, while TEXT.EXE has it and fails only when the host tries to run it. Neither may
// leave a child to reap.
TEST_F(WinExecTest, ADetachedStartThatFailsSaysWhy) {
    drives_.write('c', "DATA.EXE", "no execute bit\n");
    drives_.write('c', "TEXT.EXE", "no interpreter line\n");
    chmod(drives_.host('c', "TEXT.EXE").c_str(), 0755);
    PlatformReset();
    EXPECT_EQ(WinExec("DATA.EXE", SW_MINIMIZE), 11u);
    EXPECT_EQ(WinExec("TEXT.EXE", SW_MINIMIZE), 11u);
    EXPECT_EQ(WinExec("NOTHERE.EXE", SW_MINIMIZE), 2u);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(WinExecTest, NotepadIsWrittenOnceAndRunsTheUsersEditor) {
    std::string notepad = drives_.host('c', "WINDOWS/NOTEPAD.EXE");
    Install('c', "RECORD.EXE");
    drives_.write('c', "readme.txt", "x");
    PlatformReset();
    // Comes after PlatformReset, with no reset following, so the search below also shows that the
    // disk layer sees the new file without one.
    kernel::WriteWindowsScripts();
    ASSERT_TRUE(Exists(notepad));
    // rfind with position 0 tests the beginning of the text only. A missing file reads as empty
    // and fails the check.
    EXPECT_EQ(ReadHostFile(notepad).value_or("").rfind("#!/bin/sh\n", 0), 0u);
    EXPECT_EQ(access(notepad.c_str(), X_OK), 0);
    DosFindRecord found;
    DosSetTransferArea(&found);
    EXPECT_EQ(DosFindFirst("C:\\WINDOWS\\NOTEPAD.EXE", 0), 0) << "not seen by the disk layer";

    std::string record = drives_.host('c', "RECORD.EXE");
    InstallOnHostPath("nano");
    InstallOnHostPath("vi");
    std::string path = drives_.host('c', "readme.txt");
    // VISUAL goes before EDITOR, and an empty VISUAL counts as none. Options in the variable
    // become arguments ahead of the file: "-v -w" gives {-v, -w, path}. With neither set nano
    // runs; when VISUAL names an editor that is not there, vi runs and its --flag is dropped.
    struct Case {
        std::optional<std::string> visual;
        std::optional<std::string> editor;
        std::vector<std::string> args;
        std::string ran;
    } cases[] = {
        {record + " -v -w", record + " -e", {"-v", "-w", path}, record},
        {std::nullopt, record + " -e", {"-e", path}, record},
        {"", record, {path}, record},
        {std::nullopt, std::nullopt, {path}, hostBin_ + "/nano"},
        {"nosuchedit --flag", std::nullopt, {path}, hostBin_ + "/vi"},
    };
    for (const Case& c : cases) {
        // An absent value removes the variable, which is a different case from setting it to "".
        // The casts give both branches the same type.
        c.visual ? (void)setenv("VISUAL", c.visual->c_str(), 1) : (void)unsetenv("VISUAL");
        c.editor ? (void)setenv("EDITOR", c.editor->c_str(), 1) : (void)unsetenv("EDITOR");
        UINT result = 0;
        ChildRecord ran = Run("NOTEPAD.EXE README.TXT", &result);
        EXPECT_GT(result, 32u);
        EXPECT_EQ(ran.args, c.args) << c.visual.value_or("(no VISUAL)");
        // Only the last part is compared, so an editor started by bare name or by full path passes
        // alike.
        EXPECT_EQ(Basename(ran.facts["argv0"]), Basename(c.ran));
    }

    // The user's own version stays.
    drives_.write('c', "WINDOWS/NOTEPAD.EXE", "#!/bin/sh\nexec mine \"$@\"\n");
    // A second call must leave an existing NOTEPAD.EXE alone, whatever it contains.
    kernel::WriteWindowsScripts();
    EXPECT_EQ(ReadHostFile(notepad), "#!/bin/sh\nexec mine \"$@\"\n");
}

// What the program finds in the Windows directory when its WinMain starts.
int16_t SeesNotepad(HINSTANCE, HINSTANCE, LPSTR, int16_t) {
    // The answer travels out as WinMain's return value: 1 when the file is found, 0 when not.
    DosFindRecord found;
    DosSetTransferArea(&found);
    return DosFindFirst("C:\\WINDOWS\\NOTEPAD.EXE", 0) == 0 ? 1 : 0;
}

// Nothing here writes the scripts, so a result of 1 means that RunWinMainOnScreen had done so
// before it called WinMain.
TEST_F(WinExecTest, TheProgramStartsWithNotepadInPlace) {
    screen::MemoryScreen terminal;
    terminal.close();
    EXPECT_EQ(kernel::RunWinMainOnScreen(&SeesNotepad, terminal), 1);
}

} // namespace
