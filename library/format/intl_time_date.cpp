// The time of day and the short date in the user's international settings, read from the
// [intl] section of WIN.INI at every call.
#include <cstring>

#include "kernel.h"
#include "qorvutls.h"

namespace {

const char IntlSection[] = "INTL";
const char KeyHourLeadingZero[] = "iTLZero";
const char KeyClock[] = "iTime";
const char KeyTimeSeparator[] = "sTime";
const char KeyMorningSuffix[] = "s1159";
const char KeyAfternoonSuffix[] = "s2359";
const char KeyDateOrder[] = "iDate";
const char KeyDateSeparator[] = "sDate";
const char DefaultTimeSeparator[] = ":";
const char DefaultMorningSuffix[] = "AM";
const char DefaultAfternoonSuffix[] = "PM";
const char DefaultDateSeparator[] = "/";
const char SuffixSpace[] = " ";

// The room the callers provide for values in range; other values are cut to it.
constexpr size_t TIME_MOST = 15;
constexpr size_t DATE_MOST = 8;

// Copies at most `most` characters of a text and the null.
void CopyCut(char* dest, const char* text, size_t most) {
    size_t length = std::strlen(text);
    if (length > most) {
        length = most;
    }
    std::memcpy(dest, text, length);
    dest[length] = '\0';
}

} // namespace

char* TIMETOBUF(char* dest, int16_t hour, int16_t minute, int16_t second) {
    // 1.
    UINT hourLeadingZero = GetProfileInt(IntlSection, KeyHourLeadingZero, 0);
    UINT clock = GetProfileInt(IntlSection, KeyClock, 0);
    char separator[3];
    char morning[5];
    char afternoon[5];
    GetProfileString(IntlSection, KeyTimeSeparator, DefaultTimeSeparator, separator,
                     sizeof separator);
    GetProfileString(IntlSection, KeyMorningSuffix, DefaultMorningSuffix, morning, sizeof morning);
    GetProfileString(IntlSection, KeyAfternoonSuffix, DefaultAfternoonSuffix, afternoon,
                     sizeof afternoon);
    // 2.
    bool twelveHour = (clock != 1);
    const char* suffix = "";
    if (twelveHour) {
        suffix = (hour >= 12) ? afternoon : morning;
        if (hour > 12) {
            hour = int16_t(hour - 12);
        }
        if (hour == 0) {
            hour = 12;
        }
    }
    // 3. The text is built in a buffer of our own and cut to the callers' room at the end.
    char text[6 * sizeof(QorvText)];
    if (hourLeadingZero == 1) {
        std::strcpy(text, LEADINGZERO(uint16_t(hour)).text);
    } else {
        std::strcpy(text, INTTOSTR(hour).text);
    }
    // 4.
    std::strcat(text, separator);
    std::strcat(text, LEADINGZERO(uint16_t(minute)).text);
    std::strcat(text, separator);
    std::strcat(text, LEADINGZERO(uint16_t(second)).text);
    // 5.
    if (twelveHour) {
        std::strcat(text, SuffixSpace);
        std::strcat(text, suffix);
    }
    CopyCut(dest, text, TIME_MOST);
    return dest;
}

// An "sDate" that is present but empty would put a null between the fields and end the date
// after its first one; the default separator stands in for it.
char* SHORTDATETOBUF(char* dest, int16_t year, int16_t month, int16_t day) {
    // 1.
    UINT order = GetProfileInt(IntlSection, KeyDateOrder, 0);
    char separatorText[2];
    GetProfileString(IntlSection, KeyDateSeparator, DefaultDateSeparator, separatorText,
                     sizeof separatorText);
    if (separatorText[0] == '\0') {
        std::strcpy(separatorText, DefaultDateSeparator);
    }
    // 2.
    year = int16_t(year % 100);
    // 3.
    QorvText yearText = LEADINGZERO(uint16_t(year));
    QorvText monthText = LEADINGZERO(uint16_t(month));
    QorvText dayText = LEADINGZERO(uint16_t(day));
    // 4.
    const char* fields[3] = {monthText.text, dayText.text, yearText.text};
    if (order == 1) {
        fields[0] = dayText.text;
        fields[1] = monthText.text;
    } else if (order != 0) {
        fields[0] = yearText.text;
        fields[1] = monthText.text;
        fields[2] = dayText.text;
    }
    char text[4 * sizeof(QorvText)];
    std::strcpy(text, fields[0]);
    std::strcat(text, separatorText);
    std::strcat(text, fields[1]);
    std::strcat(text, separatorText);
    std::strcat(text, fields[2]);
    CopyCut(dest, text, DATE_MOST);
    return dest;
}
