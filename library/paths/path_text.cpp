// The path helpers that work on text alone: the pieces of a path, joining a name on, removing a
// trailing backslash, and the wildcard, program and attribute tests.
#include <cstring>

#include "letters.h"
#include "library_state.h"
#include "path_rules.h"
#include "qorvutls.h"

namespace {

constexpr size_t PATH_MOST = 79;

// Equal when the two texts differ at most in the case of "a" to "z".
bool SameIgnoringCase(const char* a, const char* b) {
    while (*a != '\0' && UpperLetter(*a) == UpperLetter(*b)) {
        a++;
        b++;
    }
    return UpperLetter(*a) == UpperLetter(*b);
}

} // namespace

// The pieces are split into buffers of our own first, so the destination may be the path.
char* DIRONLY(char* dest, const char* path) {
    char directory[68];
    SplitPath(path, directory, nullptr, nullptr);
    std::strcpy(dest, directory);
    return dest;
}

char* BASENAMEONLY(char* dest, const char* path) {
    char name[9];
    SplitPath(path, nullptr, name, nullptr);
    std::strcpy(dest, name);
    return dest;
}

char* NAMEONLY(char* dest, const char* path) {
    char name[9];
    char extension[5];
    SplitPath(path, nullptr, name, extension);
    std::strcpy(dest, name);
    std::strcat(dest, extension);
    return dest;
}

char* EXTONLY(char* dest, const char* path) {
    char extension[5];
    SplitPath(path, nullptr, nullptr, extension);
    std::strcpy(dest, extension);
    return dest;
}

// Appends a backslash unless the path is empty or already ends in a colon or backslash, then
// the name. Path buffers are 80 bytes, so the result is cut at 79 characters.
char* TACKON(char* path, const char* name) {
    size_t length = std::strlen(path);
    if (length >= PATH_MOST) {
        return path;
    }
    if (length > 0 && std::strchr(PathEndings, path[length - 1]) == nullptr) {
        path[length++] = PathSeparator[0];
    }
    while (length < PATH_MOST && *name != '\0') {
        path[length++] = *name++;
    }
    path[length] = '\0';
    return path;
}

// Removes the trailing backslash of a directory, but leaves a drive's root as it is.
char* STRIPDIR(char* path) {
    size_t length = std::strlen(path);
    // 1. Nothing to remove.
    if (length == 0 || path[length - 1] != '\\') {
        return path;
    }
    // 2. C:\ stays.
    if (length == 3 && path[1] == ':') {
        return path;
    }
    // 3. C:\\ stays.
    if (length == 4 && path[2] == '\\' && path[3] == '\\') {
        return path;
    }
    // 4. Two trailing backslashes go together.
    if (length > 1 && path[length - 2] == '\\') {
        path[length - 2] = '\0';
        return path;
    }
    // 5. One trailing backslash goes.
    path[length - 1] = '\0';
    return path;
}

// Wild when the first asterisk (else the first question mark) lies in the last component.
uint8_t ISWILD(const char* path) {
    const char* wild = std::strchr(path, '*');
    if (wild == nullptr) {
        wild = std::strchr(path, '?');
    }
    return wild != nullptr && std::strchr(wild, '\\') == nullptr;
}

uint8_t ISEXECUTABLE(const char* path) {
    char extension[5];
    EXTONLY(extension, path);
    for (int i = 0; i < PROGRAM_EXTENSION_COUNT; i++) {
        if (SameIgnoringCase(extension, ProgramExtensions[i])) {
            return 1;
        }
    }
    return 0;
}

// "HSRA" with a dot for each bit that is clear; only the low byte of the word counts.
char* ATTRIBUTESTR(char* dest, uint16_t attrs) {
    std::strcpy(dest, AttributeTemplate);
    uint8_t bits = uint8_t(attrs & 0xFF);
    if (bits & 0x02) {
        dest[0] = 'H';
    }
    if (bits & 0x04) {
        dest[1] = 'S';
    }
    if (bits & 0x01) {
        dest[2] = 'R';
    }
    if (bits & 0x20) {
        dest[3] = 'A';
    }
    return dest;
}
