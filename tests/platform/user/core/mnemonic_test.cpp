// The one reading of "&" marks: what a text shows, which character is underlined, and how a
// typed key meets it without regard to case.
#include "user/core/mnemonic.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseMnemonic, ShownTextMnemonicAndItsKey) {
    struct Case {
        const char* text;
        bool prefix;
        const char* shown;
        int mnemonic;
        char key; // MnemonicOf, with "&" marks read
    } cases[] = {
        {"&Copy", true, "Copy", 0, 'c'},
        {"Re&name", true, "Rename", 2, 'n'},
        {"Fish && &Chips", true, "Fish & Chips", 7, 'c'},
        {"&&&x", true, "&x", 1, 'x'},
        {"&A&B", true, "AB", 0, 'a'}, // the first mark counts
        {"Save &", true, "Save &", -1, 0},
        {"no mark", true, "no mark", -1, 0},
        {"", true, "", -1, 0},
        {"&1 file", true, "1 file", 0, '1'},
        {"\xC9&\xC9t\xE9", true, "\xC9\xC9t\xE9", 1, '\xE9'}, // an accented capital folds
        {"&Copy", false, "&Copy", -1, 'c'},                   // SS_NOPREFIX shows the "&"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        user::ShownText shown = user::ParseMnemonic(c.text, c.prefix);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.mnemonic, c.mnemonic);
        EXPECT_EQ(user::MnemonicOf(c.text), c.key);
    }
}

TEST(FoldMnemonic, FoldsAsTheSystemLowersAnsiText) {
    struct Case {
        unsigned char typed;
        unsigned char folded;
    } cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'0', '0'},   {'&', '&'}, {' ', ' '},
        {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDE, 0xFE}, {0xD7, 0xD7}, // the multiplication sign
        {0xDF, 0xDF},                                           // sharp s has no capital
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, // S, OE, Z with caron, Y umlaut
        {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.typed));
        EXPECT_EQ(static_cast<unsigned char>(user::FoldMnemonic(char(c.typed))), c.folded);
    }
}

} // namespace
