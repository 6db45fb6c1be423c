// The resource compiler on small scripts in a temporary directory: each statement and its
// defaults, expressions, includes, strings, pictures, and the faults it must report by file and
// line.
#include "compiler.h"

#include "user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes scripts to a directory of the test's own and runs the compiler on them from disk. compile
// gives the whole result, errorOf the text of the fault, and onlyControl the single control of a
// dialog built around one statement.
class RcCompiler : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time apart. What an
        // earlier process with the same id left behind is removed first.
        dir_ = fs::temp_directory_path() /
               ("rc_compiler_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "inc");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Makes the parent directories, so names such as "sub/more.h" work. The stream is a temporary,
    // so the file is closed and complete when the statement ends.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // The script becomes a.rc and is compiled first; the files named in `scripts` follow it and
    // must have been written before. firstIncludes brings in user.h, so a script can use WS_POPUP
    // and the like without an #include.
    rc::CompileResult compile(const std::string& script, std::vector<std::string> scripts = {}) {
        write("a.rc", script);
        rc::CompileOptions options;
        options.module = "TEST";
        options.includeDirs = {(dir_ / "inc").string(), PLATFORM_INCLUDE_DIR};
        options.firstIncludes = {"user.h"};
        options.scripts = {(dir_ / "a.rc").string()};
        for (const std::string& more : scripts)
            options.scripts.push_back((dir_ / more).string());
        return rc::CompileScripts(options, rc::DiskFileReader());
    }

    // The message of the fault, with the directory taken off its file name.
    std::string errorOf(const std::string& script, std::vector<std::string> scripts = {}) {
        try {
            compile(script, scripts);
        } catch (const rc::CompileError& error) {
            std::string text = error.what();
            std::string prefix = dir_.string() + "/";
            // Just the leading path is cut. A second path further on in the message stays, as in
            // "defined twice (first at ...".
            if (text.rfind(prefix, 0) == 0)
                text = text.substr(prefix.size());
            return text;
        }
        // No expected message begins like this, so a script that compiles against expectation
        // fails its case and shows why.
        return "(compiled)";
    }

    // The reference points into result_, so it holds until the next call, which replaces result_.
    const rc::ControlDef& onlyControl(const std::string& statement) {
        result_ = compile("D DIALOG 0, 0, 100, 50\nBEGIN\n    " + statement + "\nEND\n");
        EXPECT_EQ(result_.resources.dialogs.at(0).controls.size(), 1u) << statement;
        // at() throws on an empty list, so a statement that gave no control ends the test instead
        // of reading past the end.
        return result_.resources.dialogs.at(0).controls.at(0);
    }

    fs::path dir_;
    rc::CompileResult result_;
};

// The styles a control has without asking. NOT WS_VISIBLE leaves WS_CHILD alone.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

// Three dialogs in one script cover both kinds of block, BEGIN with END and braces, and three
// kinds of name. The bare and the quoted word both come out in capitals, and the number 100
// becomes "#100".
TEST_F(RcCompiler, Dialog_OptionalStatementsAndTheirStyleBits) {
    rc::CompileResult result = compile(R"(
mainbox DIALOG DISCARDABLE MOVEABLE CW_USEDEFAULT, 0, 324, 176
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
CAPTION "Quorvel"
CLASS "BorDlg_Quorvel"
FONT 8, "Helv"
MENU MainMenu
BEGIN
END
"Plain" DIALOG 15, 22, 228, 84
{
}
100 DIALOG 1, 2, 3, 4
CAPTION "Numbered"
BEGIN
END
)");
    const auto& dialogs = result.resources.dialogs;
    // Stops the test here when the count is wrong, because the lines below index all three.
    ASSERT_EQ(dialogs.size(), 3u);

    EXPECT_EQ(dialogs[0].name, "MAINBOX");
    EXPECT_EQ(dialogs[0].x, CW_USEDEFAULT);
    EXPECT_EQ(dialogs[0].width, 324);
    EXPECT_EQ(dialogs[0].height, 176);
    // DS_SETFONT is not in the STYLE line; the FONT statement brings it.
    EXPECT_EQ(dialogs[0].style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT);
    EXPECT_EQ(dialogs[0].caption, "Quorvel");
    EXPECT_EQ(dialogs[0].className, "BorDlg_Quorvel");
    EXPECT_EQ(dialogs[0].fontName, "Helv");
    EXPECT_EQ(dialogs[0].fontSize, 8);

    // Without STYLE the classic default; no caption, class or font.
    EXPECT_EQ(dialogs[1].name, "PLAIN");
    EXPECT_EQ(dialogs[1].style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    // Fails as soon as one of the three is present.
    EXPECT_FALSE(dialogs[1].caption || dialogs[1].className || dialogs[1].fontName);

    // CAPTION brings WS_CAPTION with it.
    EXPECT_EQ(dialogs[2].name, "#100");
    EXPECT_EQ(dialogs[2].style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
}

// Every row places its control at 1, 2, 3, 4, so the loop can check x and height for all forms of
// statement, whether or not they take a text or a style.
TEST_F(RcCompiler, Shorthands_HaveTheirClassAndDefaultStyles) {
    struct Case {
        const char* statement;
        const char* className;
        // The complete style, compared for equality: a bit too many fails as much as a missing
        // one.
        DWORD style;
        // Empty for statements that take no text. A number in the text's place is expected as
        // "#1300".
        const char* text;
    } cases[] = {
        {"LTEXT \"&Name:\", 5, 1, 2, 3, 4", "STATIC", Child | SS_LEFT | WS_GROUP, "&Name:"},
        {"CTEXT \"x\", 5, 1, 2, 3, 4", "STATIC", Child | SS_CENTER | WS_GROUP, "x"},
        {"RTEXT \"x\", 5, 1, 2, 3, 4", "STATIC", Child | SS_RIGHT | WS_GROUP, "x"},
        {"PUSHBUTTON \"&C\", 5, 1, 2, 3, 4", "BUTTON", Child | BS_PUSHBUTTON | WS_TABSTOP, "&C"},
        {"DEFPUSHBUTTON \"OK\", 5, 1, 2, 3, 4", "BUTTON", Child | BS_DEFPUSHBUTTON | WS_TABSTOP,
         "OK"},
        {"CHECKBOX \"x\", 5, 1, 2, 3, 4", "BUTTON", Child | BS_CHECKBOX | WS_TABSTOP, "x"},
        {"AUTOCHECKBOX \"x\", 5, 1, 2, 3, 4", "BUTTON", Child | BS_AUTOCHECKBOX | WS_TABSTOP, "x"},
        {"GROUPBOX \"x\", 5, 1, 2, 3, 4", "BUTTON", Child | BS_GROUPBOX, "x"},
        {"EDITTEXT 5, 1, 2, 3, 4", "EDIT", Child | ES_LEFT | WS_BORDER | WS_TABSTOP, ""},
        {"LISTBOX 5, 1, 2, 3, 4", "LISTBOX", Child | LBS_NOTIFY | WS_BORDER, ""},
        {"COMBOBOX 5, 1, 2, 3, 4", "COMBOBOX", Child | CBS_SIMPLE | WS_TABSTOP, ""},
        // A style given is added to the defaults; NOT takes a default away.
        {"EDITTEXT 5, 1, 2, 3, 4, ES_AUTOHSCROLL | ES_LOWERCASE | ES_OEMCONVERT", "EDIT",
         Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LOWERCASE | ES_OEMCONVERT, ""},
        {"PUSHBUTTON \"&C\", 5, 1, 2, 3, 4, NOT WS_TABSTOP", "BUTTON", Child, "&C"},
        {"LISTBOX 5, 1, 2, 3, 4, NOT LBS_NOTIFY | LBS_SORT", "LISTBOX",
         Child | WS_BORDER | LBS_SORT, ""},
        // The kind of a control is a number, not a flag: one given replaces the default kind.
        {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWN | CBS_SORT", "COMBOBOX",
         Child | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT, ""},
        {"COMBOBOX 5, 1, 2, 3, 4, CBS_SORT", "COMBOBOX", Child | WS_TABSTOP | CBS_SIMPLE | CBS_SORT,
         ""},
        {"CTEXT \"x\", 5, 1, 2, 3, 4, SS_LEFTNOWORDWRAP", "STATIC",
         Child | WS_GROUP | SS_LEFTNOWORDWRAP, "x"},
        {"DEFPUSHBUTTON \"x\", 5, 1, 2, 3, 4, BS_AUTOCHECKBOX", "BUTTON",
         Child | WS_TABSTOP | BS_AUTOCHECKBOX, "x"},
        {"LTEXT \"x\", 5, 1, 2, 3, 4, NOT WS_VISIBLE | NOT WS_GROUP | SS_NOPREFIX", "STATIC",
         WS_CHILD | SS_NOPREFIX, "x"},
        // CONTROL has the child styles only; its class may be a bare word.
        {"CONTROL \"\", 440, \"LISTBOX\", LBS_SORT | WS_VSCROLL, 1, 2, 3, 4", "LISTBOX",
         Child | LBS_SORT | WS_VSCROLL, ""},
        {"CONTROL \"&w\", 300, BorBtn, WS_GROUP | WS_TABSTOP, 1, 2, 3, 4", "BorBtn",
         Child | WS_GROUP | WS_TABSTOP, "&w"},
        {"CONTROL 1300, 300, \"BorBtn\", 0, 1, 2, 3, 4", "BorBtn", Child, "#1300"},
        {"CONTROL \"\", -1, \"BorShade\", NOT WS_VISIBLE | 1, 1, 2, 3, 4", "BorShade", WS_CHILD | 1,
         ""},
    };
    for (const Case& c : cases) {
        // Used up within the round, since the next call replaces what it refers to.
        const rc::ControlDef& control = onlyControl(c.statement);
        EXPECT_EQ(control.className, c.className) << c.statement;
        EXPECT_EQ(control.style, c.style) << c.statement;
        EXPECT_EQ(control.text, c.text) << c.statement;
        EXPECT_EQ(control.x, 1) << c.statement;
        EXPECT_EQ(control.height, 4) << c.statement;
    }
}

TEST_F(RcCompiler, IconControl_TakesItsIconsSizeUnlessGiven) {
    // The string is raw, so the doubled backslashes reach the compiler, which makes one character
    // of each pair; every row of the icon is thus two cells wide. The 16, 16 in the first two ICON
    // statements is a position, and the second one adds a size.
    rc::CompileResult result = compile(R"(
AppIcon ICON BEGIN "/\\" "\\/" "[]" END
ABOUT DIALOG 15, 10, 192, 150
STYLE WS_POPUP | WS_DLGFRAME | WS_SYSMENU
BEGIN
    ICON "AppIcon", -1, 16, 16
    ICON AppIcon, -1, 16, 16, 20, 10
    ICON "Other", -1, 1, 2
END
)");
    const auto& controls = result.resources.dialogs.at(0).controls;
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].className, "STATIC");
    EXPECT_EQ(controls[0].style, Child | SS_ICON);
    // Two cells wide and three rows high: 8 by 24 dialog units.
    EXPECT_EQ(controls[0].width, 8);
    // Eight units to a row, 3 * 8, against four to a cell across, 2 * 4.
    EXPECT_EQ(controls[0].height, 24);
    EXPECT_EQ(controls[1].text, "AppIcon");
    EXPECT_EQ(controls[1].width, 20);
    EXPECT_EQ(controls[1].height, 10);
    // An icon of another module: its size is the control's business.
    EXPECT_EQ(controls[2].width, 0);
    // A dialog's STYLE replaces the default style: the WS_BORDER that a dialog without STYLE gets
    // is not expected here. A control's style is added to its defaults instead.
    EXPECT_EQ(result.resources.dialogs[0].style, WS_POPUP | WS_DLGFRAME | WS_SYSMENU);
}

// Each expression stands where a dialog has its x, so the result can be read back from there.
// Operators bind as in C: 0x10 | 1 + 1 is 0x10 | 2, or 0x12, and 7 * 3 / 2 % 4 goes from left to
// right through 21 and 10 to 2.
TEST_F(RcCompiler, Expressions_OperatorsNamesAndCasts) {
    struct Case {
        const char* expression;
        // Values from 0x8000 up come back negative: 32768 - 65536 is -32768, and 65535 - 65536 is
        // -1.
        int64_t value; // as the 16-bit x field keeps it
    } cases[] = {
        {"12", 12},
        {"08", 8}, // decimal, not octal
        {"0x1F", 31},
        {"10L", 10},
        {"2 + 3 - 1", 4},
        {"-5", -5},
        {"-(3 - 5)", 2},
        {"~0xFFF0 & 0xFF", 0x0F},
        {"0x10 | 1 + 1", 0x12},
        {"(1 << 4) | 2", 18},
        {"7 * 3 / 2 % 4", 2},
        {"LOCAL + 1", 41},
        {"TWICE", 80},
        {"CW_USEDEFAULT", -32768}, // a header's constexpr with a cast
        {"0x8000", -32768},        // the 16 bits are kept
        {"0xFFFF", -1},
        {"IDOK + IDCANCEL", 3},
        {"'A'", 65},
    };
    for (const Case& c : cases) {
        // The two definitions go before every case. TWICE names LOCAL in its own value, so its 80
        // needs a name expanded inside another: (40 * 2).
        rc::CompileResult result =
            compile(std::string("#define LOCAL 40\n#define TWICE (LOCAL * 2)\n"
                                "D DIALOG ") +
                    c.expression + ", 0, 10, 10\nBEGIN\nEND\n");
        EXPECT_EQ(result.resources.dialogs.at(0).x, c.value) << c.expression;
    }
}

// Three ways to a header: ids.h lies beside the script, sub/more.h is named from within ids.h, and
// pathonly.h is found in inc, which is on the include path.
TEST_F(RcCompiler, Includes_DefinitionsFromHeadersBesideAndOnThePath) {
    // The delimiter h is needed because the text has a raw string of its own, whose )" would end a
    // plain one here.
    write("ids.h", R"h(// ids of the test dialogs
#pragma once
#include "sub/more.h"
#include <cstdint>
#ifndef IDC_LIST
#define IDC_LIST 440
#endif
#define MAKEID(n) ((n) + 1)
constexpr int16_t IDC_STATUS = 350;
constexpr DWORD CUSTOM_STYLE = WS_BORDER | 0x0004;
constexpr WORD Twice(WORD w) { return w * 2; }
int NotAConstant = 5;
// C++ of its own kind passes by: it defines nothing a script uses.
constexpr double Ratio = 1.5f;
constexpr long Big = 1'000'000;
inline const char* Raw = R"(a "quoted" text)";
constexpr uint64_t All = 0xFFFFFFFFFFFFFFFFull;
)h");
    // ids.h includes this before it defines IDC_STATUS, so the value must be worked out where
    // IDC_MORE is used, not where it is defined: 350 + 1 is 351.
    write("sub/more.h", "#define IDC_MORE (IDC_STATUS + 1)\n");
    write("inc/pathonly.h", "#define IDC_FROM_PATH 7\n");
    // The conditions cut through the dialog: the first picks its heading, the second lets its
    // controls in. If IDC_MORE were not 351 or pathonly.h had not been read, the dialog would be
    // empty and the count below would fail.
    rc::CompileResult result = compile(R"(#include "ids.h"
#include <pathonly.h>
#ifdef IDC_LIST
D DIALOG 0, 0, 10, 10
#else
NOT_THIS DIALOG 0, 0, 10, 10
#endif
BEGIN
#if IDC_MORE == 351 && defined(IDC_FROM_PATH)
    LISTBOX IDC_LIST, 1, 2, 3, 4, CUSTOM_STYLE
    LTEXT "", IDC_STATUS, 1, 2, 3, 4
    LTEXT "", IDC_MORE, 1, 2, 3, 4
    LTEXT "", IDC_FROM_PATH, 1, 2, 3, 4
#endif
END
)");
    const auto& dialog = result.resources.dialogs.at(0);
    // Tells which branch was taken: NOT_THIS would mean that IDC_LIST from ids.h was not known to
    // #ifdef.
    EXPECT_EQ(dialog.name, "D");
    ASSERT_EQ(dialog.controls.size(), 4u);
    EXPECT_EQ(dialog.controls[0].id, 440);
    // CUSTOM_STYLE is WS_BORDER | 0x0004. A list box has the border by default, so 0x0004 is the
    // bit that shows the constant was used.
    EXPECT_EQ(dialog.controls[0].style, Child | LBS_NOTIFY | WS_BORDER | 0x0004);
    EXPECT_EQ(dialog.controls[1].id, 350);
    EXPECT_EQ(dialog.controls[2].id, 351);
    EXPECT_EQ(dialog.controls[3].id, 7);

    // Every file read, for the build's dependencies.
    auto read = [&](const std::string& tail) {
        for (const std::string& file : result.filesRead) {
            // The length is checked first, because the subtraction would wrap round for a path
            // shorter than the tail. The '/' at the front of each tail makes it match whole file
            // names, so "/ids.h" does not match "myids.h".
            if (file.size() >= tail.size() &&
                file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        }
        return false;
    };
    // No file written by this test names user_controls.h, so finding it shows that headers reached
    // through other headers are listed too.
    EXPECT_TRUE(read("/a.rc") && read("/ids.h") && read("/sub/more.h") && read("/pathonly.h") &&
                read("/user_controls.h"));
}

// The literals go through the compiler as escapes or as UTF-8, and the text must come out as
// single ANSI bytes. Hexadecimal 41 and octal 101 are both 65, so "\x41\101" gives "AA".
TEST_F(RcCompiler, Strings_EscapesAndTheAnsiSet) {
    struct Case {
        // The raw rows hand their backslashes on to the compiler; in the rows without R the C++
        // escapes are already the UTF-8 bytes of the script.
        const char* literal;
        std::string text;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("say ""hi""")", "say \"hi\""},
        {R"("a\nb\tc\\d\"e")", "a\nb\tc\\d\"e"},
        {R"("\x41\101")", "AA"},
        {R"("caf\xE9")", "caf\xE9"},
        {"\"caf\xC3\xA9\"", "caf\xE9"},   // é in the UTF-8 file: ANSI 0xE9
        {"\"\xE2\x82\xAC 5\"", "\x80 5"}, // € is ANSI 0x80
        {R"("")", ""},
    };
    for (const Case& c : cases) {
        const rc::ControlDef& control =
            onlyControl(std::string("LTEXT ") + c.literal + ", 1, 0, 0, 1, 1");
        EXPECT_EQ(control.text, c.text) << c.literal;
    }
}

TEST_F(RcCompiler, Pictures_InlineAndFromFiles) {
    // A picture file holds bare rows, with no BEGIN or END around them. Comments and MARKS lines
    // may stand among them.
    write("pics/copy.pic", R"(// the pressed face: one cell lower
      ""
      "[>] Copy"
MARKS "    _"
)");
    write("app.ico", "\"☺☻\"\n\"▀▀\"\n");
    rc::CompileResult result = compile(R"(
1200 PICTURE
BEGIN
          "┌─┐ Copy Files"
    MARKS "    _"
          "└─┘ ──►"
    MARKS "*"
END
3200 PICTURE "pics/copy.pic"
(1000 + 201) PICTURE { "Move" }
APPICON ICON "app.ico"
)");
    const auto& pictures = result.resources.pictures;
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].id, 1200);
    // The widest row sets the width: three cells of box, a space and the ten of "Copy Files" make
    // 14.
    EXPECT_EQ(pictures[0].cells.width, 14);
    // MARKS lines are not rows of their own; each belongs to the row above it, so the four lines
    // make two rows.
    ASSERT_EQ(pictures[0].cells.rows.size(), 2u);
    EXPECT_EQ(pictures[0].cells.rows[0], U"┌─┐ Copy Files");
    // Seven cells, filled up with seven spaces to the width of 14.
    EXPECT_EQ(pictures[0].cells.rows[1], U"└─┘ ──►       ");
    // The mark is in the fifth place, under the C of "Copy", and the line is filled up to the
    // width like a row.
    EXPECT_EQ(pictures[0].cells.marks[0], "    _         ");
    EXPECT_EQ(pictures[0].cells.marks[1], "*             ");

    EXPECT_EQ(pictures[1].id, 3200);
    // The empty string is a row too and becomes eight spaces, the width of "[>] Copy".
    EXPECT_EQ(pictures[1].cells.rows, (std::vector<std::u32string>{U"        ", U"[>] Copy"}));
    // A row without a MARKS line gets blank marks of the same width, so rows and marks keep the
    // same count.
    EXPECT_EQ(pictures[1].cells.marks, (std::vector<std::string>{"        ", "    _   "}));
    // The number before PICTURE may be an expression: 1000 + 201.
    EXPECT_EQ(pictures[2].id, 1201);

    ASSERT_EQ(result.resources.icons.size(), 1u);
    EXPECT_EQ(result.resources.icons[0].name, "APPICON");
    EXPECT_EQ(result.resources.icons[0].cells.rows, (std::vector<std::u32string>{U"☺☻", U"▀▀"}));
}

TEST_F(RcCompiler, Faults_NameTheFileAndLine) {
    write("bad.h", "#define OK_ONE 1\n#if 1\n#define ALSO_OK 2\n");
    // The mark x has a cell above it, the o of "ok", so the mark itself is the fault and not the
    // width.
    write("bad.pic", "\"ok\"\nMARKS \"x\"\n");
    write("second.rc", "\n\nTWICE DIALOG 0, 0, 1, 1 BEGIN END\n");
    struct Case {
        // Numbers have limits of their own: an x of 70000 is refused, though 0xFFFF still fits in
        // 16 bits and is kept as -1, and a picture's number must not go above 32767.
        const char* script;
        const char* message;
    } cases[] = {
        {"FOO\n", "a.rc:1: unknown statement FOO"},
        {"\nD DIALOGX 0, 0, 1, 1\n", "a.rc:2: unknown statement DIALOGX"},
        {"STRINGTABLE\nBEGIN\nEND\n", "a.rc:1: unknown statement STRINGTABLE"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  SCROLLBAR 1, 2, 3, 4, 5\nEND\n",
         "a.rc:3: unknown statement SCROLLBAR"},
        {"D DIALOG 0, 0, 1, 1\nEXSTYLE 0\nBEGIN\nEND\n", "a.rc:2: unknown statement EXSTYLE"},
        {"STYLE WS_POPUP\n", "a.rc:1: STYLE outside a dialog"},
        {"DIALOG 0, 0, 1, 1\n", "a.rc:1: DIALOG needs a name before it"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", IDC_MISSING, 1, 2, 3, 4\nEND\n",
         "a.rc:3: unknown name IDC_MISSING"},
        {"D DIALOG 0, 0 1, 1\nBEGIN\nEND\n", "a.rc:1: expected ',', found 1"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x, 1, 2, 3, 4\nEND\n", "a.rc:3: string not closed"},
        {"\n/* never\n closed\n", "a.rc:2: comment not closed"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"c:\\windows\"\n", "a.rc:2: unknown escape \\w"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"a\\0b\"\nBEGIN\nEND\n",
         "a.rc:2: a text cannot hold a zero character"},
        {"D DIALOG 0, 0, 1, 1\nCAPTION \"\xE2\x86\x92\"\nBEGIN\nEND\n",
         "a.rc:2: '\xE2\x86\x92' (U+2192) is not in the ANSI character set"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"\", 1, 70000, 2, 3, 4\nEND\n",
         "a.rc:3: x 70000 does not fit in 16 bits"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE 0x100000000\n", "a.rc:2: style does not fit in 32 bits"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"\", 1, 2, 3, 4\nEND\n",
         "a.rc:4: expected ',', found END"},
        {"\n\nD DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"\", 1, 1, 2, 3, 4\n",
         "a.rc:3: dialog D not closed by END"},
        {"#define X 1 / 0\nD DIALOG X, 0, 1, 1\n", "a.rc:2: division by zero"},
        {"#foo\n", "a.rc:1: unknown directive #foo"},
        {"#define F(x) x\n", "a.rc:1: #define F(...): names with arguments are not supported"},
        {"#define LOOP LOOP + 1\nD DIALOG LOOP, 0, 1, 1\n", "a.rc:2: LOOP expands into itself"},
        {"\n#ifdef X\n", "a.rc:2: #if without #endif"},
        {"#endif\n", "a.rc:1: #endif without #if"},
        {"#if 1\n#else\n#else\n#endif\n", "a.rc:3: #else after #else"},
        {"#error no templates here\n", "a.rc:1: #error no templates here"},
        {"\n#include \"missing.h\"\n", "a.rc:2: cannot find include file missing.h"},
        {"#include \"bad.h\"\n", "bad.h:2: #if without #endif"},
        {"1200 PICTURE BEGIN \"\xE3\x81\x82\" END\n",
         "a.rc:1: '\xE3\x81\x82' (U+3042) is not a glyph of the screen"},
        {"1200 PICTURE BEGIN \"\\t\" END\n", "a.rc:1: U+0009 is not a glyph of the screen"},
        {"1200 PICTURE BEGIN \"ab\" MARKS \"___\" END\n",
         "a.rc:1: MARKS is wider than the picture"},
        {"1200 PICTURE BEGIN MARKS \"_\" END\n", "a.rc:1: MARKS needs a row above it"},
        {"1200 PICTURE BEGIN \"\" END\n", "a.rc:1: a picture needs at least one cell"},
        {"\n1200 PICTURE BEGIN \"ab\"\n", "a.rc:2: picture not closed by END"},
        {"COPY PICTURE BEGIN \"ab\" END\n", "a.rc:1: a picture is numbered, not named COPY"},
        {"40000 PICTURE BEGIN \"ab\" END\n", "a.rc:1: picture number 40000 is above 32767"},
        {"1200 PICTURE \"none.pic\"\n", "a.rc:1: cannot find picture file none.pic"},
        {"1200 PICTURE \"bad.pic\"\n", "bad.pic:2: marks are ' ', '_' or '*', not 'x' (U+0078)"},
        {"\nTWICE DIALOG 0, 0, 1, 1 BEGIN END\n",
         "second.rc:3: dialog TWICE is defined twice (first at "},
        {"I ICON BEGIN \"a\" END\ni ICON BEGIN \"b\" END\n", "a.rc:2: icon I is defined twice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> more;
        // The script's own text picks out the case that needs a second file; the others compile
        // a.rc alone.
        if (std::string(c.script).find("TWICE") != std::string::npos)
            more.push_back("second.rc");
        std::string error = errorOf(c.script, more);
        // Compares as much of the error as the expected message is long, so a message may stop
        // before a part that changes from run to run, such as the directory after "first at".
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.script;
    }
}

} // namespace
