// GetModuleFileName: a module's file as the program sees it, a full DOS path through the drives.
#include "dos/host_paths.h"
#include "kernel.h"
#include "kernel/modules.h"

#include <algorithm>
#include <cstring>

// Copies the full path of the module's file (upper case 8.3 names, aliases where the host name
// has no such form), cut to size - 1 characters and a null, and returns the number copied. An
// instance of 0 means the program. 0 for an unknown module, or a file that no drive reaches or
// whose path would pass 79 characters.
int16_t GetModuleFileName(HINSTANCE instance, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0)
        return 0;
    std::string host = kernel::ModuleHostFile(instance);
    char oem[80];
    if (host.empty() || !HostPathToDos(host, oem, sizeof oem))
        return 0;
    char ansi[80];
    OemToAnsi(oem, ansi);
    size_t copied = std::min(std::strlen(ansi), size_t(size) - 1);
    std::memcpy(buffer, ansi, copied);
    buffer[copied] = '\0';
    return int16_t(copied);
}
