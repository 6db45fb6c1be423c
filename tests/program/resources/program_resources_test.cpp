// The program's templates as the dialog manager finds them, the main window in both layouts
// drawn on a terminal of 80 by 24, and the faces of every picture button.
#include "quorvel_ids.h"

#include "bwcc.h"
#include "host_file.h"
#include "kernel/modules.h"
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "user.h"
#include "user/core/class_table.h"
#include "user/core/resources.h"
#include "user/core/window_table.h"
#include "user/dialogs/dialog_units.h"
#include "user/help/help_file.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the program's resources without running the program: dialog templates, the main window's
// layouts, the button pictures and the help file. SetUp enters a module under the program's name,
// whose instance the lookups use, and registers the window class that both main templates name, so
// that they can be created as real windows. The layout test draws them on the memory screen and
// reads back both the rectangles and the text. The picture test works from the template's items
// alone, and the help test reads a host file.
class ProgramResources : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformReset();
        // The lookups by name and number below go through this instance, so it must exist before
        // the class is registered and before any test body runs.
        instance = kernel::EnterModule("QUORVEL", reinterpret_cast<const void*>(&MainClassProc));
        screen::SetActiveScreen(&memory);
        WNDCLASS record;
        record.lpfnWndProc = &MainClassProc;
        // A dialog window of a private class needs these extra bytes, in which the dialog manager
        // keeps its own data.
        record.cbWndExtra = DLGWINDOWEXTRA;
        // Must match the class name in APPBOX and APPBOX2, or neither window could be created.
        record.lpszClassName = "BorDlg_Quorvel";
        ASSERT_TRUE(RegisterClass(&record));
    }
    void TearDown() override {
        // The screen is a member of the fixture and dies after TearDown, so the window system must
        // let go of it first.
        screen::SetActiveScreen(nullptr);
        PlatformReset();
    }
    // Static because a window procedure is called through a plain function pointer, without an
    // object.
    static LRESULT MainClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return BorDefDialogProc(hwnd, message, wParam, lParam);
    }

    HINSTANCE instance;
    screen::MemoryScreen memory{80, 24};
};

struct Expected {
    const char* name;
    const char* className;
    // In dialog units, as the template states them, not in screen cells.
    int16_t width, height;
    const char* caption;
};

TEST_F(ProgramResources, EveryTemplateIsFoundWithItsClassSizeAndCaption) {
    const Expected templates[] = {
        {"APPBOX", "BorDlg_Quorvel", 324, 176, "Quorvel"},
        {"APPBOX2", "BorDlg_Quorvel", 276, 176, "Quorvel"},
        {"STATUSBOX", "BorDlg", 228, 84, "WC Quorvel"},
        {"SETTINGSBOX", "BorDLg", 172, 144, "Settings"},
        {"MASKBOX", "BorDlg", 140, 92, "File Display Mask"},
        {"RUNBOX", "BorDlg", 208, 92, "Run Program"},
        {"RNFILEBOX", "BorDlg", 140, 92, "Rename File"},
        {"RNFILESBOX", "BorDlg", 140, 92, "Rename Files"},
        {"RNDIRBOX", "BorDlg", 140, 92, "Rename Directory"},
        {"MKDIRBOX", "BorDlg", 140, 92, "Make Directory"},
        {"ABOUTBOX", "BorDlg", 192, 150, ""},
        {"FILEINFOBOX", "BorDlg", 212, 116, "File Information"},
        {"SYSINFOBOX", "BorDlg", 136, 132, "System Information"},
        {"DRIVEINFOBOX", "BorDlg", 288, 120, "Drive Information"},
    };
    for (const Expected& e : templates) {
        SCOPED_TRACE(e.name);
        const user::DialogTemplate* found = user::FindDialogTemplate(instance, e.name);
        ASSERT_NE(found, nullptr);
        // Compared with case, so the odd spelling "BorDLg" of SETTINGSBOX has to be in the table
        // as well.
        EXPECT_STREQ(found->className, e.className);
        EXPECT_EQ(found->width, e.width);
        EXPECT_EQ(found->height, e.height);
        // A template without a caption may hold null here; it counts as "", which is what ABOUTBOX
        // expects.
        EXPECT_STREQ(found->caption ? found->caption : "", e.caption);
        EXPECT_EQ(found->style & WS_VISIBLE, 0u) << "every window is shown by the program";
    }
    EXPECT_NE(user::FindDialogTemplate(instance, "appbox"), nullptr)
        << "names compare without case";
    EXPECT_NE(user::FindIcon(instance, "APPICON"), nullptr);
    EXPECT_NE(user::FindIcon(instance, "AppIcon"), nullptr);
}

// The main window's children as they lie on the screen.
struct Placed {
    int id;
    std::string className;
    user::CellRect rect;
};

std::vector<Placed> ChildrenOf(HWND dialog) {
    std::vector<Placed> placed;
    for (HWND child : user::Find(dialog)->children) {
        const user::Window* window = user::Find(child);
        // The cast makes an id of 65535 come out as -1, the value by which
        // HeadingsOfTheCommandTable knows a label.
        placed.push_back(
            {int16_t(window->id), window->windowClass->name, user::WindowRectOnScreen(child)});
    }
    return placed;
}

bool Overlap(const user::CellRect& a, const user::CellRect& b) {
    // The right and bottom edges are exclusive, so neighbours that touch do not overlap: with one
    // at x 0, width 11, and the next at x 11, the test 11 < 0 + 11 fails.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const Placed& p) {
    return std::to_string(p.id) + " " + p.className + " at " + std::to_string(p.rect.x) + "," +
           std::to_string(p.rect.y) + " " + std::to_string(p.rect.width) + "x" +
           std::to_string(p.rect.height);
}

// The APPBOX2 command buttons stand outside the window on purpose: only their Alt keys count.
bool HiddenCommandButton(const char* layout, const Placed& p) {
    // Relies on the command ids forming one unbroken range from CMD_COPYFILES to CMD_DRIVEINFO. In
    // APPBOX the same ids belong to visible buttons and get the full checks.
    return std::strcmp(layout, "APPBOX2") == 0 && p.id >= CMD_COPYFILES && p.id <= CMD_DRIVEINFO;
}

// APPBOX2's heading " Command" is as wide as the table, and "Alt+" stands over its right end;
// both texts still show whole, which the test checks by their text.
bool HeadingsOfTheCommandTable(const Placed& a, const Placed& b) {
    // Kept narrow on purpose: two one-row labels on the same row. A label that runs into a button,
    // or into a label on another row, is still reported.
    return a.id == -1 && b.id == -1 && a.className == "STATIC" && b.className == "STATIC" &&
           a.rect.height == 1 && b.rect.height == 1 && a.rect.y == b.rect.y;
}

TEST_F(ProgramResources, TheMainWindowInBothLayoutsShowsEveryControlWholeAndApart) {
    for (const char* layout : {"APPBOX", "APPBOX2"}) {
        SCOPED_TRACE(layout);
        HWND main = BorCreateDialog(instance, layout, HWND(), nullptr);
        ASSERT_TRUE(main);
        ShowWindow(main, SW_SHOWNORMAL);
        // Draws at once, since no message loop runs here to do it later.
        user::RedrawNow();
        user::CellRect client = user::ClientClipOnScreen(main);
        EXPECT_LE(client.x + client.width, 80);
        EXPECT_LE(client.y + client.height, 23) << "the bottom row is the window's edge";

        std::vector<Placed> children = ChildrenOf(main);
        // Points into children, which must not grow or move while these are in use.
        std::vector<const Placed*> seen;
        for (const Placed& p : children) {
            if (HiddenCommandButton(layout, p)) {
                // A hidden button has to lie wholly outside: even a partial overlap would show a
                // piece of it.
                EXPECT_FALSE(Overlap(p.rect, client)) << Describe(p);
                continue;
            }
            if (p.className == "BorShade") {
                // The dividing line spans the template's whole width, one column more than the
                // terminal has; a decoration may, as long as it stays in the window.
                user::CellRect window = user::WindowRectOnScreen(main);
                EXPECT_TRUE(Overlap(p.rect, window)) << Describe(p);
                EXPECT_LE(p.rect.y + p.rect.height, client.y + client.height) << Describe(p);
                continue;
            }
            // The four checks together say that no side of the control is cut off by the client
            // area. Controls that get this far are also compared with each other below.
            EXPECT_GE(p.rect.x, client.x) << Describe(p);
            EXPECT_GE(p.rect.y, client.y) << Describe(p);
            EXPECT_LE(p.rect.x + p.rect.width, client.x + client.width) << Describe(p);
            EXPECT_LE(p.rect.y + p.rect.height, client.y + client.height) << Describe(p);
            seen.push_back(&p);
        }
        // Starting j at i + 1 compares each pair once and never a control with itself.
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j)
                if (!HeadingsOfTheCommandTable(*seen[i], *seen[j])) {
                    EXPECT_FALSE(Overlap(seen[i]->rect, seen[j]->rect))
                        << Describe(*seen[i]) << " and " << Describe(*seen[j]);
                }

        SetDlgItemText(main, IDC_STATUS, "3 file(s), 1,234 bytes - Selected");
        SendDlgItemMessage(main, IDC_DRIVES, CB_ADDSTRING, 0, LPARAM("[-c-]"));
        // Adding a string does not select it; without this the closed combo box would not show
        // "[-c-]".
        SendDlgItemMessage(main, IDC_DRIVES, CB_SETCURSEL, 0, 0);
        user::RedrawNow();
        // Read after the second redraw, so that a failure message prints the screen with the
        // status line and the drive on it.
        const std::string text = memory.text();
        // The label's 43 units are 11 columns: its colon does not fit.
        for (const char* shown : {"Source directory", "Destination directory", "Destination",
                                  "3 file(s), 1,234 bytes - Selected", "[-c-]"})
            EXPECT_TRUE(memory.shows(shown)) << shown << "\n" << text;
        if (std::strcmp(layout, "APPBOX") == 0) {
            for (const char* label :
                 {"Copy Files", "Move Files", "Delete Files", "Ren Files", "File Info", "Edit File",
                  "Make Dir", "Copy Dir", "Delete Dir", "Ren Dir", "Mask", "Run", "Sys Info",
                  "Drive Info", "Help", "Swap", "Root", "Parent"})
                EXPECT_TRUE(memory.shows(label)) << label << "\n" << text;
        } else {
            for (const char* shown :
                 {"Copy Files", "Rename Dir", "System Info", "Help", " Command", "Alt+", "F1"})
                EXPECT_TRUE(memory.shows(shown)) << shown << "\n" << text;
        }
        // Both layouts share the one screen, and texts left by APPBOX could satisfy the checks
        // meant for APPBOX2.
        DestroyWindow(main);
    }
}

TEST_F(ProgramResources, EveryPictureButtonHasItsSixFacesAndTheNormalOnesFitTheirButtons) {
    const int offsets[] = {BORBTN_NORMAL,        BORBTN_PRESSED,        BORBTN_FOCUSED,
                           BORBTN_NORMAL_LOWRES, BORBTN_PRESSED_LOWRES, BORBTN_FOCUSED_LOWRES};
    const user::DialogTemplate* appbox = user::FindDialogTemplate(instance, "APPBOX");
    ASSERT_NE(appbox, nullptr);
    int buttons = 0;
    for (int i = 0; i < appbox->itemCount; ++i) {
        const user::DialogItemTemplate& item = appbox->items[i];
        // Takes the picture buttons only; Help is left out because its picture is not looked up
        // under this program's numbers here.
        if (std::strcmp(item.className, "BorBtn") != 0 || item.id == BORBTN_IDHELP)
            continue;
        ++buttons;
        SCOPED_TRACE(item.id);
        // Template sizes are in dialog units and pictures in cells, so the button is converted
        // before the two are compared.
        user::CellRect cells = user::DialogUnitsToCells(item.x, item.y, item.width, item.height);
        std::vector<std::u32string> looks;
        for (int offset : offsets) {
            // A face's number is the button's id plus the offset of its state and resolution.
            const user::Picture* face = user::FindPicture(instance, item.id + offset);
            ASSERT_NE(face, nullptr) << "offset " << offset;
            EXPECT_LE(face->width, cells.width) << "offset " << offset;
            EXPECT_LE(face->height, cells.height) << "offset " << offset;
            // The top row stands for the whole face. The order follows offsets: entries 0 to 2 are
            // normal, pressed and focused, and 3 to 5 the same in low resolution.
            looks.push_back(face->rows[0]);
            int underlined = 0;
            for (int x = 0; x < face->width; ++x)
                underlined += face->marks[0][x] == '_';
            // One mark in the top row means exactly one Alt letter; the arrow button has none.
            EXPECT_EQ(underlined, item.id == IDC_ARROW_BUTTON ? 0 : 1)
                << "the Alt letter, offset " << offset;
        }
        // Normal, pressed and focused look apart, in either resolution.
        for (int set : {0, 3}) {
            EXPECT_NE(looks[set], looks[set + 1]);
            EXPECT_NE(looks[set], looks[set + 2]);
            EXPECT_NE(looks[set + 1], looks[set + 2]);
        }
    }
    // Guards the loop itself: if the class name stopped matching, nothing would be checked and the
    // test would still pass. 4 + 14 = 18.
    EXPECT_EQ(buttons, 18) << "Swap, the arrow, Root, Parent and the fourteen commands";
}

TEST_F(ProgramResources, TheHelpFileReadsWithoutErrorAndHasATopicPerCommandSettingAndKey) {
    std::optional<std::string> text = ReadHostFile(QUORVEL_HELP_FILE);
    ASSERT_TRUE(text) << QUORVEL_HELP_FILE;
    help::HelpFile help;
    help::ParseError error;
    ASSERT_TRUE(help::ParseHelpFile(*text, &help, &error))
        << "line " << error.line << ": " << error.message;
    // The walk below starts at topic 0, so contents has to come first.
    EXPECT_EQ(help.topics.front().id, "contents");
    for (uint32_t command = CMD_COPYFILES; command <= CMD_DRIVEINFO; ++command)
        EXPECT_GE(help.findContext(command), 0) << "command " << command;
    EXPECT_GE(help.findContext(CMD_HELP), 0);
    // A word counts as found if it is a topic's id or, failing that, one of the keys; a negative
    // result from both fails.
    for (const char* key :
         {"settings", "keys", "WIN.INI", "associations", "drives", "swap", "progress", "launching"})
        EXPECT_GE(help.findTopic(key) >= 0 ? 0 : help.findKey(key), 0) << key;
    // Every topic is reached from the contents, directly or through another topic.
    std::vector<bool> reached(help.topics.size(), false);
    std::vector<int> todo = {0};
    // Topics are marked when they are put on the list, not when they are taken off, so none is
    // listed twice and links that lead in a circle still come to an end.
    reached[0] = true;
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        for (const help::Link& link : help.topics[size_t(at)].links) {
            int target = help.findTopic(link.target);
            // A link whose target is not a known topic is passed over here and not reported.
            if (target >= 0 && !reached[size_t(target)]) {
                reached[size_t(target)] = true;
                todo.push_back(target);
            }
        }
    }
    for (size_t i = 0; i < help.topics.size(); ++i)
        EXPECT_TRUE(reached[i]) << help.topics[i].id;
}

} // namespace
