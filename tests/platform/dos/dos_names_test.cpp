// 8.3 names: parsing as DOS parses, matching as DOS matches.
#include "dos/dos_names.h"

#include <gtest/gtest.h>

using dos::Fcb;

namespace {

// EXPECT_TRUE doesn't stop the test, so a refused text is reported and the Fcb still comes back to
// the caller. The null last argument asks for no given-case text.
Fcb Parse(const char* text, bool wild = true) {
    Fcb fcb;
    EXPECT_TRUE(dos::ParseComponent(text, wild, &fcb, nullptr)) << text;
    return fcb;
}

} // namespace

TEST(ParseComponent, CutsLikeDosAndKeepsTheGivenCase) {
    struct Case {
        const char* text;
        const char* fcb;
        const char* given;
    } cases[] = {
        {"new.txt", "NEW     TXT", "new.txt"},
        {"longfilename.text", "LONGFILETEX", "longfile.tex"},
        {"abc.", "ABC        ", "abc"},
        {"a", "A          ", "a"},
        {"*.*", "???????????", "*.*"},
        {"*", "????????   ", "*"},
        {"*.", "????????   ", "*"},
        {"ab*.t?t", "AB??????T?T", "ab*.t?t"},
        {"a*bc.x", "A???????X  ", "a*bc.x"},
        {"\x82t\x82.txt", "\x90T\x90     TXT", "\x82t\x82.txt"},
    };
    for (const Case& c : cases) {
        Fcb fcb;
        std::string given;
        ASSERT_TRUE(dos::ParseComponent(c.text, true, &fcb, &given)) << c.text;
        EXPECT_EQ(std::string(fcb.data(), 11), c.fcb) << c.text;
        EXPECT_EQ(given, c.given) << c.text;
    }
}

TEST(ParseComponent, RefusesWhatDosRefuses) {
    for (const char* text : {"", ".", "..", ".txt", "a.b.c", "a b", "a+b", "a/b", "a:b", "a|b",
                             "a\"b", "a<b", "x\t"}) {
        Fcb fcb;
        EXPECT_FALSE(dos::ParseComponent(text, true, &fcb, nullptr)) << text;
    }
    // The same wildcards parse when `wild` is true; only the flag makes these two fail.
    Fcb fcb;
    EXPECT_FALSE(dos::ParseComponent("a?b", false, &fcb, nullptr));
    EXPECT_FALSE(dos::ParseComponent("*.txt", false, &fcb, nullptr));
}

// A `?` also matches padding, so "A?.TXT" finds "A.TXT", but a blank matches only a blank, so
// "?.TXT" misses "AB.TXT". A lone `*` leaves the extension blank and misses "README.TXT".
TEST(MatchFcb, WildcardsMatchTheWayDirectoryEntriesDo) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "MAKEFILE", true},
        {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},
        {"*.", "MAKEFILE", true},
        {"*.", "A.B", false},
        {"*.TXT", "A.TXT", true},
        {"*.TXT", "A.TX", false},
        {"?.TXT", "A.TXT", true},
        {"?.TXT", "AB.TXT", false},
        {"A?.TXT", "A.TXT", true},
        {"READ*.*", "READ.ME", true},
        {"READ*.*", "REA.ME", false},
        {"*.T*", "X.TXT", true},
        {"*.T*", "X", false},
        {"ab*.t?t", "ABC.TXT", true},
        {"ab*.t?t", "AC.TXT", false},
        {"*.??", "A.B", true},
        {"readme.txt", "README.TXT", true},
    };
    for (const Case& c : cases) {
        Fcb name = Parse(c.name, false);
        EXPECT_EQ(dos::MatchFcb(Parse(c.pattern), name), c.match) << c.pattern << " ~ " << c.name;
    }
}
