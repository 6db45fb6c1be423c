// Fuzz target of the character sets: any bytes cross between OEM, ANSI and UTF-8 without fault;
// every OEM text has a UTF-8 spelling that comes back to it, a UTF-8 text that has an OEM
// spelling is that spelling's own, the decoder reads strict UTF-8 only, and upper case is upper
// case once and for all.
#include "charset/charset.h"
#include "fuzz_support.h"
#include "kernel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Decodes the whole text; false at the first malformed character, which moves nothing.
bool StrictUtf8(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t before = at;
        char32_t u = 0;
        if (!charset::DecodeUtf8(text, at, u)) {
            Check(at == before);
            return false;
        }
        Check(at > before && at - before <= 4 && at <= text.size());
        Check(u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Bytes as an OEM text.
    std::string utf8 = charset::OemToUtf8(bytes);
    Check(StrictUtf8(utf8));
    std::string back;
    Check(charset::Utf8ToOem(utf8, &back) && back == bytes);

    // Bytes as a host text.
    bool strict = StrictUtf8(bytes);
    std::string oem;
    if (charset::Utf8ToOem(bytes, &oem)) {
        Check(strict);
        Check(charset::OemToUtf8(oem) == bytes);
    }

    // Bytes as an ANSI text.
    Check(StrictUtf8(charset::AnsiToUtf8(bytes)));

    // The program's calls on a text without nulls, in place and into another buffer.
    std::string text(bytes.substr(0, bytes.find('\0')));
    std::string inPlace = text, crossed(text.size() + 1, '\xCC');
    AnsiToOem(inPlace.data(), inPlace.data());
    AnsiToOem(text.c_str(), crossed.data());
    Check(crossed.size() == text.size() + 1 && crossed.back() == '\0');
    crossed.pop_back();
    Check(crossed == inPlace && crossed.find('\0') == std::string::npos);
    OemToAnsi(crossed.c_str(), crossed.data());
    Check(crossed.size() == text.size() && crossed.find('\0') == std::string::npos);

    std::string upper = text;
    AnsiUpper(upper.data());
    std::string twice = upper;
    AnsiUpper(twice.data());
    Check(twice == upper);
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t c = uint8_t(text[i]);
        if (c >= 'a' && c <= 'z')
            Check(uint8_t(upper[i]) == c - 0x20);
        else if (c < 0x80)
            Check(uint8_t(upper[i]) == c);
        Check(charset::OemUpper(charset::OemUpper(c)) == charset::OemUpper(c));
    }
    return 0;
}
