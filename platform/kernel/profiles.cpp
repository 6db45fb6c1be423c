// GetProfileString, GetProfileInt, WriteProfileString and GetWindowsDirectory: the settings in
// WIN.INI, the file WIN.INI in the Windows directory C:\WINDOWS.
//
// The bytes of WIN.INI are the program's own ANSI texts: they go in and come out unchanged.
#include "dos/dir_view.h"
#include "dos/host_paths.h"
#include "kernel.h"
#include "kernel/kernel_state.h"
#include "kernel/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr char WindowsDirectory[] = "C:\\WINDOWS";
constexpr char ProfileDosPath[] = "C:\\WINDOWS\\WIN.INI";

std::string HostDirectoryOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// The host file of WIN.INI; for a write, the Windows directory is made when it is missing.
std::optional<std::string> ProfileHostPath(bool forWriting) {
    if (auto path = DosPathToHost(ProfileDosPath))
        return path;
    if (!forWriting)
        return std::nullopt;
    auto directory = DosPathToHost(WindowsDirectory);
    if (!directory || (::mkdir(directory->c_str(), 0777) != 0 && errno != EEXIST))
        return std::nullopt;
    dos::InvalidateDirView(HostDirectoryOf(*directory));
    // The directory is new and empty: the file gets the name as written.
    return *directory + "/WIN.INI";
}

// The default may be the buffer itself (a setting read over the value it defaults to).
int16_t CopyCut(const char* text, size_t length, LPSTR buffer, int16_t size) {
    size_t copied = std::min(length, size_t(size) - 1);
    std::memmove(buffer, text, copied);
    buffer[copied] = '\0';
    return int16_t(copied);
}

// The keys of a section, each ended by a null and the list by one more. Only whole keys go in;
// the count excludes the last null.
int16_t ListKeys(const kernel::IniDocument& profile, LPCSTR section, LPSTR buffer, int16_t size) {
    size_t used = 0;
    for (std::string_view key : profile.keys(section)) {
        if (used + key.size() + 2 > size_t(size))
            break;
        std::memcpy(buffer + used, key.data(), key.size());
        used += key.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    if (used == 0 && size >= 2)
        buffer[1] = '\0';
    return int16_t(used);
}

} // namespace

// Copies the value of a key (blanks around it trimmed, one pair of matching quotes taken off), or
// the default when the section or key is missing, cut to size - 1 characters and a null. Returns
// the number of characters copied. A null key lists the section's keys instead.
int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                         int16_t size) {
    if (!buffer || size <= 0)
        return 0;
    std::shared_ptr<const kernel::IniDocument> profile = kernel::EmptyProfile();
    if (section) {
        if (auto path = ProfileHostPath(false))
            profile = kernel::ReadProfileFile(*path);
    }
    if (section && !key)
        return ListKeys(*profile, section, buffer, size);
    std::optional<std::string_view> value;
    if (section)
        value = profile->value(section, key);
    if (!value)
        value = std::string_view(defaultText ? defaultText : "");
    return CopyCut(value->data(), value->size(), buffer, size);
}

// The leading decimal digits of a key's value; 0 when it does not start with a digit (a sign
// included: negative values read 0), the default when the key is missing. A value beyond
// 65535 reads 65535, so that a large number never wraps round to a small one or to 0.
UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue) {
    if (!section || !key)
        return UINT(defaultValue);
    auto path = ProfileHostPath(false);
    if (!path)
        return UINT(defaultValue);
    std::shared_ptr<const kernel::IniDocument> profile = kernel::ReadProfileFile(*path);
    std::optional<std::string_view> value = profile->value(section, key);
    if (!value)
        return UINT(defaultValue);
    uint32_t number = 0;
    for (char c : *value) {
        if (c < '0' || c > '9')
            break;
        number = std::min<uint32_t>(number * 10 + uint32_t(c - '0'), 0xFFFF);
    }
    return UINT(number);
}

// Sets a key's value; a null value removes the key, a null key the whole section. Every other
// line of the file stays as it was. FALSE when the file cannot be written, or for a name that
// would break the file (a line end anywhere, "]" in a section name, "=" in a key, a key starting
// with ";" or "["). A null section asks for buffered changes to be written: there are none.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section)
        return TRUE;
    if (!kernel::IniDocument::validSection(section) ||
        (key && !kernel::IniDocument::validKey(key)) ||
        (key && value && !kernel::IniDocument::validValue(value)))
        return FALSE;
    auto path = ProfileHostPath(key && value);
    if (!path)
        return key && value ? FALSE : TRUE; // nothing to remove from a file that is not there
    bool written = kernel::UpdateProfileFile(*path, [&](kernel::IniDocument& profile) {
        if (!key)
            return profile.removeSection(section);
        if (!value)
            return profile.removeKey(section, key);
        return profile.setValue(section, key, value);
    });
    dos::InvalidateDirView(HostDirectoryOf(*path));
    return written ? TRUE : FALSE;
}

// "C:\WINDOWS". Returns its length; when the buffer cannot hold it and its null, nothing is
// written and the size needed is returned.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    UINT length = UINT(std::strlen(WindowsDirectory));
    if (!buffer || size <= length)
        return UINT(length + 1);
    std::memcpy(buffer, WindowsDirectory, length + 1);
    return length;
}

void kernel::ResetProfiles() {
    ForgetProfileFiles();
}
