// Long names as other systems store them before an 8.3 entry: thirteen UTF-16 units a slot, the
// run's last part first, the name ended by a zero unit and padded with 0xFFFF. A name that needs
// only lower case in its base or its extension gets no run but two bits in the entry's byte 12.
#include "dos/fat_directory.h"

namespace dos {

namespace {

constexpr uint8_t LowerBase = 0x08;
constexpr uint8_t LowerExtension = 0x10;

// Where a long-name slot keeps its thirteen units.
constexpr size_t UnitOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

void AppendUtf8(uint32_t code, std::string* text) {
    if (code < 0x80) {
        *text += char(code);
    } else if (code < 0x800) {
        *text += char(0xC0 | code >> 6);
        *text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *text += char(0xE0 | code >> 12);
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    } else {
        *text += char(0xF0 | code >> 18);
        *text += char(0x80 | (code >> 12 & 0x3F));
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    }
}

// The 8.3 name in the case its bits record; empty for none, or for letters beyond ASCII, whose
// host spelling the bits do not settle.
std::string CasedShortName(const uint8_t* slot) {
    uint8_t bits = slot[12] & (LowerBase | LowerExtension);
    if (!bits)
        return "";
    std::string name;
    for (size_t i = 0; i < 11; ++i) {
        char c = char(slot[i]);
        if (uint8_t(c) >= 0x80)
            return "";
        if (i == 8 && c != ' ')
            name += '.';
        if (c == ' ')
            continue;
        bool lower = (bits & (i < 8 ? LowerBase : LowerExtension)) && c >= 'A' && c <= 'Z';
        name += lower ? char(c - 'A' + 'a') : c;
    }
    return name;
}

} // namespace

std::string LongNameOf(const FatDirectory& directory, const FatEntry& entry) {
    if (entry.longStart == entry.slot)
        return CasedShortName(directory.Slot(entry.slot));
    std::vector<uint16_t> units;
    for (size_t slot = entry.slot; slot-- > entry.longStart;) {
        const uint8_t* s = directory.Slot(slot);
        for (size_t offset : UnitOffsets)
            units.push_back(uint16_t(s[offset] | s[offset + 1] << 8));
    }
    std::string name;
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (code >= 0xD800 && code < 0xE000) {
            return "";
        }
        if (code < 0x20 || code == 0x7F || code == '/' || code == 0xFFFF)
            return "";
        AppendUtf8(code, &name);
    }
    if (name == "." || name == "..")
        return "";
    return name;
}

} // namespace dos
