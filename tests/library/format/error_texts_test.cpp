// ERRORMESSAGE: the texts the user reads for each error code, cut to the room given.
#include <gtest/gtest.h>

#include <cstring>

#include "qorvutls.h"

namespace {

TEST(ERRORMESSAGE, GivesTheTextOfEachCode) {
    // The last five rows are codes without a text, which must give an empty string; 6001 shows
    // that a neighbour of a known code does not borrow its text.
    const struct {
        int16_t code;
        const char* text;
    } cases[] = {
        {1, "Invalid function number"},
        {2, "File not found"},
        {3, "Path not found"},
        {5, "File or directory access denied"},
        {8, "Not enough memory"},
        {15, "Invalid drive number"},
        {16, "Cannot remove current directory"},
        {17, "Cannot rename across drives"},
        {19, "Disk is write-protected"},
        {21, "Drive is not ready"},
        {29, "Read error"},
        {30, "Write error"},
        {32, "File sharing violation"},
        {39, "Disk is full"},
        {65, "Access denied"},
        {1000, "Incorrect number of parameter(s)"},
        {2020, "Incorrect definition in [Extended Commands]"},
        {6000, "Source and destination cannot be the same"},
        {6100, "Clipboard is too large"},
        {9999, "User pressed break"},
        {0, ""},
        {13, ""},
        {18, ""},
        {-1, ""},
        {6001, ""},
    };
    for (const auto& c : cases) {
        char text[256];
        // This compares pointers: the call has to return the caller's own buffer. The contents are
        // checked on the next line.
        EXPECT_EQ(ERRORMESSAGE(text, 255, c.code), text);
        EXPECT_STREQ(text, c.text) << "code " << c.code;
    }
}

TEST(ERRORMESSAGE, WritesAtMostTheGivenCharactersAndTheNull) {
    // The limit leaves out the null: 4 writes five bytes, and 0 still writes one. 14 is the exact
    // length of the text, and 200 is more than the buffer holds, which works because the text is
    // short and nothing is padded.
    const struct {
        uint16_t most;
        const char* text;
    } cases[] = {{4, "File"}, {0, ""}, {14, "File not found"}, {200, "File not found"}};
    for (const auto& c : cases) {
        // Unsigned, because 0xCC in a signed char would be negative and never equal the fill
        // value.
        unsigned char buffer[64];
        std::memset(buffer, 0xCC, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        ERRORMESSAGE(text, c.most, 2);
        EXPECT_STREQ(text, c.text);
        // Starts just past the null: for a limit of 4, bytes 5 to 63 must still hold the fill.
        for (size_t i = std::strlen(c.text) + 1; i < sizeof buffer; i++) {
            ASSERT_EQ(buffer[i], 0xCC) << "most " << c.most << ": byte " << i << " written";
        }
    }
}

} // namespace
