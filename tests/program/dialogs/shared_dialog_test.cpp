// The shared dialog procedure on the program's own templates, driven by a scripted user on a
// memory screen: what each dialog starts with, what OK and Cancel leave in the shared state, the
// text limits, the Run history ring and the name fields' OK button.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel/program_start.h"
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "temp_drives.h"
#include "user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the program's dialogs one at a time from scripted keys and checks the global state they
// leave behind. A test calls Run with a template name and a function that queues keys and look-in
// steps; Run stores the name here, because a WinMain has no parameter for it, and starts
// RunOneDialog on a memory screen. The look-in steps run while the dialog is open and read it
// through Dialog, OkEnabled, ItemText and Offered. The globals outlive each dialog, so one test
// can run several in a row, and SetUp clears them between tests.
const char* TemplateName = nullptr;

// A program of the test's own: it binds the imports as the program does and runs one dialog.
int16_t RunOneDialog(HINSTANCE instance, HINSTANCE, LPSTR, int16_t) {
    ProgramInstance = instance;
    char error[256];
    // Without the imports no dialog is opened; -100 matches neither IDOK nor IDCANCEL, so a test
    // that expects one of them fails.
    if (!BindProgramImports(error, sizeof error))
        return -100;
    return RunModalDialog(instance, TemplateName, HWND(), SharedDialogProc);
}

// The dialog that is open, and what the user can see of it.
HWND Dialog() {
    // A modal dialog is the active window while it runs, so this and the helpers built on it only
    // make sense inside a then() step.
    return GetActiveWindow();
}
bool OkEnabled() {
    return IsWindowEnabled(GetDlgItem(Dialog(), IDOK)) != 0;
}
std::string ItemText(int16_t id) {
    // Starts empty, so an item without text reads as "".
    char text[256] = "";
    GetDlgItemText(Dialog(), id, text, sizeof text);
    return text;
}

class SharedDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        // These are globals of the program, not of the fixture: what an earlier test left in them
        // would show up as a dialog's starting text or ticks.
        FileMask[0] = '\0';
        Editor[0] = '\0';
        DialogInput[0] = '\0';
        for (auto& entry : RunHistory)
            entry[0] = '\0';
        RunHistoryNext = 0;
        RunMinimized = 0;
        SettingsChanged = 0;
        ConfirmFileReplace = ConfirmFileDelete = ConfirmDirReplace = ConfirmDirDelete = 0;
        UseSavedDirs = 0;
        CancelRequested = 0;
    }
    // Runs the dialog with the script that `play` adds; the code it ended with.
    int16_t Run(const char* name, const std::function<void(screen::MemoryScreen&)>& play) {
        screen::MemoryScreen user(80, 24);
        // Only queues the script. The steps run later, once the dialog is up, so whatever they
        // capture by reference must live until Run returns.
        play(user);
        user.close();
        TemplateName = name;
        return kernel::RunWinMainOnScreen(&RunOneDialog, user);
    }

    TempDrives drives_;
};

TEST_F(SharedDialogTest, MaskTakesElevenOfTwelveCharactersAndCancelKeepsTheOldMask) {
    std::strcpy(FileMask, "*.*");
    std::string oldMask, startText;
    int16_t result = Run("MASKBOX", [&](screen::MemoryScreen& user) {
        // Queued ahead of the typing, so it sees the texts the dialog opened with.
        user.then([&] {
            oldMask = ItemText(IDC_OLD_MASK);
            startText = ItemText(IDC_NAME_EDIT);
        });
        // Typing replaces the starting "*.*". Of the 15 characters the field takes 12,
        // "abcdefgh.txt", which DialogInput gets whole; FileMask keeps 11 of them, "abcdefgh.tx".
        user.type("abcdefgh.txtxyz\n");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(oldMask, "*.*");
    EXPECT_EQ(startText, "*.*");
    EXPECT_STREQ(FileMask, "abcdefgh.tx");
    EXPECT_STREQ(DialogInput, "abcdefgh.txt");

    result = Run("MASKBOX", [](screen::MemoryScreen& user) {
        user.type("*.doc");
        user.key(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_STREQ(FileMask, "abcdefgh.tx");
    // Cancel empties DialogInput but leaves the mask from the first run alone.
    EXPECT_STREQ(DialogInput, "");
}

TEST_F(SharedDialogTest, NameFieldsOfferOkOnlyWithTextAndTakeTwelveCharacters) {
    for (const char* name : {"MKDIRBOX", "RNFILESBOX", "MASKBOX"}) {
        std::vector<bool> okStates;
        int16_t result = Run(name, [&](screen::MemoryScreen& user) {
            // Empty the field, whatever it starts with.
            user.key(VK_DELETE);
            user.then([&] { okStates.push_back(OkEnabled()); });
            // Enter with OK disabled ends nothing.
            user.key(VK_RETURN);
            user.type("a");
            user.then([&] { okStates.push_back(OkEnabled()); });
            user.key(VK_BACK);
            user.then([&] { okStates.push_back(OkEnabled()); });
            // Sixteen letters are typed into the field that Backspace has just emptied, and the
            // first twelve, a to l, stay.
            user.type("abcdefghijklmnop\n");
        });
        EXPECT_EQ(result, IDOK) << name;
        EXPECT_EQ(okStates, (std::vector<bool>{false, true, false})) << name;
        EXPECT_STREQ(DialogInput, "abcdefghijkl") << name;
    }
}

TEST_F(SharedDialogTest, SettingsShowTheStateAndOkStoresItEvenUnchanged) {
    std::strcpy(Editor, "NOTEPAD.EXE");
    ConfirmFileReplace = 1;
    ConfirmDirDelete = 1;
    UseSavedDirs = 1;
    std::vector<UINT> ticks;
    std::string editor;
    int16_t result = Run("SETTINGSBOX", [&](screen::MemoryScreen& user) {
        user.then([&] {
            editor = ItemText(IDC_NAME_EDIT);
            // The five check boxes have consecutive ids. The state set above ticks the first, the
            // fourth and the fifth, hence {1, 0, 0, 1, 1}.
            for (int16_t id = IDC_CONFIRM_FILE_REPLACE; id <= IDC_USE_SAVED_DIRS; id++)
                ticks.push_back(IsDlgButtonChecked(Dialog(), id));
        });
        user.key(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(editor, "NOTEPAD.EXE");
    EXPECT_EQ(ticks, (std::vector<UINT>{1, 0, 0, 1, 1}));
    // OK raises this flag without comparing old and new values: no setting differs here.
    EXPECT_EQ(SettingsChanged, 1);
    EXPECT_STREQ(Editor, "NOTEPAD.EXE");
    EXPECT_STREQ(DialogInput, "NOTEPAD.EXE");
    EXPECT_EQ(ConfirmFileReplace, 1);
    EXPECT_EQ(ConfirmFileDelete, 0);
    EXPECT_EQ(ConfirmDirDelete, 1);
    EXPECT_EQ(UseSavedDirs, 1);
}

TEST_F(SharedDialogTest, SettingsCancelChangesNothingAndOkTakesTheBoxesAndAShorterEditor) {
    std::strcpy(Editor, "NOTEPAD.EXE");
    ConfirmFileReplace = 1;
    UseSavedDirs = 1;
    int16_t result = Run("SETTINGSBOX", [](screen::MemoryScreen& user) {
        user.type("vi");
        // Each Alt letter toggles one box. Both boxes start ticked and are cleared here, yet the
        // globals keep 1 because Esc ends the dialog.
        user.alt('r');
        user.alt('u');
        user.key(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(SettingsChanged, 0);
    EXPECT_STREQ(Editor, "NOTEPAD.EXE");
    EXPECT_EQ(ConfirmFileReplace, 1);
    EXPECT_EQ(UseSavedDirs, 1);

    // The field takes 79 characters; Editor keeps 78 of them.
    std::string longEditor(85, 'e');
    result = Run("SETTINGSBOX", [&](screen::MemoryScreen& user) {
        user.type(longEditor);
        // The boxes open from the unchanged globals, so the three toggles turn replace, delete and
        // saved directories from 1, 0, 1 into 0, 1, 0.
        user.alt('r');
        user.alt('d');
        user.alt('u');
        user.key(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(Editor), std::string(78, 'e'));
    EXPECT_EQ(std::string(DialogInput), std::string(79, 'e'));
    EXPECT_EQ(ConfirmFileReplace, 0);
    EXPECT_EQ(ConfirmFileDelete, 1);
    EXPECT_EQ(UseSavedDirs, 0);
    EXPECT_EQ(SettingsChanged, 1);
}

// The lines the Run dialog's list offers, in its order.
std::vector<std::string> Offered() {
    std::vector<std::string> lines;
    HWND combo = GetDlgItem(Dialog(), IDC_RUN_COMBO);
    LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        // CB_GETLBTEXT is given no buffer size, so this must hold the longest line; the history
        // keeps at most 79 characters of one.
        char line[128] = "";
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(line));
        lines.push_back(line);
    }
    return lines;
}

TEST_F(SharedDialogTest, RunHistoryIsARingOfTenListedInOrderOfTheAlphabet) {
    // Eleven lines, the first and the fourth alike: the eleventh overwrites the oldest.
    const char* lines[] = {"write", "calc", "zed", "write", "b1",      "b2",
                           "b3",    "b4",   "b5",  "b6",    "eleventh"};
    // Slots 0 to 9 take the first ten lines, the second "write" getting slot 3 of its own.
    // "eleventh" wraps round to slot 0, which leaves 1 as the next slot.
    for (const char* line : lines)
        ASSERT_EQ(Run("RUNBOX", [&](screen::MemoryScreen& user) { user.type(line).type("\n"); }),
                  IDOK);
    EXPECT_EQ(RunHistoryNext, 1);
    EXPECT_STREQ(RunHistory[0], "eleventh");

    std::vector<std::string> offered;
    std::string startText = "?";
    Run("RUNBOX", [&](screen::MemoryScreen& user) {
        user.then([&] {
            offered = Offered();
            startText = ItemText(IDC_RUN_COMBO);
        });
        // An empty OK still takes an entry: "calc", the oldest now, is no longer offered.
        user.key(VK_RETURN);
    });
    // Ten lines in ten slots: slot 0 no longer holds the first "write", so the word is listed
    // once, from slot 3. The list is sorted, the ring itself is not.
    EXPECT_EQ(offered, (std::vector<std::string>{"b1", "b2", "b3", "b4", "b5", "b6", "calc",
                                                 "eleventh", "write", "zed"}));
    EXPECT_EQ(startText, "");
    EXPECT_STREQ(DialogInput, "");
    EXPECT_STREQ(RunHistory[1], "");
    EXPECT_EQ(RunHistoryNext, 2);

    Run("RUNBOX", [&](screen::MemoryScreen& user) {
        user.then([&] { offered = Offered(); });
        user.key(VK_ESCAPE);
    });
    // The emptied slot 1 is not listed, which leaves nine lines, and Esc does not move the ring
    // on.
    EXPECT_EQ(offered.size(), 9u);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "calc"), 0);
    EXPECT_EQ(RunHistoryNext, 2);
}

TEST_F(SharedDialogTest, RunLimitsTheLineAndStartsUntickedEveryTime) {
    std::string typed(90, 'r');
    int16_t result = Run("RUNBOX", [&](screen::MemoryScreen& user) {
        user.type(typed);
        user.alt('m');
        user.key(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    // Of 90 characters the field takes 80, and the history entry keeps 79 of those.
    EXPECT_EQ(std::string(DialogInput), std::string(80, 'r'));
    EXPECT_EQ(std::string(RunHistory[0]), std::string(79, 'r'));
    EXPECT_EQ(RunMinimized, 1);

    // Neither 9 can come from the dialog, so the zeros below prove that the step ran. The flag is
    // already cleared when the dialog opens, before OK is pressed.
    UINT tick = 9;
    uint8_t minimizedAtOpen = 9;
    result = Run("RUNBOX", [&](screen::MemoryScreen& user) {
        user.then([&] {
            tick = IsDlgButtonChecked(Dialog(), IDC_RUN_MINIMIZED);
            minimizedAtOpen = RunMinimized;
        });
        user.type("x\n");
    });
    EXPECT_EQ(tick, 0u);
    EXPECT_EQ(minimizedAtOpen, 0);
    EXPECT_EQ(RunMinimized, 0);
}

TEST_F(SharedDialogTest, AboutEndsWithoutEffectAndEscEmptiesTheInput) {
    // The About box has no field to read, so OK leaves the old input alone, while Esc empties it
    // here as in the other dialogs.
    std::strcpy(DialogInput, "left over");
    EXPECT_EQ(Run("ABOUTBOX", [](screen::MemoryScreen& user) { user.key(VK_RETURN); }), IDOK);
    EXPECT_STREQ(DialogInput, "left over");
    EXPECT_EQ(Run("ABOUTBOX", [](screen::MemoryScreen& user) { user.key(VK_ESCAPE); }), IDCANCEL);
    EXPECT_STREQ(DialogInput, "");
}

} // namespace
