// 8.3 names: parsing, matching and device names.
#include "dos/dos_names.h"

#include "charset/charset.h"

#include <array>

namespace dos {

namespace {

// Turns one path component into the fixed eleven-character form and back, and compares such forms.
// PathComponents splits a path, ParseComponent takes each part through FillPiece and IsNameChar
// into an Fcb, and the matching, wildcard, device and text functions then work on that Fcb. They
// rely on its blank padding and upper case, so an Fcb should come from ParseComponent or keep the
// same form.
constexpr char Blank = ' ';

// Fills `count` places of `out` from `piece`; false on a character DOS refuses.
bool FillPiece(std::string_view piece, bool allowWild, char* out, size_t count) {
    // Places beyond the end of `piece` are left alone, so the caller must have blanked them.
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
    // One look in a table made once: each character of every name passes here.
    static const std::array<bool, 256> allowed = [] {
        // Control characters stay false, and bytes from 0x80 up are allowed, being OEM letters and
        // signs.
        std::array<bool, 256> table{};
        for (int i = 0x20; i < 256; ++i)
            table[size_t(i)] = i != 0x7F;
        for (const char* refused = " \"*+,./:;<=>?[\\]|"; *refused; ++refused)
            table[uint8_t(*refused)] = false;
        return table;
    }();
    return allowed[c];
}

bool ParseComponent(std::string_view text, bool allowWild, Fcb* fcb, std::string* given) {
    fcb->fill(Blank);
    if (text.empty())
        return false;
    size_t dot = text.find('.');
    std::string_view name = text.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // An empty name catches both "." and "..", and a second dot is refused; "NAME." passes with a
    // blank extension.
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

std::vector<std::string_view> PathComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('\\');
        // The views point into the caller's text, which must outlive them. "A\B\" gives A and B;
        // "A\\B" gives an empty middle part, which ParseComponent refuses.
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

std::string FcbText(const Fcb& fcb) {
    std::string text;
    text.reserve(12);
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
    // The extension is left out of the comparison, so "NUL.TXT" counts as a device too.
    std::string name(fcb.data(), 8);
    name.erase(name.find_last_not_of(Blank) + 1);
    for (const char* device : devices)
        if (name == device)
            return true;
    return false;
}

} // namespace dos
