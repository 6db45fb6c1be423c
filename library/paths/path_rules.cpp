// SplitPath and ExpandPath: the two rules by which the library and the program take paths apart
// and make them full.
#include "path_rules.h"

#include <cstring>

#include "kernel.h"
#include "letters.h"
#include "library_state.h"
#include "msdos.h"
#include "oem_names.h"

namespace {

constexpr int DIRECTORY_MOST = 67;
constexpr int NAME_MOST = 8;
constexpr int EXTENSION_MOST = 4;
constexpr int PATH_MOST = 79;
constexpr int COMPONENT_NAME_MOST = 8;
constexpr int COMPONENT_EXTENSION_MOST = 3;
// A stored component takes at least two characters (its backslash and one more).
constexpr int COMPONENTS_MOST = PATH_MOST / 2 + 1;

// Copies the characters [from, to) of a text, at most `most` of them, and the null.
void CopyPiece(char* destination, const char* from, const char* to, int most) {
    int length = 0;
    while (from + length < to && length < most) {
        destination[length] = from[length];
        length++;
    }
    destination[length] = '\0';
}

// The full path as it is built: the drive and its colon, then one "\name" per component. Only
// the first PATH_MOST characters are kept, which is all the result may hold; components that
// begin beyond them are only counted, so that a later ".." still removes the right one.
struct FullPath {
    char text[PATH_MOST + 1];
    int length;
    int starts[COMPONENTS_MOST]; // where each stored component's backslash stands
    int stored;
    int unstored; // components above the stored ones, cut off by the limit
    bool lastCut; // the last stored component did not fit whole
};

void AppendChar(FullPath* full, char c) {
    if (full->length < PATH_MOST) {
        full->text[full->length++] = c;
    } else {
        full->lastCut = true;
    }
}

void DropLastComponent(FullPath* full) {
    if (full->unstored > 0) {
        full->unstored--;
    } else if (full->stored > 0) {
        full->stored--;
        full->length = full->starts[full->stored];
        full->lastCut = false;
    }
    // With nothing stored the path is at its root, and the root is never removed.
}

// One component [from, to): "." is dropped, ".." removes the one before it, any other name
// keeps at most 8 characters before a dot and at most 3 after each dot.
void AddComponent(FullPath* full, const char* from, const char* to) {
    int size = int(to - from);
    if (size == 0 || (size == 1 && from[0] == '.')) {
        return;
    }
    if (size == 2 && from[0] == '.' && from[1] == '.') {
        DropLastComponent(full);
        return;
    }
    if (full->unstored > 0 || full->lastCut || full->length >= PATH_MOST) {
        full->unstored++;
        return;
    }
    full->starts[full->stored++] = full->length;
    AppendChar(full, '\\');
    int kept = 0;
    int most = COMPONENT_NAME_MOST;
    for (const char* c = from; c < to; c++) {
        if (*c == '.') {
            AppendChar(full, '.');
            kept = 0;
            most = COMPONENT_EXTENSION_MOST;
        } else if (kept < most) {
            AppendChar(full, *c);
            kept++;
        }
    }
}

void AddComponents(FullPath* full, const char* text) {
    const char* from = text;
    while (*from != '\0') {
        const char* to = from;
        while (*to != '\0' && *to != '\\') {
            to++;
        }
        AddComponent(full, from, to);
        from = (*to == '\\') ? to + 1 : to;
    }
}

} // namespace

void SplitPath(const char* path, char* directory, char* name, char* extension) {
    // 1. The name starts after the last backslash, else after the last colon, else at the start.
    const char* nameStart = std::strrchr(path, '\\');
    if (nameStart == nullptr) {
        nameStart = std::strrchr(path, ':');
    }
    nameStart = (nameStart == nullptr) ? path : nameStart + 1;
    const char* end = nameStart + std::strlen(nameStart);
    const char* dot = std::strchr(nameStart, '.');
    if (dot == nullptr) {
        dot = end;
    }
    // 2. The directory: everything before the name, with the character that ends it.
    if (directory != nullptr) {
        CopyPiece(directory, path, nameStart, DIRECTORY_MOST);
    }
    // 3. The name: up to the first dot.
    if (name != nullptr) {
        CopyPiece(name, nameStart, dot, NAME_MOST);
    }
    // 4. The extension: from that dot to the end, the dot included.
    if (extension != nullptr) {
        CopyPiece(extension, dot, end, EXTENSION_MOST);
    }
}

char* ExpandPath(char* destination, const char* path) {
    FullPath full = {};
    // 1. The drive: the path's own letter, else the current drive.
    const char* rest = path;
    char drive;
    if (IsDriveLetter(path[0]) && path[1] == ':') {
        drive = UpperLetter(path[0]);
        rest = path + 2;
    } else {
        drive = char('A' + DosGetDefaultDrive());
    }
    full.text[0] = drive;
    full.text[1] = ':';
    full.length = 2;
    // 2. A relative path starts from the drive's current directory. A drive that cannot tell
    // its directory is taken at its root; the caller's drive test reports it. A current
    // directory that has gone makes a relative path mean nothing: no full path at all, rather
    // than one into whatever stands nearest.
    if (rest[0] != '\\') {
        char oemDirectory[64] = "";
        DosStatus = DosGetCurrentDirectory(BYTE(drive - 'A' + 1), oemDirectory);
        if (DosStatus == DOSERR_PATH_NOT_FOUND) {
            destination[0] = '\0';
            return nullptr;
        }
        if (DosStatus == 0) {
            char directory[PATH_MOST + 1];
            ToAnsi(directory, oemDirectory);
            AddComponents(&full, directory);
        }
    }
    // 3. The components of the rest, one by one.
    AddComponents(&full, rest);
    // 4. A bare drive keeps its backslash; nothing else ends in one.
    if (full.length == 2) {
        full.text[full.length++] = '\\';
    }
    // 5. At most 79 characters, upper case in the ANSI set.
    full.text[full.length] = '\0';
    std::memcpy(destination, full.text, size_t(full.length) + 1);
    AnsiUpper(destination);
    return destination;
}
