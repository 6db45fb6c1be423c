// The items of a list: the sorted order, and the blocks they are kept in checked against a plain
// vector through a long run of insertions, deletions and selections.
#include "user/controls/list_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using user::controls::CompareListTexts;
using user::controls::ListItem;
using user::controls::ListItems;

// Checks the order of list texts and the container that keeps items in it, without any window. The
// container is held against a plain vector: each text is looked up with sortedPosition, that index
// is compared with the vector's upper_bound under the same comparison, and the item then goes into
// both at that place. Equal texts therefore have to land behind those already there. Since both
// sides must stay in step, a wrong position ends the test at once.
TEST(ListOrder, IgnoresCaseAndPutsPunctuationBeforeLetters) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"readme.txt", "README.TXT", 0},
        {"[..]", "[games]", -1},
        {"[dir]", "autoexec.bat", -1}, // the brackets of directories sort before names
        {"abc", "ABD", -1},
        {"ab", "abc", -1},
        {"\xC9t\xE9", "\xE9T\xC9", 0}, // accented capitals fold to their small letters
        {"z", "\xE9", -1},
    };
    for (const Case& c : cases) {
        int got = CompareListTexts(c.a, c.b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1. The swapped call
        // below must give the opposite sign, or a search could depend on which side a text stands.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        int back = CompareListTexts(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// Random work on thousands of items, spanning many blocks, must match a vector doing the same.
TEST(ListItems, MatchesAPlainVectorThroughInsertsDeletesAndSelections) {
    ListItems items;
    std::vector<ListItem> model;
    // The fixed seed gives the same sequence on every run, so a failing step number can be reached
    // again.
    std::mt19937 random(7);
    // Short names of one to six letters in mixed case make ties that differ only in case likely.
    auto name = [&]() {
        std::string text;
        int length = 1 + int(random() % 6);
        for (int i = 0; i < length; i++)
            text += char((random() % 2 ? 'a' : 'A') + random() % 26);
        return text;
    };
    for (int step = 0; step < 20000; step++) {
        int what = int(random() % 10);
        // Six draws in ten insert and two delete, so the list grows by about 0.4 items a step, to
        // some 8000 at the end. An empty model forces an insertion, which also keeps the
        // remainders below from dividing by zero.
        if (what < 6 || model.empty()) {
            std::string text = name();
            size_t at = items.sortedPosition(text);
            auto expected = std::upper_bound(model.begin(), model.end(), text,
                                             [](const std::string& t, const ListItem& i) {
                                                 return CompareListTexts(t, i.text) < 0;
                                             });
            ASSERT_EQ(at, size_t(expected - model.begin())) << "step " << step;
            items.insert(at, ListItem{text, false});
            model.insert(expected, ListItem{text, false});
        } else if (what < 8) {
            size_t at = random() % model.size();
            items.erase(at);
            model.erase(model.begin() + std::ptrdiff_t(at));
        } else {
            size_t at = random() % model.size();
            bool on = random() % 2;
            // setSelected reports whether the state changed, so the model's old value has to be
            // read before the next line overwrites it.
            EXPECT_EQ(items.setSelected(at, on), model[at].selected != on);
            model[at].selected = on;
        }
    }
    ASSERT_EQ(items.size(), model.size());
    size_t selected = 0;
    for (size_t i = 0; i < model.size(); i++) {
        ASSERT_EQ(items.at(i).text, model[i].text) << i;
        ASSERT_EQ(items.at(i).selected, model[i].selected) << i;
        selected += model[i].selected;
    }
    EXPECT_EQ(items.selectedCount(), selected);
    std::vector<size_t> visited;
    // The callback returns true each time, and the walk is then expected to reach every selected
    // item, in rising order.
    items.forEachSelected([&](size_t i) {
        visited.push_back(i);
        return true;
    });
    ASSERT_EQ(visited.size(), selected);
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
    for (size_t i : visited)
        EXPECT_TRUE(model[i].selected);
}

TEST(ListItems, EqualTextsKeepTheOrderTheyCameIn) {
    ListItems items;
    // The list grows as b; A b; A a b; A a b B; A a a b B: each text goes behind its equals,
    // whatever their case.
    for (const char* text : {"b", "A", "a", "B", "a"})
        items.insert(items.sortedPosition(text), ListItem{text, false});
    std::vector<std::string> order;
    for (size_t i = 0; i < items.size(); i++)
        order.push_back(items.at(i).text);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "a", "b", "B"}));
}

// A directory's names come mostly in the list's order; each still lands where a search of the
// whole list puts it, also when one comes out of turn, ties the last item, or precedes it.
TEST(ListItems, TextsInOrderOrNearlySoLandWhereASearchPutsThem) {
    // The zero padding makes the order of the texts the order of the numbers; without it "file10"
    // would sort before "file9".
    auto ascending = [](int i) {
        char text[32];
        std::snprintf(text, sizeof text, "file%05d.txt", i);
        return std::string(text);
    };
    // Each shape turns the step number into a text. Out of turn, step 6 gives number 2 again,
    // which belongs at index 3, behind its equal. In the doubled shape, step 1 gives
    // "File00000.txt", which ties the last item and goes after it. Backwards, every text belongs
    // at index 0.
    struct Shape {
        const char* name;
        std::function<std::string(int)> text;
    } shapes[] = {
        {"in order", ascending},
        {"in order, every seventh out of turn",
         [&](int i) { return ascending(i % 7 == 6 ? i / 3 : i); }},
        {"in order, each twice in other case",
         [&](int i) {
             std::string text = ascending(i / 2);
             if (i % 2)
                 text[0] = 'F';
             return text;
         }},
        {"backwards", [&](int i) { return ascending(5000 - i); }},
    };
    for (const Shape& shape : shapes) {
        ListItems items;
        std::vector<ListItem> model;
        for (int i = 0; i < 3000; i++) {
            std::string text = shape.text(i);
            auto expected = std::upper_bound(model.begin(), model.end(), text,
                                             [](const std::string& t, const ListItem& item) {
                                                 return CompareListTexts(t, item.text) < 0;
                                             });
            size_t at = items.sortedPosition(text);
            ASSERT_EQ(at, size_t(expected - model.begin())) << shape.name << ", item " << i;
            items.insert(at, ListItem{text, false});
            model.insert(expected, ListItem{text, false});
        }
        // This comparison is exact, case included, so swapped ties such as "file" and "File" would
        // show here.
        for (size_t i = 0; i < model.size(); i++)
            ASSERT_EQ(items.at(i).text, model[i].text) << shape.name << ", item " << i;
    }
}
