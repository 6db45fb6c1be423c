// GetHeapSpaces over the platform's counts of live USER and GDI objects.
#include "kernel/local_heaps.h"

#include "kernel.h"
#include "kernel/modules.h"

#include <array>

namespace kernel {

namespace {

constexpr DWORD HeapSize = 0xFFFF;

struct Cost {
    bool user;
    DWORD bytes;
};

constexpr std::array<Cost, 8> Costs = {{
    {true, 88},   // Window
    {true, 44},   // WindowClass
    {true, 60},   // Menu
    {false, 32},  // Brush
    {false, 32},  // Pen
    {false, 48},  // Font
    {false, 40},  // Bitmap
    {false, 110}, // DeviceContext
}};

std::array<long, Costs.size()>& Live() {
    static std::array<long, Costs.size()> live{};
    return live;
}

DWORD Used(bool user) {
    DWORD used = 0;
    for (size_t i = 0; i < Costs.size(); ++i) {
        if (Costs[i].user == user && Live()[i] > 0)
            used += DWORD(Live()[i]) * Costs[i].bytes;
    }
    return used;
}

DWORD Spaces(DWORD used) {
    DWORD free = used < HeapSize ? HeapSize - used : 0;
    return MAKELONG(WORD(free), WORD(HeapSize));
}

} // namespace

void CountHeapObjects(HeapObject kind, int delta) {
    Live()[size_t(kind)] += delta;
}

DWORD UserHeapUsed() {
    return Used(true);
}
DWORD GdiHeapUsed() {
    return Used(false);
}

} // namespace kernel

// Free bytes (low word) and size (high word) of the local heap of USER or GDI; 0 for any other
// module, which keeps no heap this platform measures.
DWORD GetHeapSpaces(HMODULE module) {
    if (module && module == kernel::UserModule())
        return kernel::Spaces(kernel::UserHeapUsed());
    if (module && module == kernel::GdiModule())
        return kernel::Spaces(kernel::GdiHeapUsed());
    return 0;
}
