// TIMETOBUF and SHORTDATETOBUF against a real WIN.INI in the Windows directory of a temporary C:.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

constexpr unsigned char FILL = 0xCC;

class IntlSettings : public ::testing::Test {
  protected:
    TempDrives drives;

    // WIN.INI holds exactly these [intl] lines; the platform starts afresh so that nothing it
    // read before can stand in for the file.
    void useIntl(const std::string& lines) {
        drives.write('c', "WINDOWS/WIN.INI", "[windows]\nBeep=yes\n\n[intl]\n" + lines);
        PlatformReset();
    }

    // The text written into a buffer filled with 0xCC, and whether anything lies past `most`
    // characters and the null.
    static std::string checked(const unsigned char* buffer, size_t size, size_t most) {
        std::string text(reinterpret_cast<const char*>(buffer));
        EXPECT_LE(text.size(), most) << text;
        for (size_t i = text.size() + 1; i < size; i++) {
            EXPECT_EQ(buffer[i], FILL) << '"' << text << "\": byte " << i << " written";
        }
        return text;
    }

    std::string time(int hour, int minute, int second) {
        unsigned char buffer[40];
        std::memset(buffer, FILL, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        EXPECT_EQ(TIMETOBUF(text, int16_t(hour), int16_t(minute), int16_t(second)), text);
        return checked(buffer, sizeof buffer, 15);
    }

    std::string date(int year, int month, int day) {
        unsigned char buffer[40];
        std::memset(buffer, FILL, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        EXPECT_EQ(SHORTDATETOBUF(text, int16_t(year), int16_t(month), int16_t(day)), text);
        return checked(buffer, sizeof buffer, 8);
    }
};

struct TimeCase {
    const char* intl;
    int hour, minute, second;
    const char* text;
};

TEST_F(IntlSettings, TimeFollowsTheClockSeparatorAndSuffixes) {
    const TimeCase cases[] = {
        {"", 13, 5, 9, "1:05:09 PM"},
        {"", 0, 30, 0, "12:30:00 AM"},
        {"", 12, 0, 0, "12:00:00 PM"},
        {"", 11, 59, 59, "11:59:59 AM"},
        {"iTime=1\niTLZero=1\n", 9, 5, 0, "09:05:00"},
        {"iTime=1\n", 9, 5, 0, "9:05:00"},
        {"iTime=1\n", 0, 0, 0, "0:00:00"},
        {"iTime=1\n", 23, 59, 59, "23:59:59"},
        {"iTime=2\n", 13, 0, 0, "1:00:00 PM"}, // only exactly 1 is the 24-hour clock
        {"iTLZero=1\n", 13, 5, 9, "01:05:09 PM"},
        {"iTLZero=2\n", 13, 5, 9, "1:05:09 PM"},
        {"s1159=\n", 9, 0, 0, "9:00:00 "}, // present but empty: the space stays
        {"sTime=.\ns2359=pm\n", 13, 5, 9, "1.05.09 pm"},
        {"sTime=abc\n", 1, 2, 3, "1ab02ab03 AM"},     // two characters of room
        {"s1159=MORNING\n", 9, 0, 0, "9:00:00 MORN"}, // four characters of room
        {"iTLZero=1\nsTime=xx\ns2359=ABCD\n", 12, 59, 59, "12xx59xx59 ABCD"},
    };
    for (const TimeCase& c : cases) {
        useIntl(c.intl);
        EXPECT_EQ(time(c.hour, c.minute, c.second), c.text) << c.intl;
    }
}

TEST_F(IntlSettings, TimeOutOfRangeStaysInItsRoom) {
    useIntl("iTLZero=1\nsTime=xx\ns2359=ABCD\n");
    time(-32768, -32768, 32767);
    time(32767, 1000, 100);
}

TEST_F(IntlSettings, IsReadAtEveryCall) {
    useIntl("iTime=1\n");
    EXPECT_EQ(time(13, 0, 0), "13:00:00");
    ASSERT_TRUE(WriteProfileString("intl", "iTime", "0"));
    EXPECT_EQ(time(13, 0, 0), "1:00:00 PM");
    ASSERT_TRUE(WriteProfileString("intl", "iDate", "1"));
    EXPECT_EQ(date(1992, 3, 7), "07/03/92");
}

struct DateCase {
    const char* intl;
    int year, month, day;
    const char* text;
};

TEST_F(IntlSettings, DateFollowsTheOrderAndSeparator) {
    const DateCase cases[] = {
        {"", 1992, 3, 7, "03/07/92"},
        {"iDate=1\n", 1992, 3, 7, "07/03/92"},
        {"iDate=2\n", 1992, 3, 7, "92/03/07"},
        {"iDate=7\n", 1992, 3, 7, "92/03/07"},
        {"", 2005, 12, 31, "12/31/05"},
        {"", 2000, 1, 1, "01/01/00"},
        {"sDate=-\n", 1992, 3, 7, "03-07-92"},
        {"sDate=.-\n", 1992, 3, 7, "03.07.92"}, // only its first character
        {"sDate=\n", 1992, 3, 7, "03/07/92"},   // present but empty: the default
    };
    for (const DateCase& c : cases) {
        useIntl(c.intl);
        EXPECT_EQ(date(c.year, c.month, c.day), c.text) << c.intl;
    }
}

TEST_F(IntlSettings, DateOutOfRangeStaysInItsRoom) {
    useIntl("");
    date(-1, 300, 1000);
    date(32767, -32768, 65);
}

} // namespace
