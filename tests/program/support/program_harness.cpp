// The program's test harness.
#include "program_harness.h"

#include "app_state.h"
#include "kernel.h"
#include "kernel/program_start.h"
#include "msdos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

// Runs the program's WinMain inside the test process, against a memory screen and DOS drives that
// the fixture fills. A test first prepares files, WIN.INI and the current directory, then scripts
// the user, then calls run(), and afterwards reads what was left behind. The drives last as long
// as the harness while the program's globals are cleared for each run, so a second run meets the
// files of the first but none of its state. The static lookups of controls need live windows and
// so belong in the script's steps.
int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t showCommand);

namespace {

// Throws instead of recording a failed expectation, so the test does not go on with drives that
// are only half set up.
void Require(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error("fixture: " + what);
}

// A null dialog stands for the main window, looked up at the time of the call because each run
// makes a new one.
HWND DialogOrMain(HWND dialog) {
    return dialog ? dialog : MainWindow;
}

} // namespace

// One process calls WinMain several times, so the globals must be put back to zero by hand.
// Handles are only forgotten here, not destroyed. A new global that holds state has to be added,
// or its value leaks into the next run.
void ResetApplicationState() {
    ProgramInstance = HINSTANCE();
    MainWindow = HWND();
    StatusBox = HWND();
    SharedDialogProcInstance = nullptr;
    DirListProcInstance = nullptr;
    FileListProcInstance = nullptr;
    ViewListProcInstance = nullptr;
    OldDirListProc = nullptr;
    OldFileListProc = nullptr;
    OldViewListProc = nullptr;
    ConfirmFileReplace = ConfirmFileDelete = ConfirmDirReplace = ConfirmDirDelete = 0;
    UseSavedDirs = SettingsChanged = RunMinimized = CommandBusy = CloseAllowed = 0;
    CancelRequested = 0;
    ListBrush = HBRUSH();
    SourceSide = 0;
    std::memset(Dirs, 0, sizeof Dirs);
    std::memset(FileMask, 0, sizeof FileMask);
    std::memset(Editor, 0, sizeof Editor);
    std::memset(RunHistory, 0, sizeof RunHistory);
    RunHistoryNext = 0;
    std::memset(DialogInput, 0, sizeof DialogInput);
    ErrorCode = 0;
    std::memset(HelpPath, 0, sizeof HelpPath);
}

ProgramHarness::ProgramHarness(std::string_view winIni)
    : user_(std::make_unique<screen::MemoryScreen>(80, 24)),
      lastUser_(std::make_unique<screen::MemoryScreen>(80, 24)) {
    dir("C:\\WINDOWS");
    setWinIni(winIni);
}

ProgramHarness::~ProgramHarness() = default;

void ProgramHarness::dir(const std::string& dosPath) {
    // Each level in turn; one that is there already is fine.
    for (size_t at = 3; at <= dosPath.size(); ++at) {
        // The scan starts behind the drive's "C:\", so the path must be a full one. "C:\WORK\SUB"
        // is cut at 7 and at 11, which gives "C:\WORK" and then "C:\WORK\SUB": parents come before
        // children.
        if (at == dosPath.size() || dosPath[at] == '\\') {
            std::string level = dosPath.substr(0, at);
            WORD attributes = 0;
            if (DosGetAttributes(level.c_str(), &attributes) != 0)
                Require(DosMakeDirectory(level.c_str()) == 0, "cannot make " + level);
        }
    }
}

void ProgramHarness::file(const std::string& dosPath, std::string_view content) {
    size_t slash = dosPath.rfind('\\');
    // In "C:\A.TXT" the last backslash is at 2, so the file lies in the root and there is no
    // directory to make.
    if (slash != std::string::npos && slash > 2)
        dir(dosPath.substr(0, slash));
    WORD handle = 0;
    Require(DosCreateFile(dosPath.c_str(), 0x20, &handle) == 0, "cannot create " + dosPath);
    WORD done = 0;
    // A write takes a 16-bit count, so content above 65535 bytes cannot match `done` below and
    // throws. Empty content skips the write and leaves `done` at 0, which does match.
    if (!content.empty())
        DosWriteFile(handle, content.data(), WORD(content.size()), &done);
    // Closed before the check, so that a short write does not leave the handle open when it
    // throws.
    DosCloseFile(handle);
    Require(done == content.size(), "cannot write " + dosPath);
}

void ProgramHarness::attributes(const std::string& dosPath, uint16_t attributes) {
    Require(DosSetAttributes(dosPath.c_str(), attributes) == 0, "cannot mark " + dosPath);
}

void ProgramHarness::enter(const std::string& dosPath) {
    // Changing the directory does not change the drive, so the drive is set first. Setting bit
    // 0x20 makes the letter lower case: 'C' becomes 'c', and 'c' - 'a' is drive 2.
    DosSetDefaultDrive(BYTE((dosPath[0] | 0x20) - 'a'));
    Require(DosChangeDirectory(dosPath.c_str()) == 0, "cannot enter " + dosPath);
}

void ProgramHarness::setWinIni(std::string_view text) {
    drives_.write('c', "WINDOWS/WIN.INI", text);
}

std::string ProgramHarness::winIni() const {
    return drives_.read('c', "WINDOWS/WIN.INI");
}

std::optional<std::string> ProgramHarness::profile(const char* section, const char* key) const {
    // A default that no real value takes tells a missing key from an empty one.
    const char* missing = "\x01missing";
    char value[256] = "";
    GetProfileString(section, key, missing, value, sizeof value);
    if (std::strcmp(value, missing) == 0)
        return std::nullopt;
    return std::string(value);
}

std::vector<std::string> ProgramHarness::sectionKeys(const char* section) const {
    char list[4096] = "";
    // A null key asks for the names of all keys, each ended by a zero. For "Main Dir" and "Mask"
    // the loop reads at 0 and at 9, then stops at 14.
    int16_t length = GetProfileString(section, nullptr, "", list, sizeof list);
    std::vector<std::string> keys;
    for (int at = 0; at < length && list[at] != '\0'; at += int(std::strlen(list + at)) + 1)
        keys.emplace_back(list + at);
    return keys;
}

int ProgramHarness::run() {
    // Done before the run and not after it, so that a test can still look at the globals once the
    // program has ended.
    ResetApplicationState();
    int result = kernel::RunWinMainOnScreen(&WinMain, *user_);
    // A script the program never got to the end of proves nothing of what it left out: its
    // checkpoints, where the assertions are, did not run.
    EXPECT_EQ(user_->pending(), 0u) << "the program ended before its scripted user was done";
    // The class is the first instance's; every run here is a first instance again.
    UnregisterClass("BorDlg_Quorvel", ProgramInstance);
    // The played screen is kept for checks after the run, and a fresh one takes the next script. A
    // reference got from user() before the run stays valid until the following run replaces
    // lastUser_.
    lastUser_ = std::move(user_);
    user_ = std::make_unique<screen::MemoryScreen>(80, 24);
    return result;
}

HWND ProgramHarness::control(int id, HWND dialog) {
    return GetDlgItem(DialogOrMain(dialog), int16_t(id));
}

std::string ProgramHarness::text(int id, HWND dialog) {
    char buffer[512] = "";
    GetDlgItemText(DialogOrMain(dialog), int16_t(id), buffer, sizeof buffer);
    return buffer;
}

namespace {

// List boxes and combo boxes differ only in the message numbers, which the caller passes. A
// negative count, the error answer, gives an empty result.
std::vector<std::string> ListTexts(HWND list, UINT getCount, UINT getText) {
    std::vector<std::string> found;
    LRESULT count = SendMessage(list, getCount, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        char item[512] = "";
        SendMessage(list, getText, WPARAM(index), reinterpret_cast<LPARAM>(item));
        found.emplace_back(item);
    }
    return found;
}

} // namespace

std::vector<std::string> ProgramHarness::items(int id, HWND dialog) {
    return ListTexts(control(id, dialog), LB_GETCOUNT, LB_GETTEXT);
}

std::vector<std::string> ProgramHarness::comboItems(int id, HWND dialog) {
    return ListTexts(control(id, dialog), CB_GETCOUNT, CB_GETLBTEXT);
}

std::vector<std::string> ProgramHarness::selectedItems(int id, HWND dialog) {
    HWND list = control(id, dialog);
    std::vector<std::string> found;
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        // The answer is positive for a selected item, 0 for an unselected one and negative on
        // error; the last two are both skipped.
        if (SendMessage(list, LB_GETSEL, WPARAM(index), 0) <= 0)
            continue;
        char item[512] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(item));
        found.emplace_back(item);
    }
    return found;
}

bool ProgramHarness::enabled(int id, HWND dialog) {
    return IsWindowEnabled(control(id, dialog)) != 0;
}

int ProgramHarness::focusedId() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

// The window rectangle is in screen cells, so dx and dy count cells from the control's top left
// corner, frame included.
screen::CellPoint ProgramHarness::cell(int id, int dx, int dy, HWND dialog) {
    RECT rect;
    GetWindowRect(control(id, dialog), &rect);
    return {rect.left + dx, rect.top + dy};
}

namespace {

// The cells of a row as texts of one character each (the row is UTF-8, one character a cell).
std::vector<std::string> RowCells(const std::string& row) {
    std::vector<std::string> cells;
    for (size_t at = 0; at < row.size();) {
        size_t length = 1;
        unsigned char lead = static_cast<unsigned char>(row[at]);
        // The lead byte tells the length of the character. A frame line such as '│' takes three
        // bytes; counted bytewise it would push all later columns two to the right.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        cells.push_back(row.substr(at, length));
        at += length;
    }
    return cells;
}

} // namespace

// Searches the drawn screen, not the control's items, so an item scrolled out of view gives
// nullopt. The topmost, then leftmost match wins. The text must be ASCII, because each of its
// bytes is compared with one whole cell.
std::optional<screen::CellPoint> ProgramHarness::itemCell(int id, std::string_view itemText,
                                                          HWND dialog) {
    RECT rect;
    GetWindowRect(control(id, dialog), &rect);
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::vector<std::string> cells = RowCells(user().row(y));
        // The text must end inside the control: between columns 5 and 20, six characters can start
        // at 5 to 14.
        for (int x = rect.left; x + int(itemText.size()) <= rect.right; ++x) {
            bool same = x + int(itemText.size()) <= int(cells.size());
            for (size_t i = 0; same && i < itemText.size(); ++i)
                same = cells[size_t(x) + i] == std::string(1, itemText[i]);
            if (same)
                return screen::CellPoint{x, y};
        }
    }
    return std::nullopt;
}
