// Making a new name from an old name and a wildcard pattern, as a rename of *.TXT to *.BAK does.
#include <cstring>

#include "library_state.h"
#include "paths/path_rules.h"
#include "qorvutls.h"

namespace {

// Pads a piece with spaces after its text to exactly `size` characters.
void PadWithSpaces(char* piece, size_t size) {
    size_t length = std::strlen(piece);
    while (length < size) {
        piece[length++] = ' ';
    }
    piece[size] = '\0';
}

// Builds one piece from the pattern piece and the padded name piece, which are read at the same
// position. Writes at most as many characters as the name piece holds, and returns the end.
char* BuildPiece(char* out, const char* pattern, const char* padded) {
    for (size_t i = 0; pattern[i] != '\0'; i++) {
        if (pattern[i] == '*') {
            for (size_t j = i; padded[j] != '\0' && padded[j] != ' '; j++) {
                *out++ = padded[j];
            }
            break;
        }
        if (pattern[i] == '?') {
            if (padded[i] != ' ') {
                *out++ = padded[i];
            }
        } else {
            *out++ = pattern[i];
        }
    }
    return out;
}

} // namespace

// At most 67 characters of directory, 8 of base and 4 of extension and the null: 80 bytes.
char* MAKEWILDDEST(char* dest, const char* name, const char* pattern) {
    // 1.
    char nameBase[9];
    char nameExtension[5];
    char patternDirectory[68];
    char patternBase[9];
    char patternExtension[5];
    SplitPath(name, nullptr, nameBase, nameExtension);
    SplitPath(pattern, patternDirectory, patternBase, patternExtension);
    // 2.
    PadWithSpaces(nameBase, 8);
    // 3.
    if (nameExtension[0] == '.') {
        PadWithSpaces(nameExtension, 4);
    } else {
        std::strcpy(nameExtension, PaddedEmptyExtension);
    }
    // 4.
    char newName[13];
    char* end = BuildPiece(newName, patternBase, nameBase);
    end = BuildPiece(end, patternExtension, nameExtension);
    *end = '\0';
    // 5.
    std::strcpy(dest, patternDirectory);
    std::strcat(dest, newName);
    return dest;
}
