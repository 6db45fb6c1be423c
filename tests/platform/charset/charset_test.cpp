// The character sets: ANSI and OEM for the program, OEM and UTF-8 for host names.
#include "charset/charset.h"
#include "kernel.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Charset, AnsiAndOemCrossWithTheClosestCharacter) {
    struct Case {
        const char* ansi;
        const char* oem;
    } cases[] = {
        {"plain ASCII 123", "plain ASCII 123"},
        {"caf\xe9", "caf\x82"},                                           // é
        {"\xc4\xd6\xdc\xe4\xf6\xfc\xdf", "\x8e\x99\x9a\x84\x94\x81\xe1"}, // ÄÖÜäöüß
        {"\xc0\xc1\xc3", "AAA"},          // À Á Ã have no place in the OEM set
        {"\x93quoted\x94", "\"quoted\""}, // typographic quotes
        {"\x80", "E"},                    // the euro sign
        {"\xbe", "?"},                    // three quarters: nothing close
    };
    for (const Case& c : cases) {
        char out[64];
        AnsiToOem(c.ansi, out);
        EXPECT_STREQ(out, c.oem) << c.ansi;
    }
    char text[] = "caf\xe9";
    AnsiToOem(text, text);
    EXPECT_STREQ(text, "caf\x82") << "in place";
    OemToAnsi(text, text);
    EXPECT_STREQ(text, "caf\xe9");

    char box[] = "\xc4\xb3\xc5\xda"; // ─ │ ┼ ┌
    OemToAnsi(box, box);
    EXPECT_STREQ(box, "-|++");
}

TEST(Charset, AnsiUpperFoldsAccentedLetters) {
    char text[] = "abc xyz \xe9\xe0\xfc\xff\x9a\xf7\xdf 123";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "ABC XYZ \xc9\xc0\xdc\x9f\x8a\xf7\xdf 123") << "÷ and ß have no capital";
}

TEST(Charset, OemAndUtf8) {
    EXPECT_EQ(charset::OemToUtf8("caf\x82 \xc4"), "caf\xc3\xa9 \xe2\x94\x80");
    std::string oem;
    ASSERT_TRUE(charset::Utf8ToOem("caf\xc3\xa9 \xe2\x94\x80", &oem));
    EXPECT_EQ(oem, "caf\x82 \xc4");
    for (const char* bad : {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xce\xbb"})
        EXPECT_FALSE(charset::Utf8ToOem(bad, &oem)) << "not UTF-8, or not in the set";
    // Every OEM character comes back from its host spelling.
    for (int c = 1; c < 256; ++c) {
        std::string one(1, char(c));
        ASSERT_TRUE(charset::Utf8ToOem(charset::OemToUtf8(one), &oem)) << c;
        EXPECT_EQ(oem, one) << c;
    }
    EXPECT_EQ(charset::OemUpper(0x82), 0x90) << "é to É";
    EXPECT_EQ(charset::OemUpper(0xa0), 0xa0) << "á has no capital in the set";
}
