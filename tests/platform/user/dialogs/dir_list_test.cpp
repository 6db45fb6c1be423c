// The directory listing helpers on a temporary drive: the forms and flags of the listing, the
// current directory and path text that DlgDirList leaves, and DlgDirSelect's names.
#include "dialog_fixture.h"
#include "temp_drives.h"

#include "msdos.h"
#include "user/dialogs/dir_list.h"

#include <cstring>
#include <string>
#include <vector>

using namespace dialog_test;

namespace {

constexpr DWORD Visible = WS_VISIBLE;

// The tests pass these identifiers to the listing helpers, or 0 in place of a control they leave
// out. The label's text is only a start value, which DlgDirList replaces with the path.
const user::DialogItemTemplate ListItems[] = {
    {"", 430, "LISTBOX", Visible | WS_TABSTOP | WS_VSCROLL, 4, 4, 60, 64},
    {"", 420, "COMBOBOX", Visible | WS_TABSTOP | 0x0003, 70, 4, 32, 64},
    // A path label 20 cells wide.
    {"Source directory", 400, "TLabel", Visible, 4, 72, 80, 8},
};

const user::DialogTemplate ListTemplates[] = {
    {"LISTS", WS_POPUP | WS_CAPTION, 0, 0, 160, 96, "Lists", nullptr, nullptr, 0, ListItems,
     int16_t(std::size(ListItems))},
};

// Registers the template during static initialisation, before a test creates the dialog.
struct RegisterOnce {
    RegisterOnce() { RegisterTemplates(ListTemplates, 1); }
} registerOnce;

// Collects the entries in the order in which the callback receives them. The returned DOS error, 0
// for success, is passed on only if the caller gave a place for it.
std::vector<std::string> Listed(const char* spec, UINT flags, int16_t* error = nullptr) {
    std::vector<std::string> entries;
    int16_t result =
        user::ListDirectory(spec, flags, [&](const char* entry) { entries.push_back(entry); });
    if (error)
        *error = result;
    return entries;
}

// The DOS call gives the path without drive or leading backslash, so both are put in front: drive
// number 2 gives 'C', and "GAMES" becomes "C:\GAMES". In the root the path is empty and "C:\"
// remains.
std::string CurrentDirectory() {
    char below[64] = "";
    DosGetCurrentDirectory(0, below);
    return std::string(1, char('A' + DosGetDefaultDrive())) + ":\\" + below;
}

// Every test starts on the same small drive C, with one file for each attribute of interest, and
// compares listings with it.
class DirList : public DialogTest {
  protected:
    void SetUp() override {
        // The drives are made before the dialog fixture and dropped after it in TearDown, so they
        // exist for as long as its windows do.
        drives = std::make_unique<TempDrives>();
        DialogTest::SetUp();
        drives->write('c', "README.TXT", "read me");
        drives->write('c', "ARCHIVE.TXT", "a");
        drives->write('c', "LOCKED.TXT", "r");
        drives->write('c', "SECRET.TXT", "h");
        drives->write('c', "IO.SYS", "s");
        drives->write('c', "GAMES/CHESS.EXE", "c");
        drives->write('c', "GAMES/DEEP/NOTE.TXT", "n");
        drives->write('c', "TOOLS/X", "x");
        drives->write('c', "HIDDIR/Y", "y");
        // Attributes are set once the files are written. They are stated in full, README.TXT's
        // empty set included, so the listings do not depend on what a new file is given by
        // default.
        ASSERT_EQ(DosSetAttributes("C:\\LOCKED.TXT", DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE), 0);
        ASSERT_EQ(DosSetAttributes("C:\\SECRET.TXT", DOS_ATTR_HIDDEN), 0);
        ASSERT_EQ(DosSetAttributes("C:\\IO.SYS", DOS_ATTR_SYSTEM | DOS_ATTR_HIDDEN), 0);
        ASSERT_EQ(DosSetAttributes("C:\\ARCHIVE.TXT", DOS_ATTR_ARCHIVE), 0);
        ASSERT_EQ(DosSetAttributes("C:\\README.TXT", 0), 0);
        ASSERT_EQ(DosSetAttributes("C:\\HIDDIR", DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN), 0);
    }
    void TearDown() override {
        DialogTest::TearDown();
        drives.reset();
    }
    std::unique_ptr<TempDrives> drives;
};

TEST_F(DirList, TheFlagsChooseWhatIsListedInTheClassicForms) {
    using List = std::vector<std::string>;
    struct Case {
        const char* what;
        const char* spec;
        UINT flags;
        List entries;
    };
    // Entries are sorted by name without their brackets, so [games] stands between archive.txt and
    // locked.txt. DDL_EXCLUSIVE drops files that lack a requested attribute: with DDL_READONLY
    // only locked.txt is left. Directories that are not hidden stay listed even when DDL_HIDDEN is
    // exclusive. The root has no parent entry, so [..] appears only under games.
    const Case cases[] = {
        {"plain files: read-only and archive ones too",
         "*.*",
         DDL_READWRITE,
         {"archive.txt", "locked.txt", "readme.txt"}},
        {"the file list's flags",
         "*.*",
         DDL_READONLY | DDL_ARCHIVE,
         {"archive.txt", "locked.txt", "readme.txt"}},
        {"hidden files on request",
         "*.txt",
         DDL_HIDDEN,
         {"archive.txt", "locked.txt", "readme.txt", "secret.txt"}},
        {"system files need both their bits", "*.sys", DDL_SYSTEM, {}},
        {"hidden and system", "*.sys", DDL_SYSTEM | DDL_HIDDEN, {"io.sys"}},
        {"directories with the files",
         "*.*",
         DDL_DIRECTORY,
         {"archive.txt", "[games]", "locked.txt", "readme.txt", "[tools]"}},
        {"directories only", "*.*", DDL_DIRECTORY | DDL_EXCLUSIVE, {"[games]", "[tools]"}},
        {"hidden entries only, directories all",
         "*.*",
         DDL_DIRECTORY | DDL_HIDDEN | DDL_EXCLUSIVE,
         {"[games]", "[hiddir]", "secret.txt", "[tools]"}},
        {"drives only", "", DDL_DRIVES | DDL_EXCLUSIVE, {"[-c-]", "[-d-]"}},
        {"read-only files only", "*.*", DDL_READONLY | DDL_EXCLUSIVE, {"locked.txt"}},
        {"a mask", "r*.*", DDL_READWRITE, {"readme.txt"}},
        {"the parent in a subdirectory",
         "games\\*.*",
         DDL_DIRECTORY,
         {"[..]", "chess.exe", "[deep]"}},
        {"a drive and path in the pattern", "c:\\games\\*.exe", DDL_READWRITE, {"chess.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value other than success, so the check below proves that the result was
        // really passed on.
        int16_t error = -1;
        EXPECT_EQ(Listed(c.spec, c.flags, &error), c.entries);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(CurrentDirectory(), "C:\\") << "listing changes no directory";
    }
}

TEST_F(DirList, NamesAreListedInTheAnsiSetInLowerCase) {
    // The name is written as UTF-8, where É takes the two bytes C3 89. The listing must give the
    // single ANSI byte E9, which is the lower-case é, so both the conversion and the lowering are
    // checked.
    drives->write('c', "INTL/CAF\xC3\x89.TXT", "accented"); // CAFÉ.TXT
    drives->write('c', "INTL/PLAIN.TXT", "plain");
    EXPECT_EQ(Listed("intl\\*.*", DDL_READWRITE),
              (std::vector<std::string>{"caf\xE9.txt", "plain.txt"}));
}

TEST_F(DirList, AMissingDirectoryIsAnErrorButTheDrivesAreStillListed) {
    // Starts as success, so the error expected below must come from the call.
    int16_t error = 0;
    EXPECT_EQ(Listed("nosuch\\*.*", DDL_DIRECTORY | DDL_DRIVES, &error),
              (std::vector<std::string>{"[-c-]", "[-d-]"}));
    EXPECT_EQ(error, DOSERR_PATH_NOT_FOUND);
}

TEST_F(DirList, DlgDirListChangesToTheSpecsDirectoryAndLeavesTheBareMask) {
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    // A writable array is needed, because DlgDirList cuts the directory off the spec in place.
    char spec[80] = "games\\*.*";
    EXPECT_TRUE(DlgDirList(dialog, spec, 430, 400, DDL_DIRECTORY | DDL_EXCLUSIVE));
    EXPECT_STREQ(spec, "*.*");
    EXPECT_EQ(CurrentDirectory(), "C:\\GAMES");
    char text[80];
    GetDlgItemText(dialog, 400, text, sizeof text);
    // The label shows the path in lower case, although the current directory is reported in upper
    // case.
    EXPECT_STREQ(text, "c:\\games");
    // The exclusive directory listing holds [..] and [deep]; chess.exe is left out.
    ASSERT_EQ(SendDlgItemMessage(dialog, 430, LB_GETCOUNT, 0, 0), 2);
    SendDlgItemMessage(dialog, 430, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "[..]");

    // Another drive by its letter; the mask stays as it was given.
    char drive[80] = "d:";
    EXPECT_TRUE(DlgDirList(dialog, drive, 430, 400, DDL_READWRITE));
    EXPECT_EQ(CurrentDirectory(), "D:\\");
    GetDlgItemText(dialog, 400, text, sizeof text);
    // A root keeps its backslash, whereas "c:\games" has none at its end.
    EXPECT_STREQ(text, "d:\\");
    DestroyWindow(dialog);
}

// The names a subclassed list box was sent, and the procedure it replaced.
std::vector<std::string> addedToSubclass;
// Kept outside the test because WatchingListProc has to reach it with nothing but the message's
// arguments.
WNDPROC listBoxProc = nullptr;

// Notes each added name and passes every message on, so the list box fills as usual. The text is
// copied into a string, as the pointer need not stay valid after the message.
LRESULT WatchingListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_ADDSTRING)
        addedToSubclass.push_back(reinterpret_cast<const char*>(lParam));
    return CallWindowProc(listBoxProc, hwnd, message, wParam, lParam);
}

// Each expected name stands at its place in the list, and the list holds no others.
void ExpectListHolds(HWND list, const std::vector<std::string>& expected) {
    // A failed ASSERT leaves only this helper, not the calling test. It needs a function that
    // returns void.
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), LRESULT(expected.size()));
    // The search start of -1 covers the whole list, so the index returned is the entry's real
    // place and must equal i.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                              reinterpret_cast<LPARAM>(expected[i].c_str())),
                  LRESULT(i))
            << expected[i];
}

TEST_F(DirList, AListBoxFilledInOneGoHoldsWhatASubclassedOneIsSentNameByName) {
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 430);
    const UINT flags = DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE | DDL_DIRECTORY | DDL_DRIVES;
    std::vector<std::string> expected = Listed("c:\\*.*", flags);
    // Guards against a comparison of near-empty lists. The drive gives seven names here: three
    // files, two directories and two drives.
    ASSERT_GT(expected.size(), 5u);
    char spec[80] = "c:\\*.*";
    ASSERT_TRUE(DlgDirList(dialog, spec, 430, 0, flags));
    ExpectListHolds(list, expected);

    addedToSubclass.clear();
    // The list box is subclassed only after the first fill, so the same control is filled both
    // ways. SetWindowLong returns the procedure it replaces, which the new one needs for every
    // message it passes on.
    listBoxProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(list, GWL_WNDPROC, reinterpret_cast<intptr_t>(&WatchingListProc)));
    // The first call cut the spec down to its mask, so it is written afresh.
    std::strcpy(spec, "c:\\*.*");
    ASSERT_TRUE(DlgDirList(dialog, spec, 430, 0, flags));
    ExpectListHolds(list, expected);
    EXPECT_EQ(addedToSubclass, expected) << "the subclass is sent every name it shows";
    // The original procedure is put back before the window goes, so its last messages no longer
    // pass through the watcher.
    SetWindowLong(list, GWL_WNDPROC, reinterpret_cast<intptr_t>(listBoxProc));
    DestroyWindow(dialog);
}

TEST_F(DirList, ASpecThatNamesNothingFailsAndChangesNothing) {
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    char good[80] = "*.*";
    ASSERT_TRUE(DlgDirList(dialog, good, 430, 400, DDL_READWRITE));
    LRESULT count = SendDlgItemMessage(dialog, 430, LB_GETCOUNT, 0, 0);
    // An absent drive, an absent directory with a mask, and an absent directory that ends in a
    // backslash with no mask.
    for (const char* bad : {"q:\\*.*", "nosuch\\*.*", "games\\nosuch\\"}) {
        SCOPED_TRACE(bad);
        char spec[80];
        std::snprintf(spec, sizeof spec, "%s", bad);
        EXPECT_FALSE(DlgDirList(dialog, spec, 430, 400, DDL_READWRITE));
        EXPECT_STREQ(spec, bad);
        EXPECT_EQ(CurrentDirectory(), "C:\\");
        // The list keeps its earlier entries, so a failing call must find its error before it
        // empties the list box.
        EXPECT_EQ(SendDlgItemMessage(dialog, 430, LB_GETCOUNT, 0, 0), count);
    }
    DestroyWindow(dialog);
}

TEST_F(DirList, ALongPathIsShortenedToTheLabelKeepingTheDriveAndTheLastDirectories) {
    drives->write('c', "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/F", "f");
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    char spec[80] = "aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd";
    // With 0 for the list box, only the current directory and the label change. The spec has no
    // mask, so its last part is taken as a directory too.
    ASSERT_TRUE(DlgDirList(dialog, spec, 0, 400, DDL_READWRITE));
    char text[80];
    GetDlgItemText(dialog, 400, text, sizeof text);
    // The full path takes 38 characters and this form 15. Keeping cccccccc as well would take 24,
    // more than the label's 20.
    EXPECT_STREQ(text, "c:\\...\\dddddddd") << "20 cells hold the last directory only";
    EXPECT_EQ(CurrentDirectory(), "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD");
    DestroyWindow(dialog);
}

TEST_F(DirList, DlgDirSelectGivesNamesToUse) {
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    char spec[80] = "games\\*.*";
    ASSERT_TRUE(DlgDirList(dialog, spec, 430, 0, DDL_DIRECTORY | DDL_DRIVES));
    struct Case {
        const char* entry;
        const char* name;
        BOOL directory;
    };
    // The brackets go, and what is left can be put in front of a mask: a directory gains a
    // backslash and a drive its colon. A file name comes back as it is.
    const Case cases[] = {
        {"[deep]", "deep\\", TRUE},
        {"[..]", "..\\", TRUE},
        {"[-d-]", "d:", TRUE},
        {"chess.exe", "chess.exe", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LRESULT index = SendDlgItemMessage(dialog, 430, LB_SELECTSTRING, WPARAM(-1),
                                           reinterpret_cast<LPARAM>(c.entry));
        // LB_SELECTSTRING gives a negative value when nothing matches. Going on would then test
        // the selection of an earlier case.
        ASSERT_GE(index, 0);
        char buffer[80];
        // The fill ensures that the string compared below was written, with its terminator, by
        // this call.
        std::memset(buffer, 0xCC, sizeof buffer);
        EXPECT_EQ(DlgDirSelect(dialog, buffer, 430), c.directory);
        EXPECT_STREQ(buffer, c.name);
    }
    SendDlgItemMessage(dialog, 430, LB_SETCURSEL, WPARAM(-1), 0);
    char buffer[80] = "stale";
    // FALSE is also the answer for a file, so the emptied buffer is what tells a caller that
    // nothing is selected.
    EXPECT_FALSE(DlgDirSelect(dialog, buffer, 430));
    EXPECT_STREQ(buffer, "") << "nothing current";
    DestroyWindow(dialog);
}

TEST_F(DirList, TheDriveBoxListsAndSelectsDrives) {
    HWND dialog = CreateDialog(instance, "LISTS", HWND(), &TestDialogProc);
    // There is room for the terminator alone, so the call must not write a default mask back into
    // an empty spec.
    char empty[1] = "";
    EXPECT_TRUE(DlgDirListComboBox(dialog, empty, 420, 0, DDL_DRIVES | DDL_EXCLUSIVE));
    EXPECT_EQ(SendDlgItemMessage(dialog, 420, CB_GETCOUNT, 0, 0), 2);
    SendDlgItemMessage(dialog, 420, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("[-d-]"));
    char buffer[80];
    EXPECT_TRUE(DlgDirSelectComboBox(dialog, buffer, 420));
    EXPECT_STREQ(buffer, "d:");
    EXPECT_EQ(CurrentDirectory(), "C:\\") << "an empty spec changes nothing";
    DestroyWindow(dialog);
}

} // namespace
