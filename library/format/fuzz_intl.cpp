// Fuzz target of the [intl] time and date formats over a real WIN.INI on a temporary drive: the
// input is the lines of the [intl] section, a null, then the six numbers (hour, minute, second,
// year, month, day). Whatever the settings, the texts fit heap buffers of exactly the callers'
// room; a date in range is its three two-digit fields with one separator between them, and a
// time in range starts with its hour and holds its minute and second as two digits each.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_drives.h"
#include "fuzz_support.h"
#include "kernel.h"
#include "qorvutls.h"

namespace {

std::string& WinIni() {
    static std::string path;
    return path;
}

bool Digits(const std::string& text, size_t at, size_t count) {
    if (at + count > text.size()) {
        return false;
    }
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WinIni() = MakeFuzzDrives({"/c/WINDOWS"}, "c") + "/c/WINDOWS/WIN.INI";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\0');
    std::string section = "[intl]\r\n" + std::string(input.substr(0, end));
    std::string_view numbers = end == std::string_view::npos ? "" : input.substr(end + 1);
    int16_t values[6] = {13, 5, 9, 1992, 3, 7};
    std::memcpy(values, numbers.data(), std::min(numbers.size(), sizeof values));

    WriteFuzzFile(WinIni(), section);

    char* time = new char[16];
    Check(TIMETOBUF(time, values[0], values[1], values[2]) == time);
    std::string timeText(time);
    Check(timeText.size() <= 15);
    delete[] time;
    char separator[3];
    GetProfileString("intl", "sTime", ":", separator, sizeof separator);
    std::string sep(separator);
    bool plain = !sep.empty() && sep.find_first_of("0123456789") == std::string::npos;
    if (plain && values[0] >= 0 && values[0] < 24 && values[1] >= 0 && values[1] < 60 &&
        values[2] >= 0 && values[2] < 60) {
        size_t hourDigits = Digits(timeText, 1, 1) ? 2 : 1;
        std::string minute = std::to_string(100 + values[1]).substr(1);
        std::string second = std::to_string(100 + values[2]).substr(1);
        std::string rest = sep + minute + sep + second;
        Check(Digits(timeText, 0, hourDigits) &&
              timeText.compare(hourDigits, rest.size(), rest) == 0);
    }

    char* date = new char[9];
    Check(SHORTDATETOBUF(date, values[3], values[4], values[5]) == date);
    std::string dateText(date);
    Check(dateText.size() <= 8);
    delete[] date;
    if (values[3] >= 0 && values[4] >= 1 && values[4] <= 12 && values[5] >= 1 && values[5] <= 31) {
        Check(dateText.size() == 8 && Digits(dateText, 0, 2) && Digits(dateText, 3, 2) &&
              Digits(dateText, 6, 2) && dateText[2] == dateText[5]);
    }
    return 0;
}
