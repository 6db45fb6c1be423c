// Rename Files, Make Dir and Rename Dir through the whole program on temporary drives, with the
// user typing into the name dialogs and answering the message boxes.
#include "app_state.h"
#include "gone_directories.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "scripted_steps.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Nothing there, or any other error from DosGetAttributes, gives false. `attributes` is written
// either way, so a caller must check the result before it trusts the bits.
bool Exists(const std::string& dosPath, WORD* attributes = nullptr) {
    WORD found = 0;
    bool there = DosGetAttributes(dosPath.c_str(), &found) == 0;
    if (attributes)
        *attributes = found;
    return there;
}

// An empty file gives "" and one that cannot be opened gives nullopt, so comparing the result with
// the expected text also fails when the file is missing.
std::optional<std::string> Content(const std::string& dosPath) {
    HFILE file = _lopen(dosPath.c_str(), OF_READ);
    if (file == HFILE_ERROR)
        return std::nullopt;
    std::string content;
    char buffer[512];
    UINT n;
    // _lread reports the end of the file as 0 and an error as 0xFFFF. Without the second test an
    // error would append 65535 bytes from a 512-byte buffer. After an error the bytes read so far
    // are returned.
    while ((n = _lread(file, buffer, sizeof buffer)) > 0 && n != 0xFFFF)
        content.append(buffer, n);
    _lclose(file);
    return content;
}

// What a message box showed while it was open.
struct Box {
    // Set only by the step that ExpectBox queues. Since every field starts false or empty, a box
    // that never came fails the checks that expect true.
    bool open = false;
    std::string caption;
    bool ownedByMain = false;
    bool ownedByProgress = false;
    // Whether the progress box was visible at that moment, whoever owned the message box. It
    // separates a refusal before the files are walked from a failure in the middle of them.
    bool progressShown = false;
    bool showsText = false;
};

std::string ActiveCaption() {
    char caption[128] = "";
    GetWindowText(GetActiveWindow(), caption, sizeof caption);
    return caption;
}

// A name dialog is open: the active window has the name field (the main window has a 400 too).
bool NameDialogOpen() {
    HWND active = GetActiveWindow();
    return active != MainWindow && GetDlgItem(active, IDC_NAME_EDIT);
}

// A message box is open: active, and neither the main window, the progress box nor a dialog.
bool MessageBoxOpen() {
    HWND active = GetActiveWindow();
    // The box is recognised by elimination, so a dialog without IDC_NAME_EDIT would also count as
    // a message box here.
    return active && active != MainWindow && active != StatusBox && !NameDialogOpen();
}

// CommandBusy alone is not enough: a modal window disables the main window or takes the activation
// from it. Asking for all three keeps a step from playing underneath a dialog or box that is still
// open.
bool Idle() {
    return CommandBusy == 0 && IsWindowEnabled(MainWindow) && GetActiveWindow() == MainWindow;
}

// The script is a chain of steps, each played once the program has reached the state it waits
// for: a command that pumps messages gives the user many turns, so a fixed script would act too
// early.
class NameCommandsTest : public ::testing::Test {
  protected:
    // With the saved directories off, the tests count on the program starting in C:\WORK, which
    // SetUp makes first and then enters.
    NameCommandsTest() : h_("[windows]\n[Quorvel]\nUse Saved Dirs=0\n") {}
    void SetUp() override {
        h_.dir("C:\\WORK");
        h_.enter("C:\\WORK");
    }

    screen::MemoryScreen& user() { return h_.user(); }

    // Only queues a step; nothing happens until Run. The order of the calls in a test is therefore
    // the order of the user's actions, and whatever a step captures by reference must live until
    // Run has returned.
    void When(std::function<bool()> ready, std::function<void()> act) {
        steps_.when(std::move(ready), std::move(act));
    }
    void Run() {
        // The chain has to be in place before h_.run(), which returns only once the program has
        // ended. The second argument is the closing Alt+F4 that lets it end.
        steps_.play(user(), [this] { h_.closeWithAltF4(); });
        EXPECT_EQ(h_.run(), 0);
    }

    // Selects the named items of the file list, and only those.
    void SelectFiles(const Names& names) {
        // The names are captured by value because the step plays long after the caller's temporary
        // list is gone. They are looked up in the list box only then, so the list must show the
        // files by that time.
        When(Idle, [names] {
            HWND list = ProgramHarness::control(IDC_FILELIST);
            // An index of -1 addresses every item, so this clears whatever an earlier step or the
            // program had selected.
            SendMessage(list, LB_SETSEL, FALSE, -1);
            for (const std::string& name : names) {
                LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>(name.c_str()));
                // A missing name comes back as a negative LB_ERR. The ASSERT leaves only this
                // lambda: the failure is recorded, but the later steps still play.
                ASSERT_GE(at, 0) << name;
                SendMessage(list, LB_SETSEL, TRUE, at);
            }
        });
    }
    void SelectDir(const std::string& item) {
        When(Idle, [item] {
            HWND list = ProgramHarness::control(IDC_DIRLIST);
            LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                     reinterpret_cast<LPARAM>(item.c_str()));
            ASSERT_GE(at, 0) << item;
            // The directory list takes a single selection, hence LB_SETCURSEL where the file list
            // needs LB_SETSEL for each item.
            SendMessage(list, LB_SETCURSEL, WPARAM(at), 0);
        });
    }
    // The command by its Alt key, from the main window.
    void Start(char letter) {
        When(Idle, [this, letter] { user().alt(letter); });
    }
    // In the name dialog: its caption and the name it offered go to `seen`, the field receives
    // `name` (nothing: left as it is), and OK is pressed with Enter.
    void Answer(const char* name, std::string* seen = nullptr) {
        std::string typed = name ? name : "";
        // A null name and an empty one differ: null leaves the offered text alone, while "" would
        // clear the field. The flag is needed because `typed` is "" in both cases.
        bool keep = name == nullptr;
        When(NameDialogOpen, [this, typed, keep, seen] {
            // Read before the field is overwritten, so it holds what the program offered, for
            // instance "Rename File: a.txt". `seen` is a bare pointer and must stay valid until
            // Run returns.
            if (seen)
                *seen =
                    ActiveCaption() + ": " + ProgramHarness::text(IDC_NAME_EDIT, GetActiveWindow());
            if (!keep)
                SetDlgItemText(GetActiveWindow(), IDC_NAME_EDIT, typed.c_str());
            user().key(VK_RETURN);
        });
    }
    // Looks at the message box, then closes it with Enter.
    void ExpectBox(Box& box, const std::string& text) {
        // The findings are stored in `box` and checked by the test after Run. `box` is held by
        // reference, so a vector of boxes must have its final size before the steps are queued.
        When(MessageBoxOpen, [this, &box, text] {
            HWND window = GetActiveWindow();
            box.open = true;
            box.caption = ActiveCaption();
            box.ownedByMain = GetParent(window) == MainWindow;
            box.ownedByProgress = GetParent(window) == StatusBox;
            box.progressShown = IsWindowVisible(StatusBox) != 0;
            box.showsText = user().shows(text);
            // Enter comes last because the window, its owner and its text can be read only while
            // the box is still open.
            user().key(VK_RETURN);
        });
    }
    void Then(std::function<void()> check) { When(Idle, std::move(check)); }
    void Status(std::string& into) {
        Then([&into] { into = ProgramHarness::text(IDC_STATUS); });
    }
    void Files(Names& into) {
        Then([&into] { into = ProgramHarness::items(IDC_FILELIST); });
    }

    ProgramHarness h_;
    // Describes the same three things that Idle looks at, so a script waiting for Idle can be
    // compared with the state the program is in.
    ScriptedSteps steps_{[] {
        return "busy " + std::to_string(int(CommandBusy)) + ", active \"" + ActiveCaption() +
               "\", enabled " + std::to_string(IsWindowEnabled(MainWindow));
    }};
};

TEST_F(NameCommandsTest, PatternRenamesMergeEachNameWithThePattern) {
    struct Case {
        const char* pattern;
        Names after;          // the file list after the refresh
        const char* progress; // the last text of the progress box
    } cases[] = {
        {"*.bak",
         {"ab.bak", "letter.bak", "report.bak"},
         "Renamed file \"report.doc\" to \"report.bak\""},
        // ab.txt stays as it is and is skipped.
        {"a*.*",
         {"aeport.doc", "aetter.txt", "ab.txt"},
         "Renamed file \"report.doc\" to \"aeport.doc\""},
        {"??x*.*",
         {"abx.txt", "lexter.txt", "rexort.doc"},
         "Renamed file \"report.doc\" to \"rexort.doc\""},
        // No extension part: the extension goes.
        {"*", {"ab", "letter", "report"}, "Renamed file \"report.doc\" to \"report\""},
        // Every name unchanged: nothing renamed, nothing reported.
        {"????????.???", {"ab.txt", "letter.txt", "report.doc"}, ""},
        {"*.*", {"ab.txt", "letter.txt", "report.doc"}, ""},
    };
    // One slot for each case, sized before anything is queued: the steps keep pointers and indexes
    // into these vectors, and all the cases play in a single run of the program, with the checks
    // after it.
    std::vector<Names> seen(std::size(cases));
    std::vector<std::string> progress(std::size(cases)), status(std::size(cases)),
        dialog(std::size(cases));
    std::vector<bool> hidden(std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        // A fresh set of files for each pattern.
        Then([this] {
            // The listed names carry no path, so they are deleted from the current directory. In
            // the first round the list is empty; later it holds the names the previous pattern
            // produced.
            for (const std::string& name : ProgramHarness::items(IDC_FILELIST))
                DosDeleteFile(name.c_str());
            for (const char* name : {"ab.txt", "letter.txt", "report.doc"})
                h_.file(std::string("C:\\WORK\\") + name);
            // The files were changed behind the program's back. Without a refresh SelectFiles
            // would look for the new names in the old list.
            SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
            // The progress box keeps its last text after it is hidden. The two patterns that
            // change nothing expect "", which would otherwise be the report of an earlier round.
            ClearStatusText(StatusBox);
        });
        SelectFiles({"ab.txt", "letter.txt", "report.doc"});
        Start('r');
        Answer(cases[i].pattern, &dialog[i]);
        // `i` is copied because the loop is long over when the step plays; the vectors can be
        // taken by reference as they outlive Run.
        Then([&, i] {
            progress[i] = ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox);
            status[i] = ProgramHarness::text(IDC_STATUS);
            seen[i] = ProgramHarness::items(IDC_FILELIST);
            hidden[i] = !IsWindowVisible(StatusBox);
        });
    }
    Run();
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].pattern);
        Names expected = cases[i].after;
        std::sort(expected.begin(), expected.end());
        Names got = seen[i];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(progress[i], cases[i].progress);
        EXPECT_EQ(status[i], "") << "a pattern rename writes only into the progress box";
        // With several files selected the dialog offers an empty field, whereas a single file has
        // its own name offered.
        EXPECT_EQ(dialog[i], "Rename Files: ");
        EXPECT_TRUE(hidden[i]);
    }
    EXPECT_EQ(h_.lastUser().bells(), 0);
}

TEST_F(NameCommandsTest, APatternWithoutWildcardsIsRefusedBeforeAnyFileIsTouched) {
    h_.file("C:\\WORK\\A.TXT");
    h_.file("C:\\WORK\\B.TXT");
    Box box;
    Names after;
    SelectFiles({"a.txt", "b.txt"});
    Start('r');
    Answer("new.txt");
    ExpectBox(box, "New name MUST contain wildcards.");
    Files(after);
    Run();
    EXPECT_TRUE(box.open);
    EXPECT_EQ(box.caption, "Rename Files");
    EXPECT_TRUE(box.ownedByMain);
    EXPECT_FALSE(box.progressShown);
    EXPECT_TRUE(box.showsText);
    EXPECT_EQ(after, (Names{"a.txt", "b.txt"}));
    EXPECT_FALSE(Exists("C:\\WORK\\NEW.TXT"));
}

TEST_F(NameCommandsTest, APatternRenameStopsAtTheFileThatFails) {
    // Each file holds its own name as content, so B.BAK can later be told from a B.TXT renamed
    // over it. B.BAK is not selected and is there only to block the second rename.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "B.BAK"})
        h_.file(std::string("C:\\WORK\\") + name, name);
    Box box;
    SelectFiles({"a.txt", "b.txt", "c.txt"});
    Start('r');
    Answer("*.bak");
    ExpectBox(box, "File or directory access denied");
    Run();
    EXPECT_TRUE(box.progressShown);
    EXPECT_EQ(box.caption, "b.txt");
    // The box belongs to the progress box because the rename was already under way; a refused
    // pattern or a failed single rename belongs to the main window.
    EXPECT_TRUE(box.ownedByProgress);
    EXPECT_TRUE(box.showsText);
    EXPECT_TRUE(Exists("C:\\WORK\\A.BAK"));
    EXPECT_FALSE(Exists("C:\\WORK\\A.TXT"));
    EXPECT_TRUE(Exists("C:\\WORK\\B.TXT")) << "the failed file keeps its name";
    EXPECT_EQ(Content("C:\\WORK\\B.BAK"), "B.BAK") << "the file in the way is whole";
    EXPECT_TRUE(Exists("C:\\WORK\\C.TXT")) << "files after the failure are not tried";
    EXPECT_FALSE(Exists("C:\\WORK\\C.BAK"));
}

TEST_F(NameCommandsTest, CancelInTheProgressBoxEndsAPatternRenameBeforeTheNextFile) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        h_.file(std::string("C:\\WORK\\") + name, name);
    Names after;
    SelectFiles({"a.txt", "b.txt", "c.txt"});
    Start('r');
    Answer("*.bak");
    // Clicked while the first file's turn is pumping messages: that file is still renamed.
    When([] { return IsWindowVisible(StatusBox) != 0; },
         [this] {
             // The button's position is looked up inside the step, when the progress box is known
             // to be visible, and not while the script is being queued.
             screen::CellPoint at = ProgramHarness::cell(IDCANCEL, 0, 0, StatusBox);
             user().click(at.x, at.y);
         });
    Files(after);
    Run();
    EXPECT_EQ(after, (Names{"a.bak", "b.txt", "c.txt"}));
    // The content shows that the file renamed is the original A.TXT, not a new file under that
    // name.
    EXPECT_EQ(Content("C:\\WORK\\A.BAK"), "A.TXT");
}

TEST_F(NameCommandsTest, OneFileIsRenamedAsTypedOrLeftAloneWhenTheNameIsTheSame) {
    h_.file("C:\\WORK\\A.TXT", "a");
    std::string renamed, unchanged, caseOnly, cancelled;
    std::string field;
    Names after;
    // OK without editing, then only the case changed, then Cancel: nothing happens.
    SelectFiles({"a.txt"});
    Start('r');
    Answer(nullptr, &field);
    Status(unchanged);
    SelectFiles({"a.txt"});
    Start('r');
    Answer("A.TXT");
    Status(caseOnly);
    SelectFiles({"a.txt"});
    Start('r');
    When(NameDialogOpen, [this] { user().type("b.txt").key(VK_ESCAPE); });
    Status(cancelled);
    SelectFiles({"a.txt"});
    Start('r');
    // The real rename has to come last, since the rounds before it all select "a.txt", which no
    // longer exists afterwards.
    Answer("b.txt");
    Status(renamed);
    Files(after);
    Run();
    EXPECT_EQ(field, "Rename File: a.txt");
    EXPECT_EQ(unchanged, "");
    // DOS names ignore case, so "A.TXT" is the name the file already has and no rename is
    // reported.
    EXPECT_EQ(caseOnly, "");
    EXPECT_EQ(cancelled, "");
    EXPECT_EQ(renamed, "Renamed file \"a.txt\" to \"b.txt\"");
    EXPECT_EQ(after, Names{"b.txt"});
    EXPECT_EQ(Content("C:\\WORK\\B.TXT"), "a");
    EXPECT_EQ(h_.lastUser().bells(), 0);
}

TEST_F(NameCommandsTest, OneFileRenamedOntoATakenNameShowsTheErrorOverTheMainWindow) {
    h_.file("C:\\WORK\\A.TXT", "a");
    h_.file("C:\\WORK\\B.TXT", "b");
    Box box;
    std::string status;
    SelectFiles({"a.txt"});
    Start('r');
    Answer("b.txt");
    ExpectBox(box, "File or directory access denied");
    Status(status);
    Run();
    EXPECT_EQ(box.caption, "a.txt");
    EXPECT_TRUE(box.ownedByMain);
    EXPECT_TRUE(box.showsText);
    EXPECT_EQ(status, "");
    EXPECT_EQ(Content("C:\\WORK\\A.TXT"), "a");
    EXPECT_EQ(Content("C:\\WORK\\B.TXT"), "b");
}

TEST_F(NameCommandsTest, MakeDirInTheSourceAndOnAnotherDrive) {
    std::string plain, other, source;
    Names dirs;
    std::string dialog;
    Start('a');
    // A plain name is made in the source directory, here C:\WORK\NEW; the later "d:\other" carries
    // its own drive and path.
    Answer("new", &dialog);
    Status(plain);
    Then([&] { dirs = ProgramHarness::items(IDC_DIRLIST); });
    Start('a');
    Answer("d:\\other");
    Status(other);
    Then([&] { source = Dirs[SourceSide]; });
    Run();
    EXPECT_EQ(dialog, "Make Directory: ");
    EXPECT_EQ(plain, "Created directory \"new\"");
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "[new]"), dirs.end());
    WORD attributes = 0;
    ASSERT_TRUE(Exists("C:\\WORK\\NEW", &attributes));
    EXPECT_TRUE(attributes & DOS_ATTR_DIRECTORY);
    EXPECT_EQ(other, "Created directory \"d:\\other\"");
    ASSERT_TRUE(Exists("D:\\OTHER", &attributes));
    EXPECT_TRUE(attributes & DOS_ATTR_DIRECTORY);
    EXPECT_EQ(source, "C:\\WORK") << "the source stays where it was";
}

// DOS answers a name that is already taken with access denied, whether a directory or a file holds
// it. A missing parent, as in "sub\new", gives path not found, and the parent is not made along
// the way.
TEST_F(NameCommandsTest, MakeDirFailuresShowTheErrorUnderTheTypedName) {
    h_.dir("C:\\WORK\\OLD");
    h_.file("C:\\WORK\\TAKEN", "t");
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"old", "File or directory access denied"},
        {"taken", "File or directory access denied"},
        {"sub\\new", "Path not found"},
    };
    std::vector<Box> boxes(std::size(cases));
    std::vector<std::string> status(std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        Start('a');
        Answer(cases[i].name);
        ExpectBox(boxes[i], cases[i].text);
        Status(status[i]);
    }
    Run();
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(boxes[i].open);
        EXPECT_EQ(boxes[i].caption, cases[i].name);
        EXPECT_TRUE(boxes[i].ownedByMain);
        EXPECT_TRUE(boxes[i].showsText);
        EXPECT_EQ(status[i], "");
    }
    EXPECT_EQ(Content("C:\\WORK\\TAKEN"), "t");
    EXPECT_FALSE(Exists("C:\\WORK\\SUB"));
}

TEST_F(NameCommandsTest, MakeDirCancelledDoesNotEvenRefresh) {
    Names dirs;
    Start('a');
    // A directory made outside while the dialog is open shows only after a refresh.
    When(NameDialogOpen, [this] {
        h_.dir("C:\\WORK\\OUTSIDE");
        user().type("new").key(VK_ESCAPE);
    });
    Then([&] { dirs = ProgramHarness::items(IDC_DIRLIST); });
    Run();
    // Had the list been read again, "[outside]" would be in it, just as "[new]" turns up after a
    // successful Make Dir.
    EXPECT_EQ(std::find(dirs.begin(), dirs.end(), "[outside]"), dirs.end());
    EXPECT_FALSE(Exists("C:\\WORK\\NEW"));
}

TEST_F(NameCommandsTest, RenameDirRenamesTheCurrentDirectoryOrLeavesItAlone) {
    h_.dir("C:\\WORK\\OLD");
    h_.file("C:\\WORK\\OLD\\INSIDE.TXT", "in");
    std::string field, unchanged, caseOnly, renamed;
    Names dirs;
    SelectDir("[old]");
    Start('n');
    Answer(nullptr, &field);
    Status(unchanged);
    SelectDir("[old]");
    Start('n');
    Answer("OLD");
    Status(caseOnly);
    SelectDir("[old]");
    Start('n');
    Answer("new");
    Status(renamed);
    Then([&] { dirs = ProgramHarness::items(IDC_DIRLIST); });
    Run();
    EXPECT_EQ(field, "Rename Directory: old");
    EXPECT_EQ(unchanged, "");
    EXPECT_EQ(caseOnly, "");
    EXPECT_EQ(renamed, "Renamed directory \"old\" to \"new\"");
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "[new]"), dirs.end());
    EXPECT_EQ(std::find(dirs.begin(), dirs.end(), "[old]"), dirs.end());
    // The file inside is reached through the new name, so the directory was renamed with its
    // contents and not replaced by an empty one.
    EXPECT_EQ(Content("C:\\WORK\\NEW\\INSIDE.TXT"), "in");
}

TEST_F(NameCommandsTest, RenameDirOntoAFileOrAnotherDriveFailsUnderTheOldName) {
    h_.dir("C:\\WORK\\OLD");
    h_.file("C:\\WORK\\TAKEN", "t");
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"taken", "File or directory access denied"},
        {"d:\\old", "Cannot rename across drives"},
    };
    std::vector<Box> boxes(std::size(cases));
    std::vector<std::string> status(std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        // Both renames are meant to fail, so "[old]" must still be listed for the second case.
        SelectDir("[old]");
        Start('n');
        Answer(cases[i].name);
        ExpectBox(boxes[i], cases[i].text);
        Status(status[i]);
    }
    Run();
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].name);
        // A failed rename is captioned with the old name, while a failed Make Dir shows the typed
        // one.
        EXPECT_EQ(boxes[i].caption, "old");
        EXPECT_TRUE(boxes[i].ownedByMain);
        EXPECT_TRUE(boxes[i].showsText);
        EXPECT_EQ(status[i], "");
    }
    EXPECT_TRUE(Exists("C:\\WORK\\OLD"));
    EXPECT_EQ(Content("C:\\WORK\\TAKEN"), "t");
}

// The source directory goes after it was listed: neither a file nor a directory is renamed or
// made, not in the directory one level up (which holds the same names) nor in a directory put
// under the source's name; the error box says why.
TEST_F(NameCommandsTest, ASourceThatWentAfterTheListingIsNeitherRenamedInNorMadeIn) {
    struct Command {
        const char* what;
        // Called while the script is being built: it queues the selection steps rather than
        // selecting at once. Making a directory needs no selection, so its function is empty.
        std::function<void()> select;
        char key;
        const char* name;
    };
    const Command commands[] = {
        {"one file renamed", [this] { SelectFiles({"a.txt"}); }, 'r', "z.txt"},
        {"a pattern rename",
         [this] {
             SelectFiles({"a.txt", "b.txt"});
         },
         'r', "*.bak"},
        {"a directory made", [] {}, 'a', "new"},
        {"a directory renamed", [this] { SelectDir("[sub]"); }, 'n', "other"},
    };
    // A trailing slash marks a directory. The content "never seen" belongs to the files outside
    // the listed source, whose own files hold "listed", so a command that reached the wrong place
    // would show in the comparison.
    const std::map<std::string, std::string> names = {
        {"A.TXT", "never seen"}, {"B.TXT", "never seen"}, {"SUB/", ""}};
    // The drive as the user's files have it (the program keeps its settings in C:\WINDOWS).
    auto Files = [this] {
        std::map<std::string, std::string> files = h_.drives().tree('c');
        std::erase_if(files,
                      [](const auto& entry) { return entry.first.rfind("WINDOWS", 0) == 0; });
        return files;
    };
    for (Going how : EveryWayOfGoing()) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(Describe(how)) + ", " + command.what);
            std::string work = h_.drives().host('c', "WORK");
            // Some ways of going move the directory to this name. What an earlier round left there
            // has to be gone before the next one; a missing path is no error for remove_all.
            std::filesystem::remove_all(work + ".moved");
            for (const auto& [name, content] : names) {
                if (name.back() == '/') {
                    h_.dir("C:\\WORK\\" + name.substr(0, name.size() - 1));
                    h_.dir("C:\\" + name.substr(0, name.size() - 1));
                } else {
                    h_.file("C:\\WORK\\" + name, "listed");
                    h_.file("C:\\" + name, content);
                }
            }
            // Entered anew in each round, after the files are made, because the end of the
            // previous round removed the whole directory.
            h_.enter("C:\\WORK");
            std::map<std::string, std::string> before;
            Box box;
            command.select();
            When(Idle, [&] {
                ASSERT_TRUE(GoInAnotherProcess(work, how, names));
                // Taken after the directory went and before the key is pressed, so that the other
                // process's change is not counted and only what the command does can make a
                // difference. The selection was queued earlier, while the source was still there.
                before = Files();
                user().alt(command.key);
            });
            Answer(command.name);
            ExpectBox(box, "Path not found");
            Run();
            EXPECT_TRUE(box.open);
            EXPECT_TRUE(box.showsText);
            // The two maps must agree in every entry, so a renamed, added or changed file fails
            // here, wherever on the drive it is outside the settings directory.
            EXPECT_EQ(Files(), before);
            std::filesystem::remove_all(work);
        }
    }
}

} // namespace
