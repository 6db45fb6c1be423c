// 8.3 names and aliases.
#include "dos/dos_names.h"

#include "kernel/charset.h"

#include <cstring>

namespace dos {

namespace {

constexpr char Blank = ' ';
constexpr int AliasOwnCharacters = 2;
constexpr int AliasHashDigits = 5;

bool IsAliasChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Fills `count` places of `out` from `piece`; false on a character DOS refuses.
bool FillPiece(std::string_view piece, bool allowWild, char* out, size_t count) {
    size_t at = 0;
    for (size_t i = 0; i < piece.size() && at < count; ++i) {
        uint8_t c = uint8_t(piece[i]);
        if (allowWild && c == '*') {
            while (at < count)
                out[at++] = '?';
            break;
        }
        if (allowWild && c == '?') {
            out[at++] = '?';
            continue;
        }
        if (!IsNameChar(c))
            return false;
        out[at++] = char(charset::OemUpper(c));
    }
    // Characters past the cut are dropped, as DOS drops them, but must still be valid.
    for (uint8_t c : piece)
        if (!IsNameChar(c) && !(allowWild && (c == '*' || c == '?')))
            return false;
    return true;
}

} // namespace

bool IsNameChar(uint8_t c) {
    if (c < 0x20 || c == 0x7F)
        return false;
    return std::strchr(" \"*+,./:;<=>?[\\]|", c) == nullptr;
}

bool ParseComponent(std::string_view text, bool allowWild, Fcb* fcb, std::string* given) {
    fcb->fill(Blank);
    if (text.empty())
        return false;
    size_t dot = text.find('.');
    std::string_view name = text.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (name.empty() || ext.find('.') != std::string_view::npos)
        return false;
    if (!FillPiece(name, allowWild, fcb->data(), 8) ||
        !FillPiece(ext, allowWild, fcb->data() + 8, 3))
        return false;
    if (given) {
        auto cut = [](std::string_view piece, size_t count) {
            return std::string(piece.substr(0, std::min(piece.size(), count)));
        };
        *given = cut(name, 8);
        if (!ext.empty()) {
            *given += '.';
            *given += cut(ext, 3);
        }
    }
    return true;
}

bool HasWildcards(const Fcb& fcb) {
    for (char c : fcb)
        if (c == '?')
            return true;
    return false;
}

std::string FcbText(const Fcb& fcb) {
    std::string text;
    for (int i = 0; i < 8 && fcb[i] != Blank; ++i)
        text += fcb[i];
    if (fcb[8] != Blank) {
        text += '.';
        for (int i = 8; i < 11 && fcb[i] != Blank; ++i)
            text += fcb[i];
    }
    return text;
}

bool MatchFcb(const Fcb& pattern, const Fcb& name) {
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    return true;
}

bool IsDeviceName(const Fcb& fcb) {
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                          "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    std::string name(fcb.data(), 8);
    name.erase(name.find_last_not_of(Blank) + 1);
    for (const char* device : devices)
        if (name == device)
            return true;
    return false;
}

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

Fcb AliasName(std::string_view hostName, int level) {
    // 64-bit FNV-1a of the whole name, five base-36 digits of it: room for millions of names in
    // one directory before two are likely to meet.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (char c : hostName)
        mix(uint8_t(c));
    for (int i = 0; i < level; ++i)
        mix(uint8_t(0xA5 + i));
    hash ^= hash >> 29;

    std::string_view rest = hostName;
    while (!rest.empty() && rest.front() == '.')
        rest.remove_prefix(1);
    size_t lastDot = rest.rfind('.');
    std::string_view base = lastDot == std::string_view::npos ? rest : rest.substr(0, lastDot);
    std::string_view ext =
        lastDot == std::string_view::npos ? std::string_view() : rest.substr(lastDot + 1);
    Fcb fcb;
    fcb.fill(Blank);
    int at = 0;
    for (char c : base)
        if (at < AliasOwnCharacters && IsAliasChar(c))
            fcb[at++] = UpperAscii(c);
    fcb[at++] = '~';
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < AliasHashDigits; ++i) {
        fcb[at++] = digits[hash % 36];
        hash /= 36;
    }
    at = 8;
    for (char c : ext)
        if (at < 11 && IsAliasChar(c))
            fcb[at++] = UpperAscii(c);
    return fcb;
}

} // namespace dos
