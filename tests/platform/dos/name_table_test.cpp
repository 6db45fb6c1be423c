// Naming a directory from a table of host names: names that meet, names kept for the run, and
// the newcomer's name. No disk.
#include "dos/dos_aliases.h"
#include "dos/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using dos::Fcb;
using dos::GivenName;

namespace {

// What earlier looks at the directory hand to Name. A kept name carries its level, so that a file
// put out of it can move on from there; an earlier name is text alone and counts only when names
// meet.
struct Shown {
    std::map<std::string, GivenName, std::less<>> kept;
    std::map<std::string, std::string, std::less<>> earlier; // host -> DOS name text
};

// A text that does not parse fails the test and is printed, but an Fcb is still returned.
Fcb NameOf(const std::string& text) {
    Fcb fcb;
    EXPECT_TRUE(dos::ParseComponent(text, false, &fcb, nullptr)) << text;
    return fcb;
}

// Host name -> DOS name text ("" for an entry left without a name); checks that the order is
// the name order of the named entries and that no name is shared.
std::map<std::string, std::string> Name(const std::vector<std::string>& hosts,
                                        const Shown& shown = {},
                                        std::vector<std::string>* inOrder = nullptr,
                                        std::set<std::string>* met = nullptr) {
    std::vector<std::string_view> views(hosts.begin(), hosts.end());
    // A callback is set only when there is something to answer, so tests without a past run the
    // naming with no callbacks at all.
    dos::NamesShown given;
    if (!shown.kept.empty())
        given.kept = [&](std::string_view host) -> const GivenName* {
            auto it = shown.kept.find(host);
            return it == shown.kept.end() ? nullptr : &it->second;
        };
    // The look before, asked by name as a view answers: the one host that showed under it.
    if (!shown.earlier.empty())
        given.earlier = [&](const Fcb& name) -> std::optional<std::string_view> {
            std::optional<std::string_view> holder;
            // With readme.txt and README.TXT both recorded under README.TXT, the second match
            // returns no holder, so neither claim counts.
            for (const auto& [host, text] : shown.earlier)
                if (NameOf(text) == name) {
                    if (holder)
                        return std::nullopt; // no look shows one name for two entries
                    holder = host;
                }
            return holder;
        };
    dos::DirectoryNames names = dos::NameDirectory(views, given);
    EXPECT_EQ(names.entries.size(), hosts.size());
    std::map<std::string, std::string> byHost;
    std::set<std::string> unique;
    for (size_t i = 0; i < hosts.size(); ++i) {
        // The entries stand in the places of their hosts, so one index serves both; order holds
        // such places too.
        const dos::NamedEntry& entry = names.entries[i];
        std::string text = entry.named ? dos::FcbText(entry.given.name) : "";
        byHost[hosts[i]] = text;
        if (entry.named) {
            EXPECT_TRUE(unique.insert(text).second) << text << " is shown for two entries";
        }
        if (met && entry.met)
            met->insert(hosts[i]);
    }
    std::vector<std::string> ordered;
    // Places are turned back into DOS names here, so a place listed for an unnamed entry would add
    // an empty text and be caught by the checks below.
    for (uint32_t place : names.order)
        ordered.push_back(byHost[hosts[place]]);
    // The names are compared as Fcbs, since in the texts the dot would take part in the order.
    EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return dos::CompareFcb(NameOf(a), NameOf(b)) < 0;
    }));
    // Equal counts mean that order lists as many places as there are named entries, none left out
    // or listed twice.
    EXPECT_EQ(ordered.size(), unique.size());
    if (inOrder)
        *inOrder = ordered;
    return byHost;
}

// The expected alias comes from AliasName itself, so tests that use it check which level a file
// ends at, not which characters the alias is made of.
std::string Alias(const std::string& host, int level = 0) {
    return dos::FcbText(dos::AliasName(host, level));
}

// Two host names whose first aliases are the same (found by a birthday search).
std::pair<std::string, std::string> CollidingPair(const std::string& stem) {
    std::map<std::string, std::string> seen;
    // The loop has no bound of its own and ends at the first alias seen twice. With one lead and
    // 46656 possible aliases, a few hundred names are usually enough.
    for (int i = 0;; ++i) {
        std::string host = stem + std::to_string(i) + ".txt";
        std::string alias = Alias(host);
        if (auto it = seen.find(alias); it != seen.end())
            return {it->second, host};
        seen[alias] = host;
    }
}

} // namespace

TEST(CompareFcb, NamesOrderAsTheirBytesDoWhereverTheyDiffer) {
    // The array reference takes exactly 11 characters and the closing zero, so a text of another
    // length does not compile. The bytes go in without the parser, which lets the cases use bytes
    // of their own choosing.
    auto raw = [](const char (&text)[12]) {
        Fcb fcb;
        std::copy(text, text + 11, fcb.begin());
        return fcb;
    };
    struct Case {
        Fcb low, high;
    };
    // The differences sit at the ends of the eight-character name and of the extension, where a
    // comparison made in pieces would go wrong. The literals are split after \x80 because a hex
    // escape would take the following A as one more digit.
    const Case cases[] = {
        {raw("AAAAAAAATXT"), raw("BAAAAAAATXT")}, // the first character
        {raw("AAAAAAAATXT"), raw("AAAAAAABTXT")}, // the eighth
        {raw("AAAAAAAATXT"), raw("AAAAAAAAUXT")}, // the extension's first
        {raw("AAAAAAAATXT"), raw("AAAAAAAATXU")}, // the last
        {raw("ZZZZZZZZZZZ"), raw("\x80" "AAAAAAATXT")}, // above 127 after every ASCII character
        {raw("AAAAAAA\x7fZZZ"), raw("AAAAAAA\x80" "AAA")},
        {raw("AAAAAAAAZZ\x7f"), raw("AAAAAAAAZZ\xe9")},
    };
    for (const Case& c : cases) {
        EXPECT_LT(dos::CompareFcb(c.low, c.high), 0) << dos::FcbText(c.low);
        EXPECT_GT(dos::CompareFcb(c.high, c.low), 0) << dos::FcbText(c.high);
        EXPECT_EQ(dos::CompareFcb(c.low, c.low), 0);
        // memcmp compares unsigned bytes, so 0x80 counts as 128 and comes after 'Z' at 90; as a
        // signed char it would be -128 and come first.
        EXPECT_EQ(dos::CompareFcb(c.low, c.high) < 0,
                  std::memcmp(c.low.data(), c.high.data(), c.low.size()) < 0);
    }
}

TEST(NameDirectory, EachHostNameShowsUnderItsOwnNameOrItsAlias) {
    std::vector<std::string> hosts = {"readme.txt",
                                      "Makefile",
                                      "Long File Name.html",
                                      "archive.tar.gz",
                                      ".git",
                                      ".bashrc",
                                      "a.b.c",
                                      "two words",
                                      "con",
                                      "caf\xc3\xa9.txt",
                                      "\xce\xbb-lambda.txt",
                                      "bad\xff\xfe.txt",
                                      "Documents",
                                      "Downloads",
                                      "Desktop",
                                      "Quarterly Report 2024.xlsx",
                                      "~tilde!",
                                      "\xc3\x9c"
                                      "bersicht.pdf"};
    // The list mixes names that fit eight characters and an extension of three with names that do
    // not, for one reason or another; none of them meets another.
    auto names = Name(hosts);
    EXPECT_EQ(names["readme.txt"], "README.TXT");
    EXPECT_EQ(names["Makefile"], "MAKEFILE");
    // The two UTF-8 bytes of the small e with acute become one byte, 0x90, the capital letter in
    // DOS code page 437.
    EXPECT_EQ(names["caf\xc3\xa9.txt"], "CAF\x90.TXT");
    EXPECT_EQ(names["~tilde!"], "~TILDE!");
    EXPECT_EQ(names["Desktop"], "DESKTOP");
    // These need an alias because of their length (Documents has nine letters, Desktop seven), a
    // second or leading dot, a blank, the device name con, a letter without a DOS character, or
    // bytes that are not UTF-8.
    for (const char* host : {"Long File Name.html", "archive.tar.gz", ".git", ".bashrc", "a.b.c",
                             "two words", "con", "\xce\xbb-lambda.txt", "bad\xff\xfe.txt",
                             "Documents", "Downloads", "Quarterly Report 2024.xlsx",
                             "\xc3\x9c"
                             "bersicht.pdf"})
        EXPECT_EQ(names[host], Alias(host)) << host << ": an alias that met nobody is its own";
    EXPECT_EQ(names["Documents"].rfind("DOCU~", 0), 0u);
    EXPECT_EQ(names["Downloads"].rfind("DOWN~", 0), 0u);
    // Lead, tilde and the rest fill all eight places, so the dot stands at index 8; the extension
    // xlsx is cut to three letters.
    EXPECT_EQ(names["Quarterly Report 2024.xlsx"].substr(8), ".XLS");
}

TEST(NameDirectory, NamesDoNotDependOnTheOrderOfReading) {
    auto [first, second] = CollidingPair("order ");
    // The list holds each way of meeting at once: three names that differ in case, two with the
    // same first alias, and a file whose own name is that alias.
    std::vector<std::string> hosts = {"readme.txt", "README.TXT", "Readme.Txt", first,
                                      second,       "Documents",  "other.txt",  Alias(first)};
    auto names = Name(hosts);
    // next_permutation must start from sorted names to go through all 120 orders of the first
    // five. The other three stay in place, and the reversal afterwards moves the whole list.
    std::sort(hosts.begin(), hosts.end());
    do {
        EXPECT_EQ(Name(hosts), names);
    } while (std::next_permutation(hosts.begin(), hosts.begin() + 5));
    std::reverse(hosts.begin(), hosts.end());
    EXPECT_EQ(Name(hosts), names);
}

TEST(NameDirectory, CaseTwinsAllGetAliasesSoNeitherTakesTheOtherName) {
    // Alone, the file shows under its plain name; the alias below is due to the twin and not to
    // the name itself.
    auto alone = Name({"readme.txt", "other.txt"});
    EXPECT_EQ(alone["readme.txt"], "README.TXT");

    std::set<std::string> met;
    auto twins = Name({"readme.txt", "README.TXT", "other.txt"}, {}, nullptr, &met);
    // With no earlier look to favour one of them, README.TXT goes to neither twin, not even to the
    // one spelled exactly so.
    EXPECT_EQ(twins["readme.txt"], Alias("readme.txt"));
    EXPECT_EQ(twins["README.TXT"], Alias("README.TXT"));
    EXPECT_EQ(twins["readme.txt"].rfind("READ~", 0), 0u);
    EXPECT_EQ(twins["other.txt"], "OTHER.TXT") << "a neighbour of the twins keeps its name";
    EXPECT_EQ(met, (std::set<std::string>{"readme.txt", "README.TXT"}));
}

TEST(NameDirectory, CollidingAliasesBothMoveToALongerForm) {
    auto [first, second] = CollidingPair("collide name ");
    std::string shared = Alias(first);
    ASSERT_EQ(shared, Alias(second));

    // The first alias is good enough while the other file is absent.
    EXPECT_EQ(Name({first})[first], shared);
    std::set<std::string> met;
    auto both = Name({first, second}, {}, nullptr, &met);
    EXPECT_EQ(both[first], Alias(first, 1)) << "the shared name means neither file";
    EXPECT_EQ(both[second], Alias(second, 1));
    // The lead shrinks from four characters to three, which leaves one more place to tell the
    // files apart.
    EXPECT_EQ(dos::AliasLeadLength(NameOf(both[first])), 3);
    EXPECT_EQ(met.size(), 2u);

    // A real file that carries the very name of an alias does not take it over either.
    auto real = Name({first, shared});
    // The real file's own name and the first alias of the other meet, so both move on; the name is
    // taken by neither, and neither file is left without one.
    EXPECT_NE(real[first], shared);
    EXPECT_NE(real[shared], shared);
    EXPECT_FALSE(real[first].empty());
    EXPECT_FALSE(real[shared].empty());
}

TEST(NameDirectory, AKeptNameStaysWithItsFileWhenItsRivalIsGone) {
    // The twins were named together; one has gone since. The other keeps the alias the run
    // showed for it, and nobody takes the plain name it lost.
    Shown shown;
    // The kept name is the first alias, at level 0, as the twins would have received it.
    shown.kept["README.TXT"] = GivenName{NameOf(Alias("README.TXT")), 0};
    std::set<std::string> met;
    // No other entry is in the way of README.TXT now, yet the kept alias wins over the free plain
    // name.
    auto names = Name({"README.TXT", "other.txt"}, shown, nullptr, &met);
    EXPECT_EQ(names["README.TXT"], Alias("README.TXT"));
    // The entry counts as met although it met nobody in this look, so a caller that keeps what is
    // marked goes on keeping it.
    EXPECT_EQ(met, std::set<std::string>{"README.TXT"}) << "kept for the rest of the run";

    // A newcomer whose own name is the kept alias meets it and moves on.
    std::string intruder = Alias("README.TXT");
    // The intruder's name fits as it stands, so it would normally be shown unchanged; here the
    // kept claim is the stronger one and only the intruder moves.
    names = Name({"README.TXT", intruder}, shown);
    EXPECT_EQ(names["README.TXT"], Alias("README.TXT"));
    EXPECT_NE(names[intruder], Alias("README.TXT"));
}

TEST(NameDirectory, TheEntryThatShowedUnderANameKeepsItWhenATwinArrives) {
    Shown shown;
    shown.earlier["readme.txt"] = "README.TXT";
    std::set<std::string> met;
    // Both files want README.TXT. The earlier look decides for readme.txt, and only the newcomer
    // takes its alias.
    auto names = Name({"readme.txt", "README.TXT"}, shown, nullptr, &met);
    EXPECT_EQ(names["readme.txt"], "README.TXT");
    EXPECT_EQ(names["README.TXT"], Alias("README.TXT"));
    // The file that stays is marked too. Were only the newcomer kept, a later look without the
    // earlier names could not tell that README.TXT belongs to readme.txt.
    EXPECT_EQ(met.size(), 2u) << "both are kept, so that the next reading agrees";

    // Two claims to one name are believed for neither.
    shown.earlier["README.TXT"] = "README.TXT";
    // Now the lookup in Name finds two holders and gives none, so the result is the same as for
    // twins without a past.
    names = Name({"readme.txt", "README.TXT"}, shown);
    EXPECT_EQ(names["readme.txt"], Alias("readme.txt"));
    EXPECT_EQ(names["README.TXT"], Alias("README.TXT"));
}

TEST(NameDirectory, ManyNamesThatShareTheirLeadAreAllShownUnderNamesOfTheirOwn) {
    std::vector<std::string> hosts;
    // These hosts share their first four characters and extension, so their first aliases differ
    // only in the three characters after the tilde.
    for (int i = 0; i < 60000; ++i)
        hosts.push_back("IMG_" + std::to_string(20240000 + i) + ".jpeg");
    auto names = Name(hosts);
    size_t longer = 0;
    for (const auto& [host, dos] : names) {
        ASSERT_FALSE(dos.empty()) << host;
        // A lead shorter than four marks a file that has moved on. At most 46656 can stay at the
        // first alias, so at least 13344 of the 60000 must have moved.
        longer += dos::AliasLeadLength(NameOf(dos)) < 4;
    }
    EXPECT_GT(longer, 0u) << "60000 names in 46656 aliases must meet";
}

TEST(NameDirectory, NamesGroupAsTheirHostNamesDo) {
    std::vector<std::string> hosts = {"abc.txt", "files.txt", "filter.c", "zebra"};
    // The numbered names must not meet each other: a second alias would have the lead FIL, and
    // FIL~ sorts after FILTER.C, outside the group. Keep this in mind when changing the stem or
    // the count.
    for (int i = 1; i <= 30; ++i)
        hosts.push_back("file number " + std::to_string(i) + ".txt");
    std::vector<std::string> inOrder;
    Name(hosts, {}, &inOrder);
    ASSERT_EQ(inOrder.size(), hosts.size());
    EXPECT_EQ(inOrder.front(), "ABC.TXT");
    EXPECT_EQ(inOrder[1], "FILES.TXT");
    // Places 2 to 31 are the thirty aliases. FILES.TXT comes before them because 'S' (0x53) is
    // below '~' (0x7E), and FILTER.C after them because 'T' is above 'E' in the fourth place.
    for (size_t i = 2; i < 32; ++i)
        EXPECT_EQ(inOrder[i].rfind("FILE~", 0), 0u) << "the thirty stand together: " << inOrder[i];
    EXPECT_EQ(inOrder[32], "FILTER.C");
    EXPECT_EQ(inOrder.back(), "ZEBRA");
}

TEST(NameForNewcomer, TakesTheFirstNameNobodyHolds) {
    std::set<std::string> held = {"README.TXT", "OTHER.TXT"};
    // The set is captured by reference, so a name inserted further down counts as held in the next
    // call.
    auto holds = [&](const Fcb& fcb) { return held.count(dos::FcbText(fcb)) > 0; };

    dos::NewcomerName fresh = dos::NameForNewcomer("new.txt", holds);
    EXPECT_TRUE(fresh.named);
    EXPECT_EQ(dos::FcbText(fresh.given.name), "NEW.TXT");
    // met lists the names that were tried and found held, so it is empty when the first choice is
    // free.
    EXPECT_TRUE(fresh.met.empty());

    dos::NewcomerName twin = dos::NameForNewcomer("Readme.TXT", holds);
    EXPECT_TRUE(twin.named);
    // README.TXT is held, so the newcomer takes its first alias. Unlike twins in NameDirectory,
    // the holder does not have to move.
    EXPECT_EQ(dos::FcbText(twin.given.name), Alias("Readme.TXT"));
    ASSERT_EQ(twin.met.size(), 1u);
    EXPECT_EQ(dos::FcbText(twin.met[0]), "README.TXT") << "the holder keeps it";

    held.insert(Alias("Readme.TXT"));
    dos::NewcomerName further = dos::NameForNewcomer("Readme.TXT", holds);
    EXPECT_EQ(dos::FcbText(further.given.name), Alias("Readme.TXT", 1));
    // Two names were held on the way: README.TXT and the first alias.
    EXPECT_EQ(further.met.size(), 2u);

    // With everything held the search must still end, after the last alias level, and report that
    // there is no name.
    dos::NewcomerName none = dos::NameForNewcomer("Readme.TXT", [](const Fcb&) { return true; });
    EXPECT_FALSE(none.named) << "every name it could take is held";
}

namespace {

// The rounds of moves done plainly, entry by entry, as the naming is described: the names each
// round takes meet those that stay, the entry that showed under a name keeps it, a name met
// where nobody kept it is taken by nobody. What the fast naming must give, whatever its means.
std::vector<std::optional<GivenName>> NamePlainly(const std::vector<std::string>& hosts,
                                                  const std::map<std::string, GivenName>& kept,
                                                  const std::map<std::string, std::string>& earlier,
                                                  const dos::AliasForm& form) {
    size_t n = hosts.size();
    std::vector<GivenName> name(n);
    // A fixed entry has a claim to its present name and wins when others meet it there; a dropped
    // one has run out of alias levels and stays without a name. Names in burnt were met with
    // nobody to keep them.
    std::vector<bool> fixed(n), dropped(n);
    std::set<std::string> burnt;
    for (size_t i = 0; i < n; ++i) {
        auto it = kept.find(hosts[i]);
        fixed[i] = it != kept.end();
        // A kept entry starts at its kept name and level, the others at the name they would have
        // if they were alone.
        name[i] = fixed[i] ? it->second : dos::BaseName(hosts[i], form);
    }
    // Gives the index of the one member that may stay under the name, or -1 for none. It also
    // changes the claims in fixed, so it is to be called once for a meeting.
    auto keeper = [&](const std::vector<size_t>& members, const std::string& text) -> long {
        std::vector<size_t> fixedOnes;
        for (size_t m : members)
            if (fixed[m])
                fixedOnes.push_back(m);
        if (fixedOnes.size() > 1) {
            // Two claims to one name cancel each other, and these members go on without a claim.
            for (size_t m : members)
                fixed[m] = false;
            return -1;
        }
        if (fixedOnes.size() == 1)
            return long(fixedOnes[0]);
        // The earlier look is asked only when no member is fixed. The one it names becomes fixed,
        // so it also wins against those who arrive in later rounds.
        for (size_t m : members)
            if (auto it = earlier.find(hosts[m]); it != earlier.end() && it->second == text) {
                fixed[m] = true;
                return long(m);
            }
        return -1;
    };
    std::vector<size_t> moving;
    // Those that meet under a name: all but its keeper move on; met where nobody keeps it, the
    // name is burnt.
    auto meet = [&](const std::vector<size_t>& members, const std::string& text,
                    std::set<std::string>& burntNow) {
        long k = keeper(members, text);
        if (k < 0)
            burntNow.insert(text);
        for (size_t m : members)
            if (long(m) != k) {
                // A claim belongs to the name being left and must not follow the entry to its next
                // one.
                fixed[m] = false;
                moving.push_back(m);
            }
    };
    // The first round groups the entries by starting name; a group of one has met nobody and stays
    // where it is.
    std::map<std::string, std::vector<size_t>> first;
    for (size_t i = 0; i < n; ++i)
        first[dos::FcbText(name[i].name)].push_back(i);
    for (const auto& [text, members] : first) {
        if (members.size() > 1)
            meet(members, text, burnt);
    }
    while (!moving.empty()) {
        std::map<std::string, std::vector<size_t>> wanted;
        for (size_t m : moving) {
            name[m] = dos::NextName(hosts[m], name[m], form);
            // An entry past the last level joins no group again, which is what brings the rounds
            // to an end.
            if (name[m].level > dos::MaxAliasLevel)
                dropped[m] = true;
            else
                wanted[dos::FcbText(name[m].name)].push_back(m);
        }
        // The movers are already in wanted under their new names, so the scan for holders below
        // must pass over them or they would count twice.
        std::set<size_t> nowMoving(moving.begin(), moving.end());
        moving.clear();
        std::set<std::string> newlyBurnt;
        for (auto& [text, members] : wanted) {
            // Compares each wanted name with the entries that stayed put. This is slow on
            // purpose-free plainness alone: the scan needs no index that could itself be wrong.
            for (size_t i = 0; i < n; ++i)
                if (!dropped[i] && !nowMoving.count(i) && dos::FcbText(name[i].name) == text)
                    members.push_back(i); // the one that holds it already, moved or not
            if (members.size() == 1) {
                // Nobody else is there, but the name was burnt in an earlier round, so the entry
                // moves on once more.
                if (burnt.count(text))
                    moving.push_back(members[0]);
                continue;
            }
            // The group may include an entry that has held the name since an earlier round;
            // without a claim it is put out together with the newcomers.
            meet(members, text, newlyBurnt);
        }
        burnt.insert(newlyBurnt.begin(), newlyBurnt.end());
    }
    std::vector<std::optional<GivenName>> out(n);
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i])
            out[i] = name[i];
    return out;
}

} // namespace

// Crowded directories in a narrow alias shape: many names whose aliases keep the same five
// characters at the first two levels (what an alias leaves out tells them apart), so that an
// entry put out of its name in one round meets, in the next, one placed the round before. Each
// is named again with the look before and the kept names of the last, entries added and removed.
TEST(NameDirectory, CrowdedDirectoriesNameAsTheRoundsOfMovesDoneOneByOne) {
    const dos::AliasForm narrow{6, 1, true};
    std::vector<std::string> hosts;
    // The ten low bits of the number become tildes and blanks after "abcde": 5 has bits 0 and 2
    // set and gives "abcde~ ~" and seven more blanks. Numbers up to 1023 give different names.
    auto crowd = [](int i) {
        std::string host = "abcde";
        for (int bit = 0; bit < 10; ++bit)
            host += (i >> bit) & 1 ? '~' : ' ';
        return host;
    };
    for (int i = 0; i < 500; ++i)
        hosts.push_back(crowd(i));
    // The reports fit as they are, report59 having exactly eight characters; every third one has
    // no extension. They are the neighbours that need no alias.
    for (int i = 0; i < 60; ++i)
        hosts.push_back("report" + std::to_string(i) + (i % 3 ? ".txt" : ""));
    // Three spellings of one name, and two files whose own names have the shape of an alias and
    // may stand in the way of one.
    hosts.insert(hosts.end(),
                 {"readme.txt", "README.TXT", "Readme.txt", "ABCDE~1", "REPORT~A.TXT"});
    std::map<std::string, GivenName> kept;
    std::map<std::string, std::string> earlier;
    for (int look = 0; look < 4; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        std::vector<std::string_view> views(hosts.begin(), hosts.end());
        dos::NamesShown shown;
        if (!kept.empty())
            shown.kept = [&](std::string_view host) -> const GivenName* {
                auto it = kept.find(std::string(host));
                return it == kept.end() ? nullptr : &it->second;
            };
        // Turning the map round loses nothing, since no two entries of a look share a name. Files
        // that have left are still in it, so the callback can answer with a host that is no longer
        // in the directory.
        std::map<std::string, std::string> byName; // DOS name text -> host, of the look before
        for (const auto& [host, text] : earlier)
            byName[text] = host;
        if (!byName.empty())
            shown.earlier = [&](const Fcb& name) -> std::optional<std::string_view> {
                auto it = byName.find(dos::FcbText(name));
                if (it == byName.end())
                    return std::nullopt;
                return std::string_view(it->second);
            };
        dos::DirectoryNames names = dos::NameDirectory(views, shown, narrow);
        // The plain method gets the same hosts, past and form, so a difference can come only from
        // the way the names are worked out.
        std::vector<std::optional<GivenName>> plain = NamePlainly(hosts, kept, earlier, narrow);
        ASSERT_EQ(names.entries.size(), hosts.size());
        size_t movedOn = 0;
        std::map<std::string, GivenName> metNow;
        // Cleared only now, because NamePlainly above still read the look before; the loop below
        // fills it for the next one.
        earlier.clear();
        for (size_t i = 0; i < hosts.size(); ++i) {
            const dos::NamedEntry& entry = names.entries[i];
            ASSERT_EQ(entry.named, plain[i].has_value()) << hosts[i];
            if (!entry.named)
                continue;
            EXPECT_EQ(entry.given, *plain[i]) << hosts[i] << ": " << dos::FcbText(entry.given.name)
                                              << " against " << dos::FcbText(plain[i]->name);
            // Entries at level 1 or higher have left their first alias; the count guards the test
            // itself, which would prove little if hardly any names met.
            movedOn += entry.given.level >= 1;
            earlier[hosts[i]] = dos::FcbText(entry.given.name);
            // Names are kept only after looks 1 and 3. So looks 1 and 3 run with the earlier names
            // alone, look 2 with earlier and kept names, and look 0 with neither.
            if (entry.met && look % 2 == 1)
                metNow[hosts[i]] = entry.given;
        }
        EXPECT_GT(movedOn, 20u) << "the shape must make names meet over several rounds";
        kept = std::move(metNow);
        // Between looks: some leave, some arrive.
        hosts.erase(hosts.begin() + look * 7, hosts.begin() + look * 7 + 10);
        // The numbers go on where the crowd stopped: 500 to 511 after look 0, 512 to 523 after
        // look 1, up to 547 in the end. No host name is therefore added twice.
        for (int i = 0; i < 12; ++i)
            hosts.push_back(crowd(500 + look * 12 + i));
    }
}
