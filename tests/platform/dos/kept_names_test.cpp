// The run's memory of names that met others stays within its bound.
#include "dos/kept_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, dos::GivenName>> Names(size_t count) {
    std::vector<std::pair<std::string, dos::GivenName>> names;
    for (size_t i = 0; i < count; ++i)
        names.emplace_back("name " + std::to_string(i), dos::GivenName{dos::AliasName("x", 0), 0});
    return names;
}

size_t KeptCount(const std::string& dir, size_t count) {
    const dos::KeptNamesOfDir* kept = dos::KeptNamesIn(dir);
    size_t found = 0;
    for (size_t i = 0; kept && i < count; ++i)
        found += dos::FindKeptName(*kept, "name " + std::to_string(i)) != nullptr;
    return found;
}

} // namespace

TEST(KeptNames, TheDirectoriesKeptLongestMakeRoomForNewOnes) {
    dos::ForgetAllKeptNames();
    size_t third = dos::MaxKeptNames / 3 + 1;
    for (const char* dir : {"/a", "/b", "/c"})
        dos::KeepNames(dir, Names(third));
    EXPECT_EQ(KeptCount("/a", third), 0u) << "the oldest went";
    EXPECT_EQ(KeptCount("/b", third), third);
    EXPECT_EQ(KeptCount("/c", third), third);

    // A directory that needs more than the bound is not remembered at all.
    dos::KeepNames("/huge", Names(dos::MaxKeptNames + 1));
    EXPECT_EQ(dos::KeptNamesIn("/huge"), nullptr);

    // Names go with their files; a directory and those below it go together.
    dos::KeepName("/b/sub", "one", dos::GivenName{dos::AliasName("one", 1), 1});
    dos::ForgetKeptName("/c", "name 0");
    EXPECT_EQ(KeptCount("/c", third), third - 1);
    dos::ForgetKeptNamesFrom("/b");
    EXPECT_EQ(dos::KeptNamesIn("/b"), nullptr);
    EXPECT_EQ(dos::KeptNamesIn("/b/sub"), nullptr);
    EXPECT_NE(dos::KeptNamesIn("/c"), nullptr);
    dos::ForgetAllKeptNames();
    EXPECT_EQ(dos::KeptNamesIn("/c"), nullptr);
}
