// The whole program in-process for its tests: temporary drives c: and d:, a WIN.INI in
// C:\WINDOWS, and a scripted user on an 80x24 memory screen. run() starts WinMain on that screen
// with the shared application state as it is at load, and gives back its exit code; the script
// (keys, clicks, checkpoints) is written on user() before, and checkpoints may add to it while
// the program runs. The helpers that read windows work inside checkpoints, while they exist.
#pragma once

#include "screen/memory_screen.h"
#include "temp_drives.h"
#include "user.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProgramHarness {
  public:
    // The WIN.INI the program starts with (written whole into C:\WINDOWS\WIN.INI).
    explicit ProgramHarness(std::string_view winIni = "[windows]\n");
    ~ProgramHarness();

    TempDrives& drives() { return drives_; }
    // The user of the next run (a fresh one after each run).
    screen::MemoryScreen& user() { return *user_; }
    // The user of the last run, to look at what it saw last.
    screen::MemoryScreen& lastUser() { return *lastUser_; }

    // Makes a DOS directory (and its parents) on a drive, or writes a file there:
    // dir("C:\\WORK\\SUB"), file("C:\\WORK\\A.TXT", "text").
    void dir(const std::string& dosPath);
    void file(const std::string& dosPath, std::string_view content = "");
    // Gives a file the DOS attributes (hidden 2, system 4, read-only 1, archive 0x20).
    void attributes(const std::string& dosPath, uint16_t attributes);
    // The current drive and directory at start, as a DOS path.
    void enter(const std::string& dosPath);

    void setWinIni(std::string_view text);
    std::string winIni() const;
    // A key of WIN.INI as the profile functions read it; nothing when it is not there.
    std::optional<std::string> profile(const char* section, const char* key) const;
    // The keys of a section, in file order.
    std::vector<std::string> sectionKeys(const char* section) const;

    // Runs the program to its end; the exit code. A program that ends before its scripted user
    // is done fails the test.
    int run();

    // The user closes the main window with Alt+F4 (F4 is F1 + 3).
    screen::MemoryScreen& closeWithAltF4() { return user().key(VK_F1 + 3, screen::Alt); }

    // During a run: the main window's controls (or another dialog's).
    static HWND control(int id, HWND dialog = HWND());
    static std::string text(int id, HWND dialog = HWND());
    // A list box's items, a combo box's items.
    static std::vector<std::string> items(int id, HWND dialog = HWND());
    static std::vector<std::string> comboItems(int id, HWND dialog = HWND());
    static std::vector<std::string> selectedItems(int id, HWND dialog = HWND());
    static bool enabled(int id, HWND dialog = HWND());
    static int focusedId();
    // A cell inside a control on the screen: its top-left inner cell moved by dx, dy.
    static screen::CellPoint cell(int id, int dx = 0, int dy = 0, HWND dialog = HWND());
    // The cell that shows a list item's text, inside the list's rectangle.
    std::optional<screen::CellPoint> itemCell(int id, std::string_view itemText,
                                              HWND dialog = HWND());

  private:
    TempDrives drives_;
    std::unique_ptr<screen::MemoryScreen> user_;
    std::unique_ptr<screen::MemoryScreen> lastUser_;
};

// Puts every variable of the shared application state back to its value at load.
void ResetApplicationState();
