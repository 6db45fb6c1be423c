// 8.3 names: parsing as DOS parses, matching as DOS matches, and the DOS view of host names.
#include "dos/dir_view.h"
#include "dos/dos_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using dos::Fcb;

namespace {

Fcb Parse(const char* text, bool wild = true) {
    Fcb fcb;
    EXPECT_TRUE(dos::ParseComponent(text, wild, &fcb, nullptr)) << text;
    return fcb;
}

std::string Own(const std::string& host) {
    Fcb fcb;
    return dos::OwnDosName(host, &fcb) ? dos::FcbText(fcb) : std::string("<alias>");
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
    Fcb fcb;
    EXPECT_FALSE(dos::ParseComponent("a?b", false, &fcb, nullptr));
    EXPECT_FALSE(dos::ParseComponent("*.txt", false, &fcb, nullptr));
}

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

TEST(AliasName, IsStableShortAndKeepsTheLastExtension) {
    struct Case {
        const char* host;
        const char* prefix; // the alias starts with this, then five digits of the hash
        const char* ext;
    } cases[] = {
        {"Long File Name.html", "LO~", "HTM"},
        {"archive.tar.gz", "AR~", "GZ"},
        {".bashrc", "BA~", ""},
        {"\xce\xbb\xce\xbb.txt", "~", "TXT"},
        {"a.b.c", "AB~", "C"},
        {"x.html", "X~", "HTM"},
    };
    for (const Case& c : cases) {
        Fcb alias = dos::AliasName(c.host, 0);
        std::string text = dos::FcbText(alias);
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << c.host << " -> " << text;
        EXPECT_EQ(text.find('~') + 6,
                  text.find('.') == std::string::npos ? text.size() : text.find('.'))
            << text;
        std::string ext(alias.data() + 8, 3);
        ext.erase(ext.find_last_not_of(' ') + 1);
        EXPECT_EQ(ext, c.ext) << c.host << " -> " << text;
        EXPECT_EQ(dos::AliasName(c.host, 0), alias) << "an alias depends on the name alone";
        EXPECT_NE(dos::AliasName(c.host, 1), alias) << "another level is another alias";
        Fcb reparsed;
        EXPECT_TRUE(dos::ParseComponent(text, false, &reparsed, nullptr)) << text;
        EXPECT_EQ(reparsed, alias) << "an alias is a valid 8.3 name";
    }
}

namespace {

std::map<std::string, std::string> Assign(const std::vector<std::string>& hosts) {
    dos::DirView view;
    for (const std::string& host : hosts)
        view.entries.push_back(dos::ViewEntry{host, {}, 0, -1});
    dos::AssignNames(&view);
    std::map<std::string, std::string> names;
    for (const dos::ViewEntry& entry : view.entries)
        names[entry.host] = dos::FcbText(entry.fcb);
    return names;
}

// Two host names whose first aliases are the same (found by a birthday search).
std::pair<std::string, std::string> CollidingPair() {
    std::map<std::string, std::string> seen;
    for (int i = 0;; ++i) {
        std::string host = "collide name " + std::to_string(i) + ".txt";
        std::string alias = dos::FcbText(dos::AliasName(host, 0));
        if (auto it = seen.find(alias); it != seen.end())
            return {it->second, host};
        seen[alias] = host;
    }
}

} // namespace

TEST(AssignNames, CaseTwinsAllGetAliasesSoNoNameChangesMeaning) {
    auto alone = Assign({"readme.txt", "other.txt"});
    EXPECT_EQ(alone["readme.txt"], "README.TXT");

    auto twins = Assign({"readme.txt", "README.TXT", "other.txt"});
    ASSERT_EQ(twins.size(), 3u);
    EXPECT_NE(twins["readme.txt"], "README.TXT");
    EXPECT_NE(twins["README.TXT"], "README.TXT");
    EXPECT_NE(twins["readme.txt"], twins["README.TXT"]);
    EXPECT_EQ(twins["other.txt"], "OTHER.TXT") << "a neighbour of the twins keeps its name";
    // Each twin's alias is its own, whatever else the directory holds.
    EXPECT_EQ(twins["readme.txt"], dos::FcbText(dos::AliasName("readme.txt", 0)));
}

TEST(AssignNames, CollidingAliasesNeverShareAName) {
    auto [first, second] = CollidingPair();
    std::string shared = dos::FcbText(dos::AliasName(first, 0));
    ASSERT_EQ(shared, dos::FcbText(dos::AliasName(second, 0)));

    auto lone = Assign({first});
    EXPECT_EQ(lone[first], shared);

    auto both = Assign({first, second});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[first], shared) << "the shared name must mean neither file";
    EXPECT_NE(both[second], shared);
    EXPECT_NE(both[first], both[second]);

    // A real file that carries the very name of an alias does not take it over either.
    auto real = Assign({first, shared});
    std::set<std::string> names;
    for (const auto& [host, dos] : real)
        names.insert(dos);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.count(shared), 0u);
}
