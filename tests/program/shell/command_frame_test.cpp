// The commands of the main window through the whole program on temporary drives: the frame's
// beep and status rules, Enter and Esc, Mask, Run, Edit File, the system menu and Settings, and
// F1 in dialogs and menus. Programs started are a real child that writes down its arguments.
#include "app_state.h"
#include "child_record.h"
#include "host_file.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The answer comes from the live system menu, looked up by the SC_CLOSE command and not by
// position, so it holds only in a script step, while MainWindow exists.
bool CloseGrayed() {
    return (GetMenuState(GetSystemMenu(MainWindow, FALSE), UINT(SC_CLOSE), MF_BYCOMMAND) &
            MF_GRAYED) != 0;
}

// Tests queue keys and steps through user(), and nothing happens until Run() starts the program.
// Steps capture locals by reference, so those locals must live until Run() returns, and what the
// steps gathered is checked after it.
class CommandsTest : public ::testing::Test {
  protected:
    // The [Extensions] line ties .doc files to rec.exe with the document's path as argument, so
    // the one recorder serves as editor, as program and as the opener of documents.
    CommandsTest()
        : h_("[windows]\n[Quorvel]\nUse Saved Dirs=0\nEditor=REC.EXE\n"
             "[Extensions]\ndoc=rec.exe ^.doc\n") {}
    void SetUp() override {
        log_ = h_.drives().home() + "/child.log";
        // The child inherits the environment, so the log's path must be set before the program
        // starts it. TearDown takes it out again, or later tests in the same process would inherit
        // this one's path.
        setenv("QUORVEL_CHILD_LOG", log_.c_str(), 1);
        // If the recorder cannot be read, an empty file is written here and the failure shows
        // later, in the tests that expect a record.
        h_.drives().write('c', "WINDOWS/REC.EXE", ReadHostFile(RECORD_CHILD).value_or(""));
        // The host starts only files with the execute bit, and the child is a real process.
        chmod(h_.drives().host('c', "WINDOWS/REC.EXE").c_str(), 0755);
        h_.dir("C:\\WORK");
        h_.enter("C:\\WORK");
    }
    void TearDown() override { unsetenv("QUORVEL_CHILD_LOG"); }

    screen::MemoryScreen& user() { return h_.user(); }
    // Runs the script, closes the program and checks that it ended well.
    void Run() {
        // Alt+F4 joins the end of the script, so a test must have queued all its input before it
        // calls Run().
        h_.closeWithAltF4();
        EXPECT_EQ(h_.run(), 0);
    }

    ProgramHarness h_;
    std::string log_;
};

TEST_F(CommandsTest, RefusedCommandsBeepAfterClearingTheStatusLine) {
    // An empty directory: no file is selected and the directory list has no entry.
    struct Case {
        WPARAM id;
        bool beeps;
    } cases[] = {
        {CMD_COPYFILES, true},   {CMD_MOVEFILES, true}, {CMD_DELETEFILES, true},
        {CMD_RENAMEFILES, true}, {CMD_FILEINFO, true},  {CMD_EDITFILE, true},
        {CMD_MAKEDIR, false},    {CMD_COPYDIR, true},   {CMD_DELETEDIR, true},
        {CMD_RENAMEDIR, true},   {IDOK, false},         {IDCANCEL, false},
    };
    user().then([&] {
        for (const Case& c : cases) {
            // Text is put there before each command; otherwise an empty line would not show that
            // the command cleared it.
            SetStatusText(MainWindow, 0, "left over");
            // The bell count keeps growing through the run, so each case compares with the count
            // just before its command.
            int bells = user().bells();
            // SendMessage returns when the command has been handled, so the checks can follow in
            // the same step.
            SendMessage(MainWindow, WM_COMMAND, c.id, 0);
            EXPECT_EQ(user().bells() - bells, c.beeps ? 1 : 0) << c.id;
            EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << c.id;
            // A refused command must also leave the frame idle: a busy mark or a grayed Close left
            // behind would block what comes next.
            EXPECT_EQ(CommandBusy, 0) << c.id;
            EXPECT_FALSE(CloseGrayed()) << c.id;
        }
    });
    Run();
    EXPECT_FALSE(ReadChildRecord(log_).ran);
}

TEST_F(CommandsTest, EnterAndEscInTheMainWindowOnlyClearTheStatusLine) {
    h_.file("C:\\WORK\\A.TXT", "a");
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        user().then([] { SetStatusText(MainWindow, 0, "left over"); });
        user().key(key);
        user().then([&] {
            EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "") << key;
            EXPECT_TRUE(IsWindow(MainWindow));
        });
    }
    Run();
    // The count covers the whole run, so neither Enter nor Esc may have beeped.
    EXPECT_EQ(h_.lastUser().bells(), 0);
    EXPECT_FALSE(ReadChildRecord(log_).ran);
}

TEST_F(CommandsTest, ASecondCommandWhileOneRunsIsRefusedAndCloseStaysGrayed) {
    // The starting values are the failing ones, so a step that never ran cannot pass the test.
    bool grayedDuring = false, stillThere = false;
    int bellsDuring = 0;
    user().alt('u');
    // This step runs while the Run dialog is open, so the command that opened it is still going.
    user().then([&] {
        grayedDuring = CloseGrayed();
        int bells = user().bells();
        SendMessage(MainWindow, WM_COMMAND, CMD_MASK, 0);
        SendMessage(MainWindow, WM_CLOSE, 0, 0);
        // Two messages are sent but one beep is expected in all.
        bellsDuring = user().bells() - bells;
        stillThere = IsWindow(MainWindow) != 0;
    });
    // Esc ends the Run dialog; the next step then checks that the frame is idle and Close is
    // enabled again.
    user().key(VK_ESCAPE);
    user().then([&] {
        EXPECT_FALSE(CloseGrayed());
        EXPECT_EQ(CommandBusy, 0);
    });
    Run();
    EXPECT_TRUE(grayedDuring);
    EXPECT_EQ(bellsDuring, 1);
    EXPECT_TRUE(stillThere);
}

TEST_F(CommandsTest, MaskOkRefillsTheListAndCancelRefillsNothing) {
    h_.file("C:\\WORK\\A.TXT", "a");
    h_.file("C:\\WORK\\B.DOC", "b");
    std::vector<std::string> afterOk, afterCancel;
    user().alt('k').type("*.doc\n");
    user().then([&] { afterOk = ProgramHarness::items(IDC_FILELIST); });
    user().alt('k');
    // A file that appears while the dialog is open shows only after a refresh.
    user().then([&] { h_.drives().write('c', "WORK/C.DOC", "c"); });
    // C.DOC matches both masks, so any refill would show it: *.doc would list two files and *.*
    // three. A cancelled dialog must leave the one that was there.
    user().type("*.*").key(VK_ESCAPE);
    user().then([&] { afterCancel = ProgramHarness::items(IDC_FILELIST); });
    Run();
    // Exactly one entry is asserted first, because two empty lists would also compare equal.
    ASSERT_EQ(afterOk.size(), 1u);
    EXPECT_EQ(afterOk, afterCancel);
    EXPECT_EQ(h_.profile("Quorvel", "Mask"), "*.doc");
}

TEST_F(CommandsTest, RunStartsProgramsAndDocumentsAndNeverAShell) {
    h_.file("C:\\WORK\\LETTER.DOC", "dear");
    std::vector<std::string> program, document, words;
    user().alt('u').type("rec.exe hello\n");
    // The record can be read at once because this start is waited for. Removing the log keeps one
    // child's arguments from being taken for the next one's.
    user().then([&] {
        program = ReadChildRecord(log_).args;
        unlink(log_.c_str());
    });
    user().alt('u').type("letter.doc\n");
    user().then([&] {
        document = ReadChildRecord(log_).args;
        unlink(log_.c_str());
    });
    // The line holds shell characters but is split at spaces only: "a;touch", "b$(touch" and "c)"
    // must arrive as three plain arguments.
    user().alt('u').type("rec.exe a;touch b$(touch c)\n");
    user().then([&] { words = ReadChildRecord(log_).args; });
    Run();
    EXPECT_EQ(program, std::vector<std::string>{"hello"});
    EXPECT_EQ(document, std::vector<std::string>{h_.drives().host('c', "WORK/LETTER.DOC")});
    EXPECT_EQ(words, (std::vector<std::string>{"a;touch", "b$(touch", "c)"}));
    struct stat st;
    // A shell would have run touch c inside the brackets and then touch b, leaving both files in
    // the working directory.
    EXPECT_NE(stat(h_.drives().host('c', "WORK/b").c_str(), &st), 0);
    EXPECT_NE(stat(h_.drives().host('c', "WORK/c").c_str(), &st), 0);
}

TEST_F(CommandsTest, RunFailuresAndAnEmptyLine) {
    std::string missing, unknown;
    int bells = 0;
    user().alt('u').type("nosuch.exe\n");
    user().then([&] { missing = ProgramHarness::text(IDC_STATUS); });
    user().alt('u').type("notes.xyz\n");
    user().then([&] {
        // No .xyz entry exists in [Extensions], so the second line fails for another reason than
        // the missing program, yet with the same message.
        unknown = ProgramHarness::text(IDC_STATUS);
        bells = user().bells();
        SetStatusText(MainWindow, 0, "");
    });
    // Enter with nothing typed starts nothing and is no error: the count stays at the two beeps of
    // the failures above, and the line cleared in the last step stays empty.
    user().alt('u').key(VK_RETURN);
    user().then([&] {
        EXPECT_EQ(user().bells(), bells);
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "");
    });
    Run();
    EXPECT_EQ(missing, "Unable to execute selected file.");
    EXPECT_EQ(unknown, "Unable to execute selected file.");
    EXPECT_EQ(bells, 2);
}

TEST_F(CommandsTest, RunMinimizedStartsTheProgramDetached) {
    // Alt+M sets the minimized choice after the line is typed, and Enter then accepts the dialog.
    user().alt('u').type("rec.exe detached").alt('m').key(VK_RETURN);
    Run();
    // A detached start is not waited for: the child writes its record in its own time.
    ChildRecord record = AwaitChildRecord(log_);
    EXPECT_EQ(record.args, std::vector<std::string>{"detached"});
    // The detached child gets no terminal input, so it cannot take keys meant for the program,
    // which keeps its screen throughout.
    EXPECT_EQ(record.facts["stdin"], "/dev/null");
    EXPECT_EQ(h_.lastUser().suspends(), 0);
}

TEST_F(CommandsTest, EditFileEditsOnlyTheCurrentItem) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        h_.file(std::string("C:\\WORK\\") + name, name);
    user().then([] {
        // Index -1 selects all three files, and the caret then goes to index 1, B.TXT. The editor
        // must get that one path, so the caret decides and not the selection.
        SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, -1);
        SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETCARETINDEX, 1, 0);
    });
    user().alt('t');
    Run();
    EXPECT_EQ(ReadChildRecord(log_).args,
              std::vector<std::string>{h_.drives().host('c', "WORK/B.TXT")});
}

TEST_F(CommandsTest, EditFileRefusesALineTooLongForItsBuffer) {
    h_.file("C:\\WORK\\A.TXT", "a");
    // 74 characters of editor, a space and A.TXT would need 80.
    std::string editor = "REC.EXE " + std::string(66, 'x');
    // This replaces the fixture's settings. "REC.EXE " is 8 characters and the filler 66, which
    // makes 74. REC.EXE itself exists, so a line cut short would still start it and leave a
    // record.
    h_.setWinIni("[Quorvel]\nUse Saved Dirs=0\nEditor=" + editor + "\n");
    std::string status;
    user().alt('t');
    user().then([&] { status = ProgramHarness::text(IDC_STATUS); });
    Run();
    EXPECT_EQ(status, "Unable to execute desired file.");
    EXPECT_EQ(h_.lastUser().bells(), 1);
    EXPECT_FALSE(ReadChildRecord(log_).ran);
}

TEST_F(CommandsTest, SettingsOkWritesEverySettingAtExitAndCancelNothingMore) {
    // Esc still leaves the three keys that are written at exit; OK brings the total to nine. The
    // exact count catches a missing key as well as an extra one.
    struct Case {
        UINT key;
        size_t keys;
    } cases[] = {{VK_ESCAPE, 3}, {VK_RETURN, 9}};
    for (const Case& c : cases) {
        // Each pass starts without a [Quorvel] section, so keys saved by the pass before are not
        // counted.
        h_.setWinIni("[windows]\n");
        // Alt+Space opens the system menu and S picks Settings from it.
        user().key(VK_SPACE, screen::Alt).type("s");
        user().key(c.key);
        Run();
        EXPECT_EQ(h_.sectionKeys("Quorvel").size(), c.keys) << h_.winIni();
    }
    // These values come from the last pass, the one with OK. No editor was configured there, so
    // what is written is the default.
    EXPECT_EQ(h_.profile("Quorvel", "Editor"), "NOTEPAD.EXE");
    EXPECT_EQ(h_.profile("Quorvel", "Confirm Dir Delete"), "1");
    EXPECT_EQ(h_.profile("Quorvel", "Use Saved Dirs"), "1");
}

TEST_F(CommandsTest, TheSystemMenuHoldsTheProgramsItemsAboveClose) {
    std::vector<std::string> items;
    user().then([&] {
        HMENU menu = GetSystemMenu(MainWindow, FALSE);
        for (int16_t i = 0; i < GetMenuItemCount(menu); i++) {
            // The buffer is emptied for each item, so a separator, which has no text, is recorded
            // as an empty string.
            char text[64] = "";
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(text);
        }
    });
    Run();
    auto help = std::find(items.begin(), items.end(), "&Help\tF1");
    ASSERT_LE(help + 6, items.end());
    EXPECT_EQ(std::vector<std::string>(help, help + 5),
              (std::vector<std::string>{"&Help\tF1", "&Settings...", "", "&About...", ""}));
    // Only the start is compared, since a shortcut text may follow the name.
    EXPECT_EQ(help[5].rfind("&Close", 0), 0u) << help[5];
    for (const std::string& item : items)
        EXPECT_TRUE(item.find("Size") == std::string::npos &&
                    item.find("Maximize") == std::string::npos)
            << item;
}

} // namespace

namespace {

// The help viewer is up: it names the help file it could not find, or that none was named.
bool HelpShown(const screen::MemoryScreen& screen) {
    return screen.shows("no help to show") || screen.shows("was not found");
}

TEST_F(CommandsTest, F1InAModalDialogOpensTheHelpIndexAndInAMenuDoesNothing) {
    // Each flag starts at the value that fails its check; inMenu therefore starts true, unlike the
    // others.
    bool inDialog = false, dialogOpen = false, inMenu = true, menuOpen = false;
    user().alt('k');
    user().then([&] { dialogOpen = user().shows("File Display Mask"); });
    user().key(VK_F1);
    user().then([&] { inDialog = HelpShown(user()); });
    user().key(VK_ESCAPE); // the help viewer
    user().key(VK_ESCAPE); // the Mask dialog
    user().alt(' ');
    // The menu is checked to be open first, or the missing help would prove nothing about F1 in a
    // menu.
    user().then([&] { menuOpen = user().shows("Settings..."); });
    user().key(VK_F1);
    user().then([&] { inMenu = HelpShown(user()); });
    // The menu must be closed before the Alt+F4 that Run() adds.
    user().key(VK_ESCAPE);
    Run();
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(inDialog) << "F1 held in a modal dialog opens the help index";
    EXPECT_TRUE(menuOpen);
    EXPECT_FALSE(inMenu) << "F1 in a menu does nothing";
}

} // namespace
