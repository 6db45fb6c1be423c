// The number formatters and BUFTOINT, over the values where digits, signs and widths go wrong.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "qorvutls.h"

namespace {

// Feeds small tables of inputs to the formatters and the parser and compares each result with a
// literal. The tests share no state. One set of rows goes through INTTOSTR, INTTOBUF and
// JUSTIFYINT, so their decimal text cannot drift apart. BUFTOINT runs the other way and answers 0
// for text it rejects, which a caller cannot tell from a real zero.
TEST(MINMAX, CompareSigned) {
    EXPECT_EQ(MIN(-1, 1), -1);
    EXPECT_EQ(MAX(-1, 1), 1);
    EXPECT_EQ(MIN(-32768, 32767), -32768);
    EXPECT_EQ(MAX(-32768, 32767), 32767);
    EXPECT_EQ(MIN(7, 7), 7);
    EXPECT_EQ(MAX(7, 7), 7);
}

TEST(DecimalText, IsTheSameThroughEveryFormatter) {
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"}, // eleven characters with its minus sign
        {int64_t(INT32_MAX) + 1, "2147483648"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(INTTOSTR(c.value).text, c.text);
        unsigned char buffer[32];
        std::memset(buffer, 0xCC, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        EXPECT_EQ(INTTOBUF(text, c.value), text);
        EXPECT_STREQ(text, c.text);
        // The count includes the null: INT32_MIN takes 11 characters, so bytes 12 to 31 must still
        // hold the fill.
        size_t used = std::strlen(c.text) + 1;
        for (size_t i = used; i < sizeof buffer; i++) {
            ASSERT_EQ(buffer[i], 0xCC) << c.text << ": byte " << i << " written";
        }
        // Width 0 asks for no padding, so the text must equal the plain number.
        EXPECT_STREQ(JUSTIFYINT(c.value, 0).text, c.text);
    }
}

TEST(LEADINGZERO, PadsSingleDigitsOnly) {
    EXPECT_STREQ(LEADINGZERO(0).text, "00");
    EXPECT_STREQ(LEADINGZERO(7).text, "07");
    EXPECT_STREQ(LEADINGZERO(10).text, "10");
    EXPECT_STREQ(LEADINGZERO(100).text, "100");
    EXPECT_STREQ(LEADINGZERO(65535).text, "65535");
}

TEST(JUSTIFYINT, RightAlignsInTheWidthAndGrowsForLongerNumbers) {
    EXPECT_STREQ(JUSTIFYINT(42, 5).text, "   42");
    EXPECT_STREQ(JUSTIFYINT(123, 2).text, "123");
    EXPECT_STREQ(JUSTIFYINT(5, 0).text, "5");
    EXPECT_STREQ(JUSTIFYINT(-5, 3).text, " -5");
    EXPECT_EQ(std::string(JUSTIFYINT(1, 32).text), std::string(31, ' ') + "1");
    EXPECT_STREQ(JUSTIFYINT(1, 33).text, ""); // above 32: no text
}

// One bad character voids the whole text: "12 " gives 0, not 12. Hexadecimal may use all 32 bits,
// so $FFFFFFFF reads as -1, while decimal stops at 2147483647.
TEST(BUFTOINT, ReadsDecimalAndDollarHexadecimal) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"  12", 12},
        {"12 ", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"-$10", -16},
        {"+7", 7},
        {"-7", -7},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"$", 0},
        {"+$", 0},
        {"\t12", 0}, // only spaces are skipped
        {"1 2", 0},
        {"12A", 0},
        {"0x1F", 0},
        {"$G", 0},
        {"--1", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", 0},
        {"-2147483647", -INT32_MAX},
        {"-2147483648", 0}, // the magnitude must stay below 2 to the 31
        {"99999999999999999999999", 0},
        {"0000000000000000000042", 42},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"-$80000000", INT32_MIN},
        {"$000000001", 1}, // leading zeros are not significant
        {"$100000000", 0}, // nine significant digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BUFTOINT(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(BUFTOINT, ConsidersOnlyTheFirst255Characters) {
    // 255 characters of digits and then a letter: the letter is beyond what is read.
    std::string text = std::string(254, ' ') + "5" + "X";
    // The 5 is character 255 and the X character 256. Were the X read, the result would be 0, as
    // for "12A".
    EXPECT_EQ(BUFTOINT(text.c_str()), 5);
    std::string longer = std::string(255, ' ') + "5";
    // Here the spaces fill all 255 places, so the digit is never reached and the text counts as
    // blank.
    EXPECT_EQ(BUFTOINT(longer.c_str()), 0);
}

} // namespace
