// GetVersion: the windowing system's version and the disk system's.
#include "kernel.h"
#include "kernel/system_facts.h"
#include "msdos.h"

namespace {

// Version 3.10 of the windowing system: major 3 in the low byte, minor 10 in the high byte.
constexpr WORD WindowsVersion = 0x0A03;

} // namespace

// The windowing system's 3.10 in the low word; the DOS version in the high word, major version
// in its high byte.
DWORD GetVersion() {
    WORD dos = DosGetVersion(); // major in the low byte, minor in the high byte
    WORD swapped = WORD(LOBYTE(dos) << 8 | HIBYTE(dos));
    WORD windows = WORD(kernel::SetSystemFact(SystemFact::WindowsVersion).value_or(WindowsVersion));
    return MAKELONG(windows, swapped);
}
