// Packed DOS times against the host's own conversion, in a zone with summer time.
#include "dos/entry_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(UnpackDosDateTime, AgreesWithTheHostsLocalTimeInWinterAndSummer) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    struct Case {
        int year, month, day, hour, minute, second;
    } cases[] = {
        {1980, 1, 1, 0, 0, 0},   {1999, 12, 31, 23, 59, 58}, {2024, 7, 15, 12, 30, 10},
        {2024, 3, 31, 1, 59, 58}, {2024, 3, 31, 3, 0, 0},     {2024, 10, 27, 3, 0, 0},
        {2107, 12, 31, 23, 59, 58},
    };
    for (const Case& c : cases) {
        // Year, month and day take 7, 4 and 5 bits, so 2024-07-15 is 44 << 9 | 7 << 5 | 15 =
        // 0x58EF; 12:30:10 packs as 0x63C5, its seconds halved to 5. Every case has even seconds,
        // since an odd one would not survive the halving.
        WORD date = WORD((c.year - 1980) << 9 | c.month << 5 | c.day);
        WORD time = WORD(c.hour << 11 | c.minute << 5 | c.second / 2);
        struct tm local {};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // -1 leaves it to mktime whether summer time holds. The March cases 1:59:58 and 3:00:00
        // lie two seconds apart, on either side of the skipped hour.
        local.tm_isdst = -1;
        time_t expected = mktime(&local);
        timespec got = dos::UnpackDosDateTime(time, date);
        EXPECT_EQ(got.tv_sec, expected) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        EXPECT_EQ(dos::PackDosDateTime(got), DWORD(date) << 16 | time) << "and back";
    }
    unsetenv("TZ");
    tzset();
}

TEST(PackDosDateTime, TheSameSecondPacksAgainInANewZone) {
    setenv("TZ", "UTC0", 1);
    tzset();
    timespec noon{};
    noon.tv_sec = 1721044800; // 2024-07-15 12:00:00 UTC
    DWORD universal = dos::PackDosDateTime(noon);
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // The same second as before: an answer kept without regard to the zone would still say 12:00.
    DWORD summer = dos::PackDosDateTime(noon);
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(universal & 0xFFFF, DWORD(12 << 11));
    EXPECT_EQ(summer & 0xFFFF, DWORD(14 << 11)) << "two hours east in summer";
    EXPECT_EQ(summer >> 16, universal >> 16);
}
