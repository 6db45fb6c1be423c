// The host-name index checked against a plain map through long runs of additions, removals and
// look-ups, in tables small enough that runs of slots wrap past the end.
#include "dos/host_name_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using dos::HostNameIndex;

namespace {

// The index gets numbers to build, add and remove, and turns them back into text through nameOf().
// A removed name keeps its place in the vector, so the same name added again gets a new number.
struct Owner {
    std::vector<std::string> names; // by number; numbers are never reused
    // The view points into names, so it holds only until the next push_back, which may move the
    // strings. A callback is made afresh for each call.
    auto nameOf() const {
        return [this](uint32_t i) { return std::string_view(names[i]); };
    }
};

} // namespace

TEST(HostNameIndex, AgreesWithAMapThroughAddsRemovesAndLookUps) {
    for (int pool : {3, 12, 40, 700}) {
        std::mt19937 random{uint32_t(pool)};
        Owner owner;
        std::map<std::string, uint32_t> model;
        HostNameIndex index;
        std::vector<uint32_t> none;
        index.build(none, owner.nameOf());
        for (int step = 0; step < 20000; ++step) {
            std::string name = "n" + std::to_string(random() % uint32_t(pool));
            int what = int(random() % 3);
            // Adds only what the model lacks and removes only what it holds, so no name has two
            // numbers at once. The remaining steps just look up.
            if (what == 0 && !model.count(name)) {
                owner.names.push_back(name);
                uint32_t number = uint32_t(owner.names.size() - 1);
                index.add(number, owner.nameOf());
                model[name] = number;
            } else if (what == 1 && model.count(name)) {
                ASSERT_TRUE(index.remove(model[name], owner.nameOf())) << name;
                model.erase(name);
            }
            // Asked after every step about the name just drawn, so the effect of an add or removal
            // is checked at once.
            uint32_t found = index.find(name, owner.nameOf());
            auto it = model.find(name);
            ASSERT_EQ(found, it == model.end() ? HostNameIndex::None : it->second)
                << "pool " << pool << ", step " << step << ", " << name;
        }
        for (int i = 0; i < pool; ++i) {
            std::string name = "n" + std::to_string(i);
            auto it = model.find(name);
            EXPECT_EQ(index.find(name, owner.nameOf()),
                      it == model.end() ? HostNameIndex::None : it->second);
        }
    }
}

TEST(HostNameIndex, BuiltFromSomeNumbersFindsThoseAlone) {
    Owner owner;
    std::vector<uint32_t> listed;
    for (uint32_t i = 0; i < 5000; ++i) {
        owner.names.push_back("entry" + std::to_string(i));
        // Leaves out 0, 3, 6 and so on: names the owner knows but the index must not find.
        if (i % 3 != 0)
            listed.push_back(i);
    }
    HostNameIndex index;
    EXPECT_FALSE(index.built());
    index.build(listed, owner.nameOf());
    EXPECT_TRUE(index.built());
    for (uint32_t i = 0; i < 5000; ++i)
        EXPECT_EQ(index.find(owner.names[i], owner.nameOf()), i % 3 ? i : HostNameIndex::None);
    // A number the index never held is not removed, and says so.
    EXPECT_FALSE(index.remove(3, owner.nameOf()));
    // Every name held starts with this text, so a match on a common prefix would show here.
    EXPECT_EQ(index.find("entry", owner.nameOf()), HostNameIndex::None);
    index.clear();
    EXPECT_FALSE(index.built());
    EXPECT_EQ(index.find("entry1", owner.nameOf()), HostNameIndex::None);
}
