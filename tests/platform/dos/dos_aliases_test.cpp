// The DOS name of one host name: its own 8.3 name, or an alias that keeps its leading
// characters and last extension and depends on that name alone.
#include "dos/dos_aliases.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using dos::Fcb;

namespace {

std::string Own(const std::string& host) {
    Fcb fcb;
    return dos::OwnDosName(host, &fcb) ? dos::FcbText(fcb) : std::string("<alias>");
}

std::string Piece(const Fcb& fcb, size_t from, size_t count) {
    std::string piece(fcb.data() + from, count);
    piece.erase(piece.find_last_not_of(' ') + 1);
    return piece;
}

} // namespace

TEST(OwnDosName, ValidShortNamesStandForThemselvesInUpperCase) {
    std::map<std::string, std::string> cases = {
        {"readme.txt", "README.TXT"},
        {"Makefile", "MAKEFILE"},
        {"a", "A"},
        {"12345678.123", "12345678.123"},
        {"caf\xc3\xa9.txt", "CAF\x90.TXT"}, // é folds to É
        {"~tilde!", "~TILDE!"},
        {"longfilename.txt", "<alias>"},
        {"a.b.c", "<alias>"},
        {".profile", "<alias>"},
        {"two words", "<alias>"},
        {"trail.", "<alias>"},
        {"x.html", "<alias>"},
        {"con", "<alias>"},
        {"nul.txt", "<alias>"},
        {"a+b", "<alias>"},
        {"\xce\xbb.txt", "<alias>"},    // λ is not in the OEM set
        {"bad\xff\xfe.txt", "<alias>"}, // not UTF-8
        {"\xe2\x98\xba", "<alias>"},    // ☺ is a glyph, not a character of the set
    };
    for (const auto& [host, dos] : cases)
        EXPECT_EQ(Own(host), dos) << host;
}

TEST(AliasName, KeepsTheLeadingCharactersAndTheLastExtension) {
    struct Case {
        const char* host;
        const char* lead; // the alias starts with this and '~', then hash digits to eight places
        const char* ext;
    } cases[] = {
        {"Documents", "DOCU", ""},
        {"Downloads", "DOWN", ""},
        {"Quarterly Report 2024.xlsx", "QUAR", "XLS"},
        {"file number 1.txt", "FILE", "TXT"},
        {"Long File Name.html", "LONG", "HTM"},
        {"archive.tar.gz", "ARCH", "GZ"},
        {".bashrc", "BASH", ""},
        {".git", "GIT", ""},
        {"a.b.c", "AB", "C"},
        {"x.html", "X", "HTM"},
        {"my~file.txt", "MYFI", "TXT"},   // the alias mark is never one of its own
        {"Bob's notes.md", "BOB'", "MD"}, // any character DOS allows
        {"\xc3\x9c"
         "bersicht.pdf",
         "\x9A"
         "BER",
         "PDF"}, // Ü, as the OEM set has it
        {"\xc3\xbc"
         "ber.txt",
         "\x9A"
         "BER",
         "TXT"},                             // ü folds to Ü
        {"\xce\xbb\xce\xbb.txt", "", "TXT"}, // λ has no place in a DOS name
        {"bad\xff\xfe.txt", "BAD", "TXT"},   // bytes that are not UTF-8 are left out
        {"v1.2.3-beta", "V12", "3-B"},
    };
    for (const Case& c : cases) {
        Fcb alias = dos::AliasName(c.host, 0);
        std::string text = dos::FcbText(alias);
        std::string lead = c.lead;
        EXPECT_EQ(Piece(alias, 0, lead.size() + 1), lead + "~") << c.host << " -> " << text;
        EXPECT_EQ(dos::AliasLeadLength(alias), int(lead.size())) << text;
        EXPECT_EQ(Piece(alias, 0, 8).size(), 8u) << "the digits fill the name: " << text;
        EXPECT_EQ(Piece(alias, 8, 3), c.ext) << c.host << " -> " << text;
        EXPECT_EQ(dos::AliasName(c.host, 0), alias) << "an alias depends on the name alone";
        Fcb reparsed;
        EXPECT_TRUE(dos::ParseComponent(text, false, &reparsed, nullptr)) << text;
        EXPECT_EQ(reparsed, alias) << "an alias is a valid 8.3 name";
    }
}

TEST(AliasName, EachLevelIsLongerAndAnotherName) {
    std::set<std::string> seen;
    for (int level = 0; level <= 8; ++level) {
        Fcb alias = dos::AliasName("Documents", level);
        EXPECT_EQ(dos::AliasLeadLength(alias), std::max(0, 4 - level)) << dos::FcbText(alias);
        EXPECT_TRUE(seen.insert(dos::FcbText(alias)).second) << dos::FcbText(alias);
    }
}

TEST(AliasName, FormsOfOtherShapes) {
    // Two characters and five digits, each level another hash of the same length.
    dos::AliasForm form{2, 5, false};
    Fcb alias = dos::AliasName("Documents", 3, form);
    std::string text = dos::FcbText(alias);
    EXPECT_EQ(text.rfind("DO~", 0), 0u) << text;
    EXPECT_EQ(text.size(), 8u) << text;
    EXPECT_NE(alias, dos::AliasName("Documents", 2, form));
}

TEST(AliasName, SpreadsNamesThatShareTheirLeadOverTheDigits) {
    // A thousand names that keep the same characters: few enough share an alias that a
    // directory of them needs a longer form only for a handful.
    std::map<std::string, int> count;
    for (int i = 0; i < 1000; ++i)
        ++count[dos::FcbText(dos::AliasName("file number " + std::to_string(i) + ".txt", 0))];
    int shared = 0;
    for (const auto& [alias, n] : count)
        shared += n > 1 ? n : 0;
    EXPECT_LT(shared, 60) << "1000 names in 46656 aliases meet in about 21 pairs";
}
