// DOS wildcard rules in both directions: matching names against patterns, and building new names
// from old ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qorvutls.h"

namespace {

// Both matching tests compare match with the result reduced to zero or nonzero, so a nonzero
// return of some other value than 1 still counts as a match.
struct MatchCase {
    const char* text;
    const char* pattern;
    bool match;
};

// Text that ends first still matches: "AB" passes against "AB?C" once its two characters agree.
// Text that outlasts the pattern fails, as "ABC" does against "AB", unless an asterisk takes the
// rest. Letters must agree in case.
TEST(MATCHWILDBUF, ComparesPositionByPositionUpToTheShorterEnd) {
    const MatchCase cases[] = {
        {"", "*", true},      {"", "", true},        {"A", "", false},      {"ABC", "A*", true},
        {"AB", "AB?", true},  {"ABC", "AB", false},  {"abc", "ABC", false}, {"AB", "AB?C", true},
        {"ABC", "A?C", true}, {"ABD", "A?C", false}, {"", "?", true},       {"A", "?", true},
        {"AB", "?", false},   {"ABC", "ABC", true},  {"XBC", "*BC", true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MATCHWILDBUF(c.text, c.pattern) != 0, c.match)
            << '"' << c.text << "\" against \"" << c.pattern << '"';
    }
}

TEST(MATCHWILDNAME, GivesTheDosMeaningsOfPatterns) {
    const MatchCase cases[] = {
        {".", "*.*", true},
        {"..", "*.*", true},
        {"README", "*.*", true},
        {"REPORT.TXT", "*.*", true},
        {"X.B", "*.B??", true},
        {"X.BAT", "*.B?", false},
        {"X", "*.???", true},
        {"X.TXT", "*.???", true},
        {"X.TXT", "*", false},
        {"X", "*", true},
        {"X", "*.", true},
        {"X.TXT", "*.", false},
        {"C:\\DOS\\X.TXT", "*.TXT", true},
        {"X.TXT", "C:\\ANY\\*.TXT", true},
        {"report.txt", "*.TXT", false},
        {"REP01.DOC", "REP??.*", true},
        {"REPORT.DOC", "REP??.*", false},
        {"REP.DOC", "REP??.*", true},
        {"X.", "*", true}, // a lone dot is no extension
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MATCHWILDNAME(c.text, c.pattern) != 0, c.match)
            << '"' << c.text << "\" against \"" << c.pattern << '"';
    }
}

TEST(MAKEWILDDEST, BuildsNamesFromPatterns) {
    const struct {
        const char* name;
        const char* pattern;
        const char* result;
    } cases[] = {
        {"REPORT.TXT", "C:\\BAK\\*.BAK", "C:\\BAK\\REPORT.BAK"},
        {"REPORT.TXT", "*.*", "REPORT.TXT"},
        {"REPORT.TXT", "X*.*", "XEPORT.TXT"},
        {"REPORT.TXT", "NEW.*", "NEW.TXT"},
        {"REPORT.TXT", "*", "REPORT"},
        {"REPORT.TXT", "*.?", "REPORT.T"},
        {"A.TXT", "???X.*", "AX.TXT"},
        {"README", "*.*", "README."},
        {"README", "*.BAK", "README.BAK"},
        {"REP.TXT", "?????.*", "REP.TXT"},
        {"C:\\OLD\\REPORT.TXT", "*.BAK", "REPORT.BAK"}, // the name's directory is ignored
        {"REPORT.TXT", "NEW.DOC", "NEW.DOC"},
        {"ANY.X", "NEW.DOC", "NEW.DOC"},
        {"REPORT.TXT", "*X.*", "REPORT.TXT"}, // what follows an asterisk is ignored
        {"AB.C", "??????????.???", "AB.C"},
    };
    for (const auto& c : cases) {
        char dest[80];
        EXPECT_EQ(MAKEWILDDEST(dest, c.name, c.pattern), dest);
        EXPECT_STREQ(dest, c.result) << c.name << " with " << c.pattern;
    }
}

TEST(MAKEWILDDEST, WritesAtMostEightyBytesForAnyPattern) {
    // A directory part far beyond 67 characters, a long base and a long extension in both.
    std::string pattern = "C:\\" + std::string(120, 'D') + "\\????????????.*";
    std::string name = std::string(30, 'N') + "." + std::string(30, 'E');
    // Unsigned bytes let the guard check below compare equal with 0xCC, which a signed char would
    // turn negative.
    unsigned char dest[200];
    std::memset(dest, 0xCC, sizeof dest);
    MAKEWILDDEST(reinterpret_cast<char*>(dest), name.c_str(), pattern.c_str());
    std::string result(reinterpret_cast<char*>(dest));
    // The directory is cut to 67 characters, "C:\" and 64 of the D's, which loses its closing
    // backslash. Eight base characters, the dot and three of the extension make 79, and the
    // terminating zero is the eightieth byte.
    EXPECT_EQ(result, pattern.substr(0, 67) + "NNNNNNNN.EEE");
    EXPECT_EQ(result.size(), 79u);
    for (size_t i = 80; i < sizeof dest; i++) {
        ASSERT_EQ(dest[i], 0xCC) << "byte " << i << " written";
    }
}

} // namespace
