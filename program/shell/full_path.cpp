// The program's own copy of the full-path rule, by which a directory named in a setting or
// picked in a list is made full. The program may not call the library's internal rule, so it
// keeps this copy; its tests run it over the library's cases.
#include <cstring>

#include "kernel.h"
#include "msdos.h"
#include "shell.h"
#include "user.h"

namespace {

constexpr int PATH_MOST = 79;
constexpr int NAME_MOST = 8;
constexpr int EXTENSION_MOST = 3;

char UpperLetter(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The full path while it is built: the drive and its colon, then "\name" per component. Room
// for more than 79 characters, so that a ".." late in a long path still finds what it removes;
// the cut to 79 comes at the end.
struct FullPath {
    char text[512];
    int length;
};

void Append(FullPath* full, char c) {
    if (full->length < int(sizeof full->text) - 1)
        full->text[full->length++] = c;
}

void AddComponent(FullPath* full, const char* from, const char* to) {
    int size = int(to - from);
    if (size == 0 || (size == 1 && from[0] == '.'))
        return;
    if (size == 2 && from[0] == '.' && from[1] == '.') {
        // The root (the drive and its colon) is never removed.
        while (full->length > 2 && full->text[full->length - 1] != '\\')
            full->length--;
        if (full->length > 2)
            full->length--;
        return;
    }
    Append(full, '\\');
    // A component keeps 8 characters before its first dot and 3 after each dot.
    int kept = 0;
    int most = NAME_MOST;
    for (const char* c = from; c < to; c++) {
        if (*c == '.') {
            Append(full, '.');
            kept = 0;
            most = EXTENSION_MOST;
        } else if (kept < most) {
            Append(full, *c);
            kept++;
        }
    }
}

void AddComponents(FullPath* full, const char* text) {
    const char* from = text;
    while (*from != '\0') {
        const char* to = from;
        while (*to != '\0' && *to != '\\')
            to++;
        AddComponent(full, from, to);
        from = (*to == '\\') ? to + 1 : to;
    }
}

} // namespace

// The library's full-path rule: a missing drive is the current one, a relative path starts at
// that drive's current directory, components are cut to 8.3, "." and ".." are resolved, a bare
// drive is its current directory; at most 79 characters, upper case.
char* ExpandDirectory(char* path) {
    FullPath full = {};
    const char* rest = path;
    char drive;
    if (IsLetter(path[0]) && path[1] == ':') {
        drive = UpperLetter(path[0]);
        rest = path + 2;
    } else {
        drive = char('A' + DosGetDefaultDrive());
    }
    full.text[0] = drive;
    full.text[1] = ':';
    full.length = 2;
    if (rest[0] != '\\') {
        // A drive that cannot tell its directory is taken at its root; the refresh finds out.
        char oemDirectory[64] = "";
        if (DosGetCurrentDirectory(BYTE(drive - 'A' + 1), oemDirectory) == 0) {
            char directory[80];
            OemToAnsi(oemDirectory, directory);
            AddComponents(&full, directory);
        }
    }
    AddComponents(&full, rest);
    if (full.length == 2)
        full.text[full.length++] = '\\';
    if (full.length > PATH_MOST)
        full.length = PATH_MOST;
    full.text[full.length] = '\0';
    std::memcpy(path, full.text, size_t(full.length) + 1);
    AnsiUpper(path);
    return path;
}
