// Own 8.3 names and aliases of host names.
#include "dos/dos_aliases.h"

#include "charset/charset.h"

#include <algorithm>
#include <array>
#include <string>

namespace dos {

namespace {

constexpr char Blank = ' ';
constexpr char AliasMark = '~';
constexpr int BasePlaces = 8;

// The next character of a host name as an alias keeps it: a DOS character in upper case that
// the program's character set holds too, or 0 for one an alias leaves out (spaces, dots, the
// alias mark, what the OEM set lacks). `at` moves past it.
uint8_t NextAliasChar(std::string_view text, size_t& at) {
    // ASCII, the common case, from a table: every alias of a big directory passes here.
    static const std::array<uint8_t, 0x80> ascii = [] {
        std::array<uint8_t, 0x80> table{};
        for (int c = 0; c < 0x80; ++c) {
            uint8_t upper = uint8_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            table[size_t(c)] = IsNameChar(upper) && upper != AliasMark ? upper : 0;
        }
        return table;
    }();
    uint8_t first = uint8_t(text[at]);
    if (first < 0x80) {
        ++at;
        return ascii[first];
    }
    size_t start = at;
    char32_t u;
    if (!charset::DecodeUtf8(text, at, u)) {
        at = start + 1;
        return 0;
    }
    std::string oem;
    if (!charset::Utf8ToOem(text.substr(start, at - start), &oem) || oem.size() != 1)
        return 0;
    uint8_t c = charset::OemUpper(uint8_t(oem[0]));
    // Only a character that comes back from the program's set unchanged can stand in a name
    // the program types back.
    if (!IsNameChar(c) || charset::AnsiToOemChar(charset::OemToAnsiChar(c)) != c)
        return 0;
    return c;
}

std::string AliasChars(std::string_view text, size_t most) {
    std::string kept;
    for (size_t at = 0; at < text.size() && kept.size() < most;)
        if (uint8_t c = NextAliasChar(text, at))
            kept += char(c);
    return kept;
}

uint64_t AliasHash(std::string_view hostName, int level) {
    // 64-bit FNV-1a of the whole name; each level mixes in a byte of its own.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (char c : hostName)
        mix(uint8_t(c));
    for (int i = 0; i < level; ++i)
        mix(uint8_t(0xA5 + i));
    return hash ^ (hash >> 29);
}

} // namespace

bool OwnDosName(std::string_view hostName, Fcb* fcb) {
    // No name longer than 8.3 can stand for itself; most host names are ruled out here.
    if (hostName.empty() || hostName[0] == '.' || hostName.size() > 12 * 4)
        return false;
    bool ascii = true;
    for (char c : hostName)
        ascii = ascii && uint8_t(c) < 0x80;
    if (ascii && hostName.size() > 12)
        return false;
    std::string oem;
    if (ascii) {
        oem = hostName; // the OEM set holds ASCII as it is
    } else if (!charset::Utf8ToOem(hostName, &oem) || charset::OemToUtf8(oem) != hostName) {
        // Only a name that comes back to the same host bytes may stand for itself.
        return false;
    }
    size_t dot = oem.find('.');
    size_t nameLength = dot == std::string::npos ? oem.size() : dot;
    size_t extLength = dot == std::string::npos ? 0 : oem.size() - dot - 1;
    if (nameLength > 8 || extLength > 3 || (dot != std::string::npos && extLength == 0))
        return false;
    if (!ParseComponent(oem, false, fcb, nullptr))
        return false;
    return !IsDeviceName(*fcb);
}

Fcb AliasName(std::string_view hostName, int level, const AliasForm& form) {
    std::string_view rest = hostName;
    while (!rest.empty() && rest.front() == '.')
        rest.remove_prefix(1);
    size_t lastDot = rest.rfind('.');
    std::string_view base = lastDot == std::string_view::npos ? rest : rest.substr(0, lastDot);
    std::string_view ext =
        lastDot == std::string_view::npos ? std::string_view() : rest.substr(lastDot + 1);

    int most = form.lengthens ? std::max(0, form.leadCharacters - level) : form.leadCharacters;
    std::string lead = AliasChars(base, size_t(most));
    int digits = form.lengthens ? BasePlaces - 1 - int(lead.size()) : form.hashDigits;

    Fcb fcb;
    fcb.fill(Blank);
    std::copy(lead.begin(), lead.end(), fcb.begin());
    size_t at = lead.size();
    fcb[at++] = AliasMark;
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    uint64_t hash = AliasHash(hostName, level);
    for (int i = 0; i < digits; ++i) {
        fcb[at++] = symbols[hash % 36];
        hash /= 36;
    }
    std::string extension = AliasChars(ext, 3);
    std::copy(extension.begin(), extension.end(), fcb.begin() + BasePlaces);
    return fcb;
}

int AliasLeadLength(const Fcb& alias) {
    auto mark = std::find(alias.begin(), alias.begin() + BasePlaces, AliasMark);
    return int(mark - alias.begin());
}

} // namespace dos
