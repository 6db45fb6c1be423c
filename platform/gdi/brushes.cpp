// CreateSolidBrush and DeleteObject: each brush is live until the program gives it back.
//
// Handles of made brushes start well above the system colour brushes (COLOR_x + 1, the values a
// window class gives as its background), which are no objects: DeleteObject refuses them.
#include "gdi/gdi_objects.h"

#include <unordered_map>

namespace gdi {

namespace {

constexpr uint16_t FirstBrush = 0x2000;

struct Brushes {
    std::unordered_map<uint16_t, COLORREF> live;
    uint16_t next = FirstBrush;
};

Brushes& Table() {
    static Brushes brushes;
    return brushes;
}

} // namespace

bool SolidBrushColor(HBRUSH brush, COLORREF* color) {
    auto found = Table().live.find(brush.value);
    if (found == Table().live.end())
        return false;
    *color = found->second;
    return true;
}

int LiveBrushes() {
    return int(Table().live.size());
}

void ResetBrushes() {
    Table() = Brushes{};
}

} // namespace gdi

// A brush of one colour; 0 when no handle is left. Live until DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color) {
    gdi::Brushes& table = gdi::Table();
    for (uint32_t tries = 0; tries < 0x10000u - gdi::FirstBrush; ++tries) {
        uint16_t value = table.next;
        table.next = uint16_t(value == 0xFFFF ? gdi::FirstBrush : value + 1);
        if (table.live.count(value))
            continue;
        table.live.emplace(value, color & 0x00FFFFFF);
        return HBRUSH(value);
    }
    return HBRUSH();
}

// FALSE for a handle that is no live object (a system colour brush, one deleted already).
BOOL DeleteObject(HGDIOBJ object) {
    return gdi::Table().live.erase(object.value) ? TRUE : FALSE;
}
