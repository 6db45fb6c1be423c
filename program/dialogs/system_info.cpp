// System Information: seven facts of the running system, taken once when the dialog opens.
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

namespace {

constexpr DWORD CPU_8086_FLAG = 0x0040;
constexpr DWORD CPU_80186_FLAG = 0x0080;

// major.minor from a word with the major version in its low byte.
void VersionText(char* text, WORD version) {
    char minor[8];
    INTTOBUF(text, LOBYTE(version));
    std::strcat(text, ".");
    INTTOBUF(minor, HIBYTE(version));
    std::strcat(text, minor);
}

} // namespace

const char* WindowsModeName(DWORD flags) {
    if (flags & WF_ENHANCED)
        return "Enhanced";
    if (flags & WF_STANDARD)
        return "Standard";
    if (!(flags & WF_PMODE))
        return "Real";
    return "Unknown";
}

const char* ProcessorName(DWORD flags) {
    if (flags & CPU_8086_FLAG)
        return "8086/88";
    if (flags & CPU_80186_FLAG)
        return "80186";
    if (flags & WF_CPU286)
        return "80286";
    if (flags & WF_CPU386)
        return "80386";
    if (flags & WF_CPU486)
        return "80486";
    return "Unknown";
}

const char* CoprocessorName(DWORD flags) {
    return (flags & WF_80x87) ? "Yes" : "No";
}

void FillSystemInfo(HWND dialog) {
    char text[64];
    // 1.
    DWORD flags = GetWinFlags();
    // 2.
    VersionText(text, LOWORD(GetVersion()));
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT, text);
    // 3.
    VersionText(text, DosGetVersion());
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 1, text);
    // 4.
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 2, WindowsModeName(flags));
    // 5.
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 3, ProcessorName(flags));
    // 6.
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 4, CoprocessorName(flags));
    // 7. The host's memory is counted in 64 bits; 32 would wrap on any machine of today.
    INTTOBUF(text, int64_t(GetFreeSpace(0) / 1024));
    std::strcat(text, " Kb");
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 5, text);
    // 8.
    INTTOBUF(text, int16_t(GETFREERESOURCES()));
    std::strcat(text, "%");
    SetDlgItemText(dialog, IDC_SYSINFO_TEXT + 6, text);
}
