// The dialog control library: binding its entry points by ordinal, its message box, its dialog
// class for a program's own class, the check box, and the faces of the picture buttons.
#include "platform/user/dialogs/dialog_fixture.h"

#include "bwcc.h"
#include "screen/memory_screen.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"

#include <string>

using namespace dialog_test;

namespace {

constexpr DWORD Visible = WS_VISIBLE;

// Pictures for button 300: the normal one is too wide for the button, the low-resolution one
// fits; button 310 has a focused picture of its own.
const char32_t* const WideRows[] = {U"[Swap wide]"};
// A marks row is as long as its picture row, with an underscore below each character to be
// underlined; here nothing is marked.
const char* const WideMarks[] = {"           "};
const char32_t* const LowRows[] = {U"Swap"};
const char* const LowMarks[] = {"  _ "};
const char32_t* const ArrowRows[] = {U"-->"};
const char32_t* const ArrowFocusRows[] = {U"==>"};
const char* const ArrowMarks[] = {"   "};
// A picture's number is the button's plus 1000 for the normal face, 2000 for the low-resolution
// one and 5000 for the focused one: button 300 has 1300 and 2300, button 310 has 1310 and 5310.
const user::Picture Pictures[] = {
    {1300, 11, 1, WideRows, WideMarks},
    {2300, 4, 1, LowRows, LowMarks},
    {1310, 3, 1, ArrowRows, ArrowMarks},
    {5310, 3, 1, ArrowFocusRows, ArrowMarks},
};

// Each button takes a different way to its face. Button 300 is 32 units wide, about eight
// characters at four units each, so its picture of 11 cells does not fit but the one of 4 does.
// Button 1 has neither caption nor picture here and relies on the library, and 400 has only its
// caption.
const user::DialogItemTemplate FaceItems[] = {
    {"&w", 300, "BorBtn", Visible | WS_TABSTOP, 4, 8, 32, 12},
    {"&-", 310, "BorBtn", Visible | WS_TABSTOP, 40, 8, 16, 12},
    {"", 1, "BorBtn", Visible | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 24, 32, 12},
    {"&Go", 400, "BorBtn", Visible | WS_TABSTOP, 40, 24, 32, 12},
    {"&Keep", 500, "BorCheck", Visible | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 40, 60, 10},
    {"", -1, "BorShade", Visible | BORSHADE_HLINE, 0, 56, 100, 1},
};

// A frame laid over a one-line text, as high as the text is on a character screen, and a list
// inside a frame drawn after it.
const user::DialogItemTemplate FramedItems[] = {
    {"Framed text", 400, "STATIC", Visible, 12, 8, 60, 8},
    {"", -1, "BorShade", Visible | BORSHADE_FRAME, 8, 8, 80, 12},
    {"", 401, "LISTBOX", Visible | WS_BORDER, 8, 24, 60, 32},
    {"", -1, "BorShade", Visible | BORSHADE_FRAME, 4, 20, 68, 40},
};

// OWN names a class that has to be registered before the dialog is created; its test does so. It
// also lacks WS_VISIBLE, unlike the other two.
const user::DialogTemplate BwccTemplates[] = {
    {"FRAMED", WS_POPUP | WS_VISIBLE, 0, 0, 100, 64, "", "BorDlg", nullptr, 0, FramedItems,
     int16_t(std::size(FramedItems))},
    {"FACES", WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0, 0, 100, 64, "Faces", "BorDlg",
     nullptr, 0, FaceItems, int16_t(std::size(FaceItems))},
    {"OWN", WS_POPUP | WS_CAPTION, 0, 0, 100, 64, "Own", "BorDlg_Test", nullptr, 0, FaceItems,
     int16_t(std::size(FaceItems))},
};

// The object defined with this type registers the table during static initialization, ahead of the
// tests. The table is a static local, so the address handed over stays valid for the rest of the
// run.
struct RegisterOnce {
    RegisterOnce() {
        static const user::ResourceTable table{"DLGTEST",
                                               BwccTemplates,
                                               int16_t(std::size(BwccTemplates)),
                                               Pictures,
                                               int16_t(std::size(Pictures)),
                                               nullptr,
                                               0};
        user::RegisterResourceTable(&table);
    }
} registerOnce;

// Shared by all calls of the class procedure below, so a test must empty it before creating its
// window.
std::vector<UINT> OwnMessages;
LRESULT OwnClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    OwnMessages.push_back(message);
    // Messages go on to the library's default dialog procedure, not DefWindowProc, since a derived
    // class still needs the dialog behaviour such as the answer to DM_GETDEFID.
    return BorDefDialogProc(hwnd, message, wParam, lParam);
}

class Bwcc : public DialogTest {};

TEST_F(Bwcc, TheFourEntryPointsBindByOrdinal) {
    // A slot for each entry point, as a program makes them from the list.
    struct Slots {
// The export list is expanded three times with different definitions: for the slots, for the
// imports that point at them, and for the comparison. decltype gives each slot the exact type of
// its function, so an entry added to the list reaches all three, but the count of 4 below must be
// changed by hand.
#define BWCC_EXPORT(ordinal, name, role, result, parameters) decltype(&name) role = nullptr;
#include "bwcc_exports.h"
    } slots;
    const ModuleImport imports[] = {
#define BWCC_EXPORT(ordinal, name, role, result, parameters) ImportOf(ordinal, &slots.role),
#include "bwcc_exports.h"
    };
    char error[128];
    ASSERT_EQ(std::size(imports), 4u);
    // This must succeed before going on, because the slots start as null and one of them is called
    // at the end.
    ASSERT_EQ(BindModuleImports("BWCC", imports, 4, error, sizeof error), TRUE) << error;
#define BWCC_EXPORT(ordinal, name, role, result, parameters) EXPECT_EQ(slots.role, &name) << #name;
#include "bwcc_exports.h"

    // Through the bound slot, as the program calls it.
    input.add({}, [] { PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); });
    // MB_DEFBUTTON2 makes No the default button, so the Return key queued above answers IDNO. The
    // key has to be queued first, as the call does not return until the box is answered.
    EXPECT_EQ(slots.ShowMessageBox(HWND(), "File already exists.  Do you want to replace it?",
                                   "A.TXT", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
}

TEST_F(Bwcc, TheMessageBoxIsMadeOfTheLibrarysClasses) {
    std::string dialogClass;
    std::string buttonClass;
    // This step runs while the box waits for input, when the focus is on its button and the
    // button's parent is the box itself. The class names are copied out here because the windows
    // no longer exist once the call returns.
    input.add({}, [&] {
        HWND box = GetParent(GetFocus());
        char name[32];
        GetWindowText(box, name, sizeof name);
        EXPECT_STREQ(name, "Error");
        user::Window* dialog = user::Windows().find(box);
        user::Window* button = user::Windows().find(GetFocus());
        dialogClass = dialog->windowClass->name;
        buttonClass = button->windowClass->name;
        PostMessage(GetFocus(), WM_SYSCHAR, 'o', 0);
        PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // The null caption becomes "Error", as checked in the step above. Without a flag for other
    // buttons the box has OK alone, so IDOK is the answer to expect.
    EXPECT_EQ(BorMessageBox(HWND(), "Unable to register window class.", nullptr, MB_ICONHAND),
              IDOK);
    EXPECT_EQ(dialogClass, "BorDlg");
    EXPECT_EQ(buttonClass, "BorBtn");
}

TEST_F(Bwcc, AProgramsClassDerivedFromTheDialogClassGetsEveryMessageAndNoInitDialog) {
    OwnMessages.clear();
    WNDCLASS record;
    record.lpfnWndProc = &OwnClassProc;
    // A private dialog class must reserve these extra bytes, where the dialog's own state is kept.
    record.cbWndExtra = DLGWINDOWEXTRA;
    record.lpszClassName = "BorDlg_Test";
    ASSERT_TRUE(RegisterClass(&record));
    // No dialog procedure is passed, so there is nobody to receive WM_INITDIALOG, while the class
    // procedure still sees WM_CREATE.
    HWND main = BorCreateDialog(instance, "OWN", HWND(), nullptr);
    ASSERT_TRUE(main);
    EXPECT_EQ(std::count(OwnMessages.begin(), OwnMessages.end(), WM_CREATE), 1);
    EXPECT_EQ(std::count(OwnMessages.begin(), OwnMessages.end(), WM_INITDIALOG), 0);
    // The low word is button 1, the one with BS_DEFPUSHBUTTON in FaceItems; the high word says
    // that a default exists.
    EXPECT_EQ(SendMessage(main, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(1, DC_HASDEFID)))
        << "the default procedure serves the derived class";
    DestroyWindow(main);
}

TEST_F(Bwcc, TheCheckBoxTogglesOnItsMnemonicAndIsSetAsAnyCheckBox) {
    HWND dialog = BorCreateDialog(instance, "FACES", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 500), 0u);
    // The key is addressed to button 300, but K is the mnemonic of "&Keep", so IsDialogMessage has
    // to find control 500, move the focus there and click it.
    MSG msg = Key(GetDlgItem(dialog, 300), 'k', WM_SYSCHAR);
    // Messages logged while the dialog was created would otherwise spoil the exact comparison
    // below.
    Log().clear();
    EXPECT_TRUE(IsDialogMessage(dialog, &msg));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 500), 1u);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 500));
    // Exactly one notification is expected, with the control's handle in the low word of lParam
    // and BN_CLICKED in the high word.
    std::vector<Logged> expected = {
        {dialog, WM_COMMAND, 500, MAKELPARAM(GetDlgItem(dialog, 500).value, BN_CLICKED)}};
    EXPECT_EQ(Log(), expected);
    CheckDlgButton(dialog, 500, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 500), 0u);
    EXPECT_EQ(SendDlgItemMessage(dialog, -1, WM_GETDLGCODE, 0, 0), DLGC_STATIC)
        << "a shade is a decoration";
    DestroyWindow(dialog);
}

TEST_F(Bwcc, PictureButtonsShowThePictureThatFitsTheirOwnFacesOrTheirCaption) {
    screen::MemoryScreen memory(80, 24);
    screen::SetActiveScreen(&memory);
    HWND dialog = BorCreateDialog(instance, "FACES", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    // The focus selects picture 5310 for this button; button 300, without the focus, shows its
    // ordinary face.
    SetFocus(GetDlgItem(dialog, 310));
    user::RedrawNow();
    std::string text = memory.text();
    EXPECT_NE(text.find("Swap"), std::string::npos) << "the low-resolution picture fits\n" << text;
    // The search for "Swap" would also succeed inside "[Swap wide]", so only this check proves
    // which picture was chosen.
    EXPECT_EQ(text.find("Swap wide"), std::string::npos) << text;
    EXPECT_NE(text.find("==>"), std::string::npos) << "the focused picture\n" << text;
    EXPECT_NE(text.find("OK"), std::string::npos) << "the library's own OK face\n" << text;
    EXPECT_NE(text.find("Go"), std::string::npos) << "a caption without a picture\n" << text;
    std::optional<screen::CellPoint> swap = memory.find("Swap");
    ASSERT_TRUE(swap);
    // Column 2 is where LowMarks has its underscore, below the "a" of "Swap".
    EXPECT_TRUE(memory.style(swap->x + 2, swap->y).underline) << "the picture's mark";
    std::optional<screen::CellPoint> go = memory.find("Go");
    ASSERT_TRUE(go);
    EXPECT_TRUE(memory.style(go->x, go->y).underline) << "the caption's mnemonic";

    // Moving the focus away must bring button 310 back from "==>" to "-->", which shows that the
    // face is chosen anew at each drawing.
    SetFocus(GetDlgItem(dialog, 300));
    user::RedrawNow();
    EXPECT_NE(memory.text().find("-->"), std::string::npos) << "normal again without the focus";
    DestroyWindow(dialog);
    // The active screen is a local object, so it is withdrawn before it goes out of scope, and
    // after the dialog is destroyed.
    screen::SetActiveScreen(nullptr);
}

TEST_F(Bwcc, AShadeDrawsItsLinesOnlyWhereNoOtherControlStands) {
    screen::MemoryScreen memory(80, 24);
    screen::SetActiveScreen(&memory);
    HWND dialog = BorCreateDialog(instance, "FRAMED", HWND(), &TestDialogProc);
    ASSERT_TRUE(dialog);
    // The list needs an item to show whether the frame, which follows it in the template and
    // surrounds it, paints over its contents.
    SendDlgItemMessage(dialog, 401, LB_ADDSTRING, 0, LPARAM("first item"));
    user::RedrawNow();
    EXPECT_TRUE(memory.shows("Framed text")) << memory.text();
    EXPECT_TRUE(memory.shows("first item")) << "the frame keeps what it frames\n" << memory.text();
    // At four units to a character the frame begins in column 2 and the text in column 3, so the
    // cell left of the text belongs to the frame's side.
    std::optional<screen::CellPoint> text = memory.find("Framed text");
    ASSERT_TRUE(text);
    // The text stands on the frame's top row: the frame leaves that line out and runs its side
    // through the row, so that neither hides the other.
    EXPECT_EQ(memory.cell(text->x - 1, text->y).glyph, U'│') << memory.text();
    DestroyWindow(dialog);
    screen::SetActiveScreen(nullptr);
}

} // namespace
