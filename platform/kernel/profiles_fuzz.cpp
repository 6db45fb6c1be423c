// Fuzz target of the profile calls over a real WIN.INI on a temporary drive: the input is
// "file\0section\0key\0value\0size". Reads give the value the file holds (or the default), cut to
// the buffer; a write leaves exactly the file that the profile editor makes of the old one, and
// reads back; a name that would break the file is refused with the file untouched.
#include "fuzz_drives.h"
#include "fuzz_support.h"
#include "kernel.h"
#include "kernel/ini_document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& WinIni() {
    static std::string path;
    return path;
}

// What GetProfileString gives into a heap buffer of exactly `size` bytes.
std::string Read(const std::string& section, const std::string& key, int16_t size) {
    char* buffer = new char[size_t(size)];
    int16_t count = GetProfileString(section.c_str(), key.c_str(), "<none>", buffer, size);
    Check(count >= 0 && count < size && buffer[count] == '\0');
    std::string text(buffer, size_t(count));
    delete[] buffer;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WinIni() = MakeFuzzDrives({"/c/WINDOWS"}, "c") + "/c/WINDOWS/WIN.INI";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string file = NextPiece(rest);
    std::string section = NextPiece(rest);
    std::string key = NextPiece(rest);
    std::string value = NextPiece(rest);
    int16_t room = int16_t(1 + (rest.empty() ? 255 : uint8_t(rest[0])));
    WriteFuzzFile(WinIni(), file);

    kernel::IniDocument document(file);
    std::optional<std::string_view> held = document.value(section, key);
    std::string expected(held ? *held : "<none>");
    Check(Read(section, key, room) == expected.substr(0, size_t(room) - 1));
    UINT number = GetProfileInt(section.c_str(), key.c_str(), 77);
    if (!held)
        Check(number == 77);
    else if (held->empty() || (*held)[0] < '0' || (*held)[0] > '9')
        Check(number == 0);
    Check(number <= 0xFFFF);

    bool valid = kernel::IniDocument::validSection(section) && kernel::IniDocument::validKey(key) &&
                 kernel::IniDocument::validValue(value);
    BOOL written = WriteProfileString(section.c_str(), key.c_str(), value.c_str());
    if (!valid) {
        Check(!written && ReadFuzzFile(WinIni()) == file);
        return 0;
    }
    Check(written);
    document.setValue(section, key, value);
    Check(ReadFuzzFile(WinIni()) == document.text());
    Check(Read(section, key, 256) == value.substr(0, 255));

    Check(WriteProfileString(section.c_str(), key.c_str(), nullptr));
    document.removeKey(section, key);
    Check(ReadFuzzFile(WinIni()) == document.text());
    Check(Read(section, key, 16) == "<none>");
    return 0;
}
