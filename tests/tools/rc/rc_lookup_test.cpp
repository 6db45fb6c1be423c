// Resources compiled at build time from test_dialogs.rc (module RCTEST) and own_dialogs.rc (the
// test program's own module), looked up as the dialog manager and the controls look them up.
#include "kernel.h"
#include "kernel/modules.h"
#include "platformhooks.h"
#include "test_ids.h"
#include "user.h"
#include "user/core/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks up compiled dialog templates, pictures and icons by module instance and by name or number,
// and compares the results with what the scripts say. Lookups in RCTEST take their instance from
// TestModule, which enters the module anew at each call and so still works after a platform reset.
// Item then picks a control from a template by identifier, and Row makes a row of cells comparable
// by content. The last test registers a table built by hand and takes it back.
HINSTANCE TestModule() {
    // Static, so that repeated entries under RCTEST pass the same address.
    static int anything;
    return kernel::EnterModule("RCTEST", &anything);
}

// Returns the first match in template order. Callers dereference the result unasked, so they must
// name an identifier that the template has.
const user::DialogItemTemplate* Item(const user::DialogTemplate* dialog, int id) {
    for (int i = 0; i < dialog->itemCount; ++i) {
        if (dialog->items[i].id == id)
            return &dialog->items[i];
    }
    return nullptr;
}

// EXPECT_EQ on two char32_t pointers would compare addresses; strings compare the cells. The row
// must end in a null.
std::u32string Row(const char32_t* row) {
    return row;
}

TEST(RcLookup, DialogTemplate_AsTheScriptWroteIt) {
    const user::DialogTemplate* pane = user::FindDialogTemplate(TestModule(), "PANEBOX");
    ASSERT_NE(pane, nullptr);
    EXPECT_STREQ(pane->name, "PANEBOX");
    // The whole style word is compared, so an extra bit fails too. DS_SETFONT goes with the font:
    // INFOBOX, which has none, is expected without it.
    EXPECT_EQ(pane->style, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT);
    EXPECT_EQ(pane->x, CW_USEDEFAULT);
    EXPECT_EQ(pane->width, 200);
    EXPECT_STREQ(pane->caption, "Pane Test");
    EXPECT_STREQ(pane->className, "BorDlg_RcTest");
    EXPECT_STREQ(pane->fontName, "Helv");
    EXPECT_EQ(pane->fontSize, 8);
    // Stops the test here on a wrong count, since items 0 and 4 are read by index below.
    ASSERT_EQ(pane->itemCount, 9);

    // Template order is the tab order: the file list first.
    EXPECT_EQ(pane->items[0].id, IDC_FILES);
    EXPECT_STREQ(pane->items[0].className, "LISTBOX");
    EXPECT_EQ(pane->items[0].style, WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT |
                                        LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | WS_VSCROLL |
                                        WS_BORDER | WS_GROUP | WS_TABSTOP);
    EXPECT_EQ(pane->items[0].x, 104);
    EXPECT_EQ(pane->items[0].height, 60);
    EXPECT_STREQ(Item(pane, IDC_SWAP)->text, "&w");
    EXPECT_STREQ(Item(pane, IDC_SWAP)->className, "BorBtn");
    // The low two bits hold the combo box type: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so
    // both bits must be compared.
    EXPECT_EQ(Item(pane, IDC_DRIVES)->style & 0x3, CBS_DROPDOWNLIST);
    EXPECT_EQ(pane->items[4].style, WS_CHILD | WS_VISIBLE | 3); // the vertical line
    // BS_PUSHBUTTON is 0, so this really checks that no other bit, such as WS_TABSTOP, was added.
    EXPECT_EQ(Item(pane, 200)->style, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);

    const user::DialogTemplate* progress = user::FindDialogTemplate(TestModule(), "ProgressBox");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->style & WS_VISIBLE, 0u); // made hidden, shown by the program
    EXPECT_EQ(Item(progress, IDC_STATUS)->style, WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP);
    EXPECT_EQ(Item(progress, IDCANCEL)->style,
              WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);

    const user::DialogTemplate* options = user::FindDialogTemplate(TestModule(), "optionsbox");
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->className, "BorDLg");
    EXPECT_EQ(Item(options, IDC_NAME)->style, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                                                  ES_AUTOHSCROLL | ES_LOWERCASE | ES_OEMCONVERT);
    // EXPECT_STREQ tells a null pointer from an empty string: this text must be there and empty,
    // while the caption that INFOBOX lacks is null.
    EXPECT_STREQ(Item(options, IDOK)->text, "");

    const user::DialogTemplate* info = user::FindDialogTemplate(TestModule(), "INFOBOX");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->caption, nullptr);
    EXPECT_EQ(info->fontName, nullptr);
    EXPECT_EQ(info->style, WS_POPUP | WS_DLGFRAME | WS_SYSMENU);
}

TEST(RcLookup, DialogTemplate_ByNumberAndNotByOtherNames) {
    const user::DialogTemplate* launch =
        user::FindDialogTemplate(TestModule(), MAKEINTRESOURCE(IDD_LAUNCH));
    ASSERT_NE(launch, nullptr);
    EXPECT_STREQ(launch->caption, "Launch");
    // Comparing pointers shows that "#" and decimal digits reach the very template found by
    // number; a leading zero changes nothing.
    EXPECT_EQ(user::FindDialogTemplate(TestModule(), "#120"), launch);
    EXPECT_EQ(user::FindDialogTemplate(TestModule(), "#0120"), launch);
    EXPECT_EQ(Item(launch, IDC_COMMAND)->style & 0x3, CBS_DROPDOWN);

    // Digits need the "#" before them, and nothing but digits may follow it. 70000 does not fit 16
    // bits and must not wrap to 4464. A macro's name is not a resource name.
    struct Case {
        const char* name;
    } missing[] = {{"120"}, {"IDD_LAUNCH"}, {"#"}, {"#12x"}, {"#70000"}, {"NOSUCHBOX"}, {""}};
    for (const Case& c : missing)
        EXPECT_EQ(user::FindDialogTemplate(TestModule(), c.name), nullptr) << c.name;
    EXPECT_EQ(user::FindDialogTemplate(TestModule(), MAKEINTRESOURCE(121)), nullptr);
    // The null pointer is also what MAKEINTRESOURCE(0) yields, so number 0 finds nothing either.
    EXPECT_EQ(user::FindDialogTemplate(TestModule(), nullptr), nullptr);
}

TEST(RcLookup, Instance_KeepsModulesApart) {
    // Both modules have a PANEBOX; the instance decides. 0 is the program's own module.
    const user::DialogTemplate* own = user::FindDialogTemplate(HINSTANCE(), "panebox");
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->caption, "Own Pane");
    EXPECT_EQ(user::FindDialogTemplate(GetModuleHandle(nullptr), "PANEBOX"), own);
    EXPECT_STREQ(user::FindDialogTemplate(TestModule(), "PANEBOX")->caption, "Pane Test");

    // RCTEST has this dialog, but a lookup does not go on to other modules when its own has no
    // match.
    EXPECT_EQ(user::FindDialogTemplate(HINSTANCE(), "PROGRESSBOX"), nullptr);
    EXPECT_EQ(user::FindDialogTemplate(HINSTANCE(0x7FF0), "PANEBOX"), nullptr);
    EXPECT_EQ(user::FindPicture(HINSTANCE(), IDC_SWAP + FACE_NORMAL), nullptr);
}

TEST(RcLookup, Pictures_OfAPictureButtonsFaces) {
    struct Case {
        int id;
        std::u32string row;
        // One mark for each cell. The "_" lies under the w of Swap, the letter after "&" in the
        // button's text: cell 6 of the normal face, cell 7 of the pressed one, whose row is
        // shifted right by one.
        std::string marks;
    } faces[] = {
        {IDC_SWAP + FACE_NORMAL, U"[<>] Swap ", "      _   "},
        {IDC_SWAP + FACE_PRESSED, U" [<>] Swap", "       _  "},
        {IDC_SWAP + FACE_FOCUSED, U"►<> Swap◄", "      _   "},
        {IDC_SWAP + FACE_NORMAL_LOWRES, U"Sw", " _"},
    };
    for (const Case& c : faces) {
        const user::Picture* picture = user::FindPicture(TestModule(), c.id);
        ASSERT_NE(picture, nullptr) << c.id;
        EXPECT_EQ(picture->id, c.id);
        ASSERT_EQ(picture->height, 1) << c.id;
        std::u32string row = c.row.substr(0, size_t(picture->width));
        // With char32_t one element is one cell, so a sign like ► counts once, as it would not in
        // UTF-8 bytes.
        EXPECT_EQ(picture->width, int(Row(picture->rows[0]).size())) << c.id;
        EXPECT_EQ(Row(picture->rows[0]), row) << c.id;
        EXPECT_EQ(std::string(picture->marks[0]), c.marks.substr(0, size_t(picture->width)))
            << c.id;
    }
    // 4300 lies between the pressed face, 3300, and the focused one, 5300: only the exact number
    // matches.
    EXPECT_EQ(user::FindPicture(TestModule(), IDC_SWAP + 4000), nullptr);
}

TEST(RcLookup, Icon_ByNameAndSizedIntoItsControl) {
    const user::IconResource* icon = user::FindIcon(TestModule(), "testicon");
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->name, "TESTICON");
    // Both sizes are asserted because rows[1] and marks[2] are read below.
    ASSERT_EQ(icon->height, 3);
    ASSERT_EQ(icon->width, 4);
    EXPECT_EQ(Row(icon->rows[1]), U"│≡├┐");
    EXPECT_STREQ(icon->marks[2], "    ");
    EXPECT_EQ(user::FindIcon(TestModule(), "OTHERICON"), nullptr);
    EXPECT_EQ(user::FindIcon(HINSTANCE(), "TESTICON"), nullptr);

    const user::DialogItemTemplate& control =
        user::FindDialogTemplate(TestModule(), "INFOBOX")->items[0];
    // The control keeps the script's spelling although the icon is stored as TESTICON.
    EXPECT_STREQ(control.text, "TestIcon");
    EXPECT_EQ(control.style, WS_CHILD | WS_VISIBLE | SS_ICON);
    // The size comes from the icon: 4 cells of 4 units across and 3 rows of 8 units down give 16
    // by 24.
    EXPECT_EQ(control.width, 16);
    EXPECT_EQ(control.height, 24);
}

TEST(RcLookup, Tables_OutliveAPlatformReset) {
    ASSERT_NE(user::FindDialogTemplate(TestModule(), "PANEBOX"), nullptr);
    PlatformReset();
    // The module table starts afresh; the module is entered again and its resources are there.
    EXPECT_NE(user::FindDialogTemplate(TestModule(), "PANEBOX"), nullptr);
    EXPECT_NE(user::FindDialogTemplate(HINSTANCE(), "PANEBOX"), nullptr);
}

TEST(RcLookup, Register_OnceEachAndTakenBack) {
    // The table and all it points to are static, so they outlive the registration, which is made
    // by pointer.
    static const char32_t* const rows[] = {U"ab"};
    static const char* const marks[] = {"_ "};
    static const user::Picture pictures[] = {{7, 2, 1, rows, marks}};
    static const user::ResourceTable table = {"HANDMADE", nullptr, 0, pictures, 1, nullptr, 0};
    static int anything;
    HINSTANCE module = kernel::EnterModule("HANDMADE", &anything);

    // Entering a module is not enough; its table must be registered under the same name.
    EXPECT_EQ(user::FindPicture(module, 7), nullptr);
    user::RegisterResourceTable(&table);
    user::RegisterResourceTable(&table);
    EXPECT_EQ(user::FindPicture(module, 7), &pictures[0]);
    // One call undoes both registrations, so they are not counted.
    user::UnregisterResourceTable(&table);
    EXPECT_EQ(user::FindPicture(module, 7), nullptr);
}

} // namespace
