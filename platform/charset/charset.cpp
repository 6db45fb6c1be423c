// Character sets: tables built once from iconv, then plain lookups.
//
// Characters that the other set lacks become the closest plain character (an accented letter
// its base letter, typographic quotes and dashes their plain forms, box lines '-', '|' or '+'),
// and '?' when there is none; so a name keeps its shape when it crosses.
#include "charset/charset.h"

#include <array>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

namespace {

// The value lies above 0x10FFFF, the last Unicode character, so it can't collide with a decoded
// one. Build keeps it out of both maps, so looking it up there finds nothing.
constexpr char32_t NoChar = 0xFFFFFFFF;

// The arrays are indexed by byte, the maps by Unicode character. The byte-to-byte arrays are
// derived from the Unicode ones, so those must be filled first.
struct Tables {
    std::array<char32_t, 256> oemToUnicode{};
    std::array<char32_t, 256> ansiToUnicode{};
    std::unordered_map<char32_t, uint8_t> unicodeToOem;
    std::unordered_map<char32_t, uint8_t> unicodeToAnsi;
    std::array<uint8_t, 256> ansiToOem{};
    std::array<uint8_t, 256> oemToAnsi{};
    std::array<uint8_t, 256> oemUpper{};
    std::array<uint8_t, 256> ansiUpper{};
    std::array<std::string, 256> oemUtf8;
};

// The Unicode character of each byte of a single-byte code page, NoChar where it has none.
std::array<char32_t, 256> DecodeCodePage(const char* codePage) {
    std::array<char32_t, 256> result;
    result.fill(NoChar);
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    // Without a converter every entry stays NoChar, and Build then supplies the ASCII half itself.
    if (cd == iconv_t(-1))
        return result;
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        unsigned char out[8] = {};
        char* inPtr = &in;
        size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Resets the converter, so that a byte which failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // One UTF-32 character takes four of the eight bytes, so exactly four left over means
        // exactly one character came out. A byte that fails keeps NoChar.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 4)
            result[byte] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                           char32_t(out[3]) << 24;
    }
    iconv_close(cd);
    return result;
}

// The plain stand-in for a character that a set lacks, 0 when there is none.
char PlainStandIn(char32_t u) {
    // Latin-1 letters U+00C0..U+00FF by their base letter.
    static const char latin1[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY?saaaaaaaceeeeiiiidnooooo/ouuuuy?y";
    // 64 letters and the closing null, so each index from 0 to 63 has its letter.
    static_assert(sizeof latin1 == 65);
    if (u >= 0xC0 && u <= 0xFF)
        return latin1[u - 0xC0] == '?' ? 0 : latin1[u - 0xC0];
    if (u >= 0x2500 && u <= 0x257F) { // box drawing
        if (u == 0x2500 || u == 0x2550 || u == 0x2501)
            return '-';
        if (u == 0x2502 || u == 0x2551 || u == 0x2503)
            return '|';
        // Corners, junctions and the remaining box characters, such as U+2554.
        return '+';
    }
    static const std::pair<char32_t, char> others[] = {
        {0x201A, ','},  {0x201E, '"'},  {0x2026, '.'}, {0x2020, '+'}, {0x2021, '+'}, {0x02C6, '^'},
        {0x2030, '%'},  {0x0160, 'S'},  {0x2039, '<'}, {0x0152, 'O'}, {0x017D, 'Z'}, {0x2018, '\''},
        {0x2019, '\''}, {0x201C, '"'},  {0x201D, '"'}, {0x2022, '*'}, {0x2013, '-'}, {0x2014, '-'},
        {0x02DC, '~'},  {0x2122, 'T'},  {0x0161, 's'}, {0x203A, '>'}, {0x0153, 'o'}, {0x017E, 'z'},
        {0x0178, 'Y'},  {0x00A6, '|'},  {0x00A8, '"'}, {0x00A9, 'c'}, {0x00AE, 'r'}, {0x00AF, '-'},
        {0x00B3, '3'},  {0x00B4, '\''}, {0x00B8, ','}, {0x00B9, '1'}, {0x20AC, 'E'}, {0x03B1, 'a'},
        {0x0393, 'G'},  {0x03C0, 'p'},  {0x03A3, 'S'}, {0x03C3, 's'}, {0x03C4, 't'}, {0x03A6, 'F'},
        {0x0398, 'O'},  {0x03A9, 'O'},  {0x03B4, 'd'}, {0x221E, '8'}, {0x03C6, 'f'}, {0x03B5, 'e'},
        {0x2229, 'n'},  {0x2261, '='},  {0x2265, '>'}, {0x2264, '<'}, {0x2320, '|'}, {0x2321, '|'},
        {0x2248, '~'},  {0x2219, '.'},  {0x221A, 'v'}, {0x207F, 'n'}, {0x20A7, 'P'}, {0x2310, '-'},
    };
    for (const auto& [code, plain] : others)
        if (code == u)
            return plain;
    return 0;
}

// One byte of one set to the other: the same character, else its stand-in, else '?'.
uint8_t Cross(char32_t u, const std::unordered_map<char32_t, uint8_t>& target, uint8_t byte) {
    // A byte without a character can't be looked up; from 0x80 upwards it becomes '?'.
    if (u == NoChar)
        return byte < 0x80 ? byte : '?';
    if (auto it = target.find(u); it != target.end())
        return it->second;
    if (char plain = PlainStandIn(u))
        return uint8_t(plain);
    return '?';
}

// Works in passes: bytes to Unicode with the reverse maps, then the crossings, then upper case.
// Each pass reads what the earlier ones filled.
Tables Build() {
    Tables t;
    t.oemToUnicode = DecodeCodePage("CP437");
    t.ansiToUnicode = DecodeCodePage("CP1252");
    for (int b = 0; b < 256; ++b) {
        // Without the converter the plain ASCII half still works.
        if (t.oemToUnicode[b] == NoChar && b < 0x80)
            t.oemToUnicode[b] = char32_t(b);
        if (t.ansiToUnicode[b] == NoChar && b < 0x80)
            t.ansiToUnicode[b] = char32_t(b);
        // If two bytes shared a character, emplace would keep the lower byte.
        if (t.oemToUnicode[b] != NoChar)
            t.unicodeToOem.emplace(t.oemToUnicode[b], uint8_t(b));
        if (t.ansiToUnicode[b] != NoChar)
            t.unicodeToAnsi.emplace(t.ansiToUnicode[b], uint8_t(b));
    }
    // A separate loop, because a crossing may need any entry of the other set's map, so both maps
    // must be complete.
    for (int b = 0; b < 256; ++b) {
        t.ansiToOem[b] = Cross(t.ansiToUnicode[b], t.unicodeToOem, uint8_t(b));
        t.oemToAnsi[b] = Cross(t.oemToUnicode[b], t.unicodeToAnsi, uint8_t(b));
        if (t.oemToUnicode[b] != NoChar)
            charset::AppendUtf8(t.oemUtf8[b], t.oemToUnicode[b]);
        else
            t.oemUtf8[b].push_back('?');
    }
    // Null stays null, so a null-ended text keeps its length when it crosses.
    t.ansiToOem[0] = 0;
    t.oemToAnsi[0] = 0;

    // Upper case through Unicode: a small letter folds only where its capital is in the same set.
    auto capital = [](char32_t u) -> char32_t {
        if (u >= 'a' && u <= 'z')
            return u - 0x20;
        // Capitals here lie 0x20 lower, as U+00E9 to U+00C9. U+00F7 is the division sign, and 0x20
        // below it is the multiplication sign, not a capital.
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            return u - 0x20;
        // These capitals don't follow the 0x20 rule: U+00FF less 0x20 would be U+00DF, a different
        // letter.
        switch (u) {
        case 0xFF:
            return 0x178;
        case 0x161:
            return 0x160;
        case 0x153:
            return 0x152;
        case 0x17E:
            return 0x17D;
        default:
            return u;
        }
    };
    for (int b = 0; b < 256; ++b) {
        t.oemUpper[b] = uint8_t(b);
        t.ansiUpper[b] = uint8_t(b);
        // The byte stays as it is when the set lacks the capital: OEM 0x82 (U+00E9) folds to 0x90,
        // but 0x85 (U+00E0) stays, as the set has no U+00C0.
        if (auto it = t.unicodeToOem.find(capital(t.oemToUnicode[b])); it != t.unicodeToOem.end())
            t.oemUpper[b] = it->second;
        if (auto it = t.unicodeToAnsi.find(capital(t.ansiToUnicode[b]));
            it != t.unicodeToAnsi.end())
            t.ansiUpper[b] = it->second;
    }
    return t;
}

// Built on the first call, so code that runs during static initialization can use it too.
const Tables& Charsets() {
    static const Tables tables = Build();
    return tables;
}

} // namespace

namespace charset {

// Expects a real character, not NoChar; callers put '?' in its place first. U+00E9 gives 0xC3
// 0xA9.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// `at` must be below text.size(). It moves only on success, but u may already be changed when the
// result is false.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& u) {
    auto byte = [&](size_t i) { return uint8_t(text[i]); };
    uint8_t lead = byte(at);
    int length;
    char32_t least;
    if (lead < 0x80) {
        u = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        u = lead & 0x1F;
        // The smallest value that needs this length; anything lower is an overlong form.
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        u = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        u = lead & 0x07;
        least = 0x10000;
    } else {
        // A continuation byte with no lead, or a lead of 0xF8 and above.
        return false;
    }
    // A character cut off by the end of the text fails here, before its missing bytes are read.
    if (at + length > text.size())
        return false;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        u = (u << 6) | (byte(at + i) & 0x3F);
    }
    // 0xC0 0x80 has the right shape but decodes to 0, below 0x80, so it fails.
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return false;
    at += length;
    return true;
}

std::string OemToUtf8(std::string_view oem) {
    const Tables& t = Charsets();
    std::string out;
    out.reserve(oem.size());
    for (char c : oem)
        out += t.oemUtf8[uint8_t(c)];
    return out;
}

bool Utf8ToOem(std::string_view utf8, std::string* oem) {
    const Tables& t = Charsets();
    oem->clear();
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t u;
        if (!DecodeUtf8(utf8, at, u))
            return false;
        auto it = t.unicodeToOem.find(u);
        // A letter followed by a combining accent fails here too, since only the composed
        // character is in the map.
        if (it == t.unicodeToOem.end())
            return false;
        *oem += char(it->second);
    }
    return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
    const Tables& t = Charsets();
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        char32_t u = t.ansiToUnicode[uint8_t(c)];
        AppendUtf8(out, u == NoChar ? U'?' : u);
    }
    return out;
}

uint8_t OemUpper(uint8_t c) {
    return Charsets().oemUpper[c];
}
uint8_t AnsiUpperChar(uint8_t c) {
    return Charsets().ansiUpper[c];
}
uint8_t AnsiToOemChar(uint8_t c) {
    return Charsets().ansiToOem[c];
}
uint8_t OemToAnsiChar(uint8_t c) {
    return Charsets().oemToAnsi[c];
}

} // namespace charset
