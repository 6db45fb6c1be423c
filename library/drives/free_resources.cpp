// GETFREERESOURCES: the free share of the system heaps, as the system-information box shows it.
#include "kernel.h"
#include "library_state.h"
#include "qorvutls.h"

namespace {

// The free percentage of a module's heap, rounded down; 0 for a heap of no size.
int16_t FreeHeapPercent(const char* moduleName) {
    DWORD spaces = GetHeapSpaces(GetModuleHandle(moduleName));
    DWORD free = LOWORD(spaces);
    DWORD size = HIWORD(spaces);
    if (size == 0) {
        return 0;
    }
    return int16_t(free * 100 / size);
}

} // namespace

// The smaller of the free percentages of the GDI and USER heaps. Measured only under a system
// whose minor version is 0; any other version gives 0.
int16_t GETFREERESOURCES(void) {
    // 1.
    DWORD version = GetVersion();
    if (HIBYTE(LOWORD(version)) != 0) {
        return 0;
    }
    // 2.
    int16_t gdi = FreeHeapPercent(GdiModuleName);
    int16_t user = FreeHeapPercent(UserModuleName);
    // 3.
    return MIN(gdi, user);
}
