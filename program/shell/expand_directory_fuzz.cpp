// Fuzz target of the program's full-path rule, which makes "Main Dir" and "Alt Dir" full: any
// text of a setting (at most 254 characters, in the program's 256-byte directory buffer) becomes
// a full upper-case path of at most 79 characters with no empty, "." or ".." component, that
// expands to itself again; a relative path is the same as the one written from the current
// directory. Runs on temporary drives with C:\DIR current.
#include "fuzz_drives.h"
#include "fuzz_support.h"
#include "kernel.h"
#include "msdos.h"
#include "shell.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expansion in a heap buffer of exactly the program's 256 bytes.
std::string Expanded(const std::string& setting) {
    char* buffer = new char[256];
    std::memset(buffer, 0xCC, 256);
    std::memcpy(buffer, setting.c_str(), setting.size() + 1);
    Check(ExpandDirectory(buffer) == buffer);
    std::string result(buffer);
    delete[] buffer;
    return result;
}

bool HasComponent(const std::string& path, const std::string& name) {
    size_t at = 2;
    while ((at = path.find('\\' + name, at)) != std::string::npos) {
        size_t end = at + 1 + name.size();
        if (end == path.size() || path[end] == '\\')
            return true;
        at = end;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzDrives({"/c/dir", "/d/work"});
    if (DosChangeDirectory("D:\\WORK") != 0 || DosChangeDirectory("C:\\DIR") != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string setting(reinterpret_cast<const char*>(data), std::min<size_t>(size, 254));
    setting = setting.substr(0, setting.find('\0'));

    std::string full = Expanded(setting);
    Check(full.size() >= 3 && full.size() <= 79);
    Check(full[0] >= 'A' && full[0] <= 'Z' && full[1] == ':' && full[2] == '\\');
    Check(full.find("\\\\") == std::string::npos);
    std::string upper = full;
    AnsiUpper(upper.data());
    Check(upper == full);
    if (full.size() == 79)
        return 0; // cut: its last component may be cut short
    Check(full.size() == 3 || full.back() != '\\');
    Check(!HasComponent(full, ".") && !HasComponent(full, ".."));
    Check(Expanded(full) == full);

    // Relative to the drive's current directory: the same as written from it.
    bool drive =
        setting.size() >= 2 && setting[1] == ':' &&
        ((setting[0] >= 'A' && setting[0] <= 'Z') || (setting[0] >= 'a' && setting[0] <= 'z'));
    std::string rest = drive ? setting.substr(2) : setting;
    char letter = drive ? char(setting[0] & ~0x20) : 'C';
    if (!rest.empty() && rest[0] == '\\')
        return 0;
    std::string current = letter == 'C' ? "C:\\DIR\\" : letter == 'D' ? "D:\\WORK\\" : "";
    if (!current.empty() && current.size() + rest.size() <= 254)
        Check(Expanded(current + rest) == full);
    return 0;
}
