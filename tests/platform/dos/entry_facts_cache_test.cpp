// The kept facts of entries checked against a plain map through long runs of keeping,
// forgetting and recalling, asked in the order they were kept and out of it.
#include "dos/entry_facts_cache.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <random>
#include <string>

namespace {

dos::EntryInfo FactsWithSize(uint64_t size) {
    dos::EntryInfo info;
    info.size = size;
    info.plainFile = true;
    return info;
}

} // namespace

TEST(KeptFacts, AgreeWithAMapThroughKeepingForgettingAndRecalling) {
    const std::string dir = "/kept-facts-test";
    for (int pool : {5, 60, 3000}) {
        dos::ForgetAllFacts();
        std::mt19937 random{uint32_t(pool)};
        std::map<std::string, uint64_t> model;
        auto nameOf = [](int n) { return "entry" + std::to_string(n) + ".txt"; };
        for (int step = 0; step < 20 * pool; ++step) {
            std::string name = nameOf(int(random() % uint32_t(pool)));
            switch (random() % 3) {
            case 0:
                dos::KeepFacts(dir, name, FactsWithSize(step));
                model[name] = uint64_t(step);
                break;
            case 1:
                dos::ForgetFacts(dir, name);
                model.erase(name);
                break;
            default: {
                dos::EntryInfo info;
                bool recalled = dos::RecallFacts(dir, name, &info);
                ASSERT_EQ(recalled, model.count(name) > 0) << name;
                if (recalled) {
                    ASSERT_EQ(info.size, model[name]) << name;
                }
            }
            }
        }
        // Every name in turn, each walk carrying on where the last recall left off: the
        // same answers as one by one.
        for (int walk = 0; walk < 2; ++walk) {
            dos::RecallCursor next;
            for (int n = 0; n < pool; ++n) {
                int asked = walk == 0 ? n : pool - 1 - n;
                std::string name = nameOf(asked);
                dos::EntryInfo info;
                bool recalled = dos::RecallFacts(dir, name, &info, &next);
                ASSERT_EQ(recalled, model.count(name) > 0) << name;
                if (recalled) {
                    EXPECT_EQ(info.size, model[name]) << name;
                }
            }
        }
    }
    dos::ForgetFactsOf(dir);
    dos::EntryInfo info;
    EXPECT_FALSE(dos::RecallFacts(dir, "entry1.txt", &info));
}

TEST(KeptFacts, ADirectoryListedAgainRecallsEachInTheOrderKept) {
    const std::string dir = "/kept-facts-order";
    dos::ForgetAllFacts();
    constexpr int Count = 5000;
    auto nameOf = [](int n) { return "f" + std::to_string(n); };
    for (int n = 0; n < Count; ++n)
        dos::KeepFacts(dir, nameOf(n), FactsWithSize(uint64_t(n)));
    // One forgotten and made again, as a file another program rewrote: it moves to the end,
    // and the walk finds its way back.
    dos::ForgetFacts(dir, nameOf(Count / 2));
    dos::KeepFacts(dir, nameOf(Count / 2), FactsWithSize(7));
    dos::RecallCursor next;
    for (int n = 0; n < Count; ++n) {
        dos::EntryInfo info;
        ASSERT_TRUE(dos::RecallFacts(dir, nameOf(n), &info, &next)) << n;
        EXPECT_EQ(info.size, n == Count / 2 ? 7u : uint64_t(n));
    }
    dos::ForgetAllFacts();
}

TEST(KeptFacts, ACursorOutlivesItsDirectorysFactsAndServesAnyDirectory) {
    const std::string dir = "/kept-facts-cursor", other = "/kept-facts-cursor-other";
    dos::ForgetAllFacts();
    dos::KeepFacts(dir, "a", FactsWithSize(1));
    dos::KeepFacts(other, "a", FactsWithSize(2));
    dos::RecallCursor cursor;
    dos::EntryInfo info;
    ASSERT_TRUE(dos::RecallFacts(dir, "a", &info, &cursor));
    EXPECT_EQ(info.size, 1u);
    // Asked about another directory, the same cursor finds that one's facts.
    ASSERT_TRUE(dos::RecallFacts(other, "a", &info, &cursor));
    EXPECT_EQ(info.size, 2u);
    ASSERT_TRUE(dos::RecallFacts(dir, "a", &info, &cursor));
    // Each way of letting a directory's facts go, then facts kept anew: the cursor finds the
    // new ones, never what was let go.
    const std::function<void()> lettingGo[] = {
        [&] { dos::ForgetFactsOf(dir); },
        [&] { dos::ForgetFactsFrom(dir); },
        [&] { dos::ForgetAllFacts(); },
    };
    uint64_t size = 10;
    for (const auto& letGo : lettingGo) {
        letGo();
        EXPECT_FALSE(dos::RecallFacts(dir, "a", &info, &cursor));
        dos::KeepFacts(dir, "a", FactsWithSize(++size));
        ASSERT_TRUE(dos::RecallFacts(dir, "a", &info, &cursor));
        EXPECT_EQ(info.size, size);
    }
    dos::ForgetAllFacts();
}
