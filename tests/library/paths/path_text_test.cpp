// The path helpers that work on text alone, checked against tables of paths. Every output buffer
// starts filled with 0xCC so that a byte written past the stated room shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "paths/path_rules.h"
#include "qorvutls.h"

namespace {

// Runs the text helpers over literal paths and compares both the text and the bytes behind it.
// SplitPath sets the rule for dividing a path, and the tests of DIRONLY, BASENAMEONLY, NAMEONLY
// and EXTONLY expect the same pieces under the same limits. TACKON and STRIPDIR change the path in
// place and return it. No test touches a drive or depends on another.
constexpr unsigned char FILL = 0xCC;

// A buffer filled with 0xCC; `untouchedFrom` tells whether every byte from an offset on is still
// the fill.
struct Filled {
    // Twice the 80 bytes of a full path, so a moderate overrun lands inside the array, where it
    // can be seen.
    char bytes[160];
    Filled() { std::memset(bytes, FILL, sizeof bytes); }
    bool untouchedFrom(size_t offset) const {
        for (size_t i = offset; i < sizeof bytes; i++) {
            // Where char is signed, the fill reads back as -52 and would never equal 0xCC without
            // the cast.
            if (static_cast<unsigned char>(bytes[i]) != FILL) {
                return false;
            }
        }
        return true;
    }
};

struct SplitCase {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
};

// The directory runs through the last backslash, or through the drive colon if there is none. The
// name ends at the first dot and is cut to 8 characters; the extension starts at that dot and is
// cut to 4, dot included. So APP.CFG.OLD gives APP and .CFG, and ".." is all extension.
TEST(SplitPath, DividesDirectoryNameAndExtension) {
    const SplitCase cases[] = {
        {"C:\\WIN\\APP.CFG.OLD", "C:\\WIN\\", "APP", ".CFG"},
        {"C:FILE", "C:", "FILE", ""},
        {"C:\\WIN\\", "C:\\WIN\\", "", ""},
        {"APP.CFG", "", "APP", ".CFG"},
        {"C:\\", "C:\\", "", ""},
        {"C:\\DATA\\LONGFILENAME.TEXT", "C:\\DATA\\", "LONGFILE", ".TEX"},
        {"C:\\A.B.C", "C:\\", "A", ".B.C"},
        {"..", "", "", ".."},
        {"\\SUB:X\\Y", "\\SUB:X\\", "Y", ""}, // a colon before the last backslash is no drive
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        // These arrays have exactly the room that the pieces may take, null included: 67, 8 and 4
        // characters plus one.
        char directory[68];
        char name[9];
        char extension[5];
        SplitPath(c.path, directory, name, extension);
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST(SplitPath, CutsEachPieceToItsRoom) {
    std::string longDirectory = "C:\\" + std::string(100, 'D') + "\\";
    std::string path = longDirectory + std::string(20, 'N') + "." + std::string(20, 'E');
    Filled directory, name, extension;
    SplitPath(path.c_str(), directory.bytes, name.bytes, extension.bytes);
    // The directory is 104 characters long; the first 67 are kept, so its closing backslash is
    // lost.
    EXPECT_EQ(std::string(directory.bytes), longDirectory.substr(0, 67));
    EXPECT_TRUE(directory.untouchedFrom(68));
    EXPECT_STREQ(name.bytes, "NNNNNNNN");
    EXPECT_TRUE(name.untouchedFrom(9));
    EXPECT_STREQ(extension.bytes, ".EEE");
    EXPECT_TRUE(extension.untouchedFrom(5));
}

TEST(SplitPath, LeavesOutPiecesNotAskedFor) {
    char name[9];
    // A null pointer marks a piece that the caller does not want.
    SplitPath("C:\\DOS\\EDIT.COM", nullptr, name, nullptr);
    EXPECT_STREQ(name, "EDIT");
}

struct PiecesCase {
    const char* path;
    const char* dirOnly;
    const char* baseNameOnly;
    const char* nameOnly;
    const char* extOnly;
};

// NAMEONLY joins the two pieces after each has been cut, so LONGFILENAME.TEXT becomes
// LONGFILE.TEX. That is the longest result, 8 + 4 characters, and its null is byte 12.
TEST(PathPieces, ReturnTheirPieceAndStayInTheirRoom) {
    const PiecesCase cases[] = {
        {"APP.CFG", "", "APP", "APP.CFG", ".CFG"},
        {"C:APP", "C:", "APP", "APP", ""},
        {"C:\\", "C:\\", "", "", ""},
        {"C:\\DATA\\LONGFILENAME.TEXT", "C:\\DATA\\", "LONGFILE", "LONGFILE.TEX", ".TEX"},
        {"C:\\A.B.C", "C:\\", "A", "A.B.C", ".B.C"},
        {"C:\\WIN\\README", "C:\\WIN\\", "README", "README", ""},
    };
    for (const PiecesCase& c : cases) {
        Filled out;
        EXPECT_EQ(DIRONLY(out.bytes, c.path), out.bytes);
        EXPECT_STREQ(out.bytes, c.dirOnly) << c.path;
        EXPECT_TRUE(out.untouchedFrom(68)) << c.path;
        Filled base;
        EXPECT_EQ(BASENAMEONLY(base.bytes, c.path), base.bytes);
        EXPECT_STREQ(base.bytes, c.baseNameOnly) << c.path;
        EXPECT_TRUE(base.untouchedFrom(9)) << c.path;
        Filled name;
        EXPECT_EQ(NAMEONLY(name.bytes, c.path), name.bytes);
        EXPECT_STREQ(name.bytes, c.nameOnly) << c.path;
        EXPECT_TRUE(name.untouchedFrom(13)) << c.path;
        Filled extension;
        EXPECT_EQ(EXTONLY(extension.bytes, c.path), extension.bytes);
        EXPECT_STREQ(extension.bytes, c.extOnly) << c.path;
        EXPECT_TRUE(extension.untouchedFrom(5)) << c.path;
    }
}

TEST(PathPieces, MayWriteIntoThePathItself) {
    char path[80] = "C:\\DATA\\REPORT.TXT";
    EXPECT_STREQ(NAMEONLY(path, path), "REPORT.TXT");
    // The call before has overwritten the path with its result, so it is set again for each
    // helper.
    std::strcpy(path, "C:\\DATA\\REPORT.TXT");
    EXPECT_STREQ(DIRONLY(path, path), "C:\\DATA\\");
    std::strcpy(path, "C:\\DATA\\REPORT.TXT");
    EXPECT_STREQ(EXTONLY(path, path), ".TXT");
    std::strcpy(path, "C:\\DATA\\REPORT.TXT");
    EXPECT_STREQ(BASENAMEONLY(path, path), "REPORT");
}

// No backslash is added after an empty path, a backslash or a colon. "C:" plus A.TXT must stay
// C:A.TXT, which is relative to the drive's current directory; a backslash would move it to the
// root.
TEST(TACKON, AddsABackslashOnlyWhenNeeded) {
    const struct {
        const char* path;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\", "A.TXT", "C:\\A.TXT"},         {"C:", "A.TXT", "C:A.TXT"},
        {"C:\\WIN", "A.TXT", "C:\\WIN\\A.TXT"}, {"", "A.TXT", "A.TXT"},
        {"C:\\WIN\\", "", "C:\\WIN\\"},
    };
    for (const auto& c : cases) {
        char path[80];
        std::strcpy(path, c.path);
        EXPECT_EQ(TACKON(path, c.name), path);
        EXPECT_STREQ(path, c.result) << c.path << " + " << c.name;
    }
}

TEST(TACKON, CutsAtThePathLimit) {
    // 75 characters of path: the backslash and three of the name's characters fit.
    std::string start = "C:\\" + std::string(72, 'D');
    Filled path;
    std::strcpy(path.bytes, start.c_str());
    TACKON(path.bytes, "LONGNAME.TXT");
    // 75 + 1 + 3 makes 79 characters, with the null in byte 79.
    EXPECT_EQ(std::string(path.bytes), start + "\\LON");
    EXPECT_TRUE(path.untouchedFrom(80));

    // A path already at 79 characters takes nothing more.
    std::string full = "C:\\" + std::string(76, 'D');
    Filled atLimit;
    std::strcpy(atLimit.bytes, full.c_str());
    TACKON(atLimit.bytes, "X");
    // Not even the joining backslash is added.
    EXPECT_EQ(std::string(atLimit.bytes), full);
    EXPECT_TRUE(atLimit.untouchedFrom(80));
}

// A drive followed by nothing but backslashes comes back unchanged, even with two of them. Without
// a drive there is no root to keep, so "\\" shrinks to an empty string.
TEST(STRIPDIR, RemovesTrailingBackslashesButKeepsRoots) {
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"C:\\WIN\\", "C:\\WIN"},
        {"C:\\WIN\\\\", "C:\\WIN"},
        {"C:\\", "C:\\"},
        {"C:\\\\", "C:\\\\"},
        {"\\", ""},
        {"C:\\WIN", "C:\\WIN"},
        {"", ""},
        {"\\\\", ""},
        {"WIN\\", "WIN"},
    };
    for (const auto& c : cases) {
        char path[80];
        std::strcpy(path, c.path);
        EXPECT_EQ(STRIPDIR(path), path);
        EXPECT_STREQ(path, c.result) << c.path;
    }
}

// A wildcard counts if no backslash follows it. In C:\A*\B? the asterisk is followed by one, and
// the question mark is then not considered, so the answer is false.
TEST(ISWILD, LooksOnlyAtTheFirstAsteriskElseTheFirstQuestionMark) {
    const struct {
        const char* path;
        bool wild;
    } cases[] = {
        {"C:\\*.TXT", true},
        {"C:\\W?N\\X.TXT", false},
        {"C:\\A*\\B?", false},
        {"C:\\WIN\\A?.TXT", true},
        {"C:\\WIN\\A.TXT", false},
        {"*", true},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ISWILD(c.path) != 0, c.wild) << c.path;
    }
}

TEST(ISEXECUTABLE, JudgesByTheCutExtensionPiece) {
    const struct {
        const char* path;
        bool executable;
    } cases[] = {
        {"SETUP.EXEC", true}, {"RUN.BAT.OLD", true}, {"C:\\DOS\\edit.com", true},
        {"X.Pif", true},      {"README", false},     {"C:\\EXE\\README", false},
        {"X.EX", false},      {"X.TXT", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ISEXECUTABLE(c.path) != 0, c.executable) << c.path;
    }
}

// Each letter has a fixed place, with a dot where its bit is clear. 0x21 is 0x20 for A plus 0x01
// for R, hence "..RA". The bits 0x08 and 0x10 and the high byte show nothing.
TEST(ATTRIBUTESTR, SpellsHiddenSystemReadOnlyArchive) {
    const struct {
        uint16_t attributes;
        const char* text;
    } cases[] = {
        {0x00, "...."}, {0x27, "HSRA"}, {0x21, "..RA"}, {0x10, "...."},
        {0x08, "...."}, {0x02, "H..."}, {0x3F, "HSRA"}, {0xFF00, "...."},
    };
    for (const auto& c : cases) {
        Filled out;
        EXPECT_EQ(ATTRIBUTESTR(out.bytes, c.attributes), out.bytes);
        EXPECT_STREQ(out.bytes, c.text) << std::hex << c.attributes;
        EXPECT_TRUE(out.untouchedFrom(5));
    }
}

} // namespace
