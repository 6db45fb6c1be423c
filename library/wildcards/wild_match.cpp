// Matching file names against DOS wildcard patterns: position by position, "*" standing for
// the rest of a piece and "?" for one character or none at the end.
#include <algorithm>
#include <cstring>

#include "library_state.h"
#include "paths/path_rules.h"
#include "qorvutls.h"

namespace {

// A missing extension, or a lone dot, is matched as ".   " so that a "?" meets a space.
void PadShortExtension(char* extension) {
    if (std::strlen(extension) < 2) {
        std::strcpy(extension, PaddedEmptyExtension);
    }
}

} // namespace

uint8_t MATCHWILDBUF(const char* text, const char* pattern) {
    // 1.
    size_t shorter = std::min(std::strlen(text), std::strlen(pattern));
    // 2. Up to and including the end of the shorter text.
    for (size_t i = 0; i <= shorter; i++) {
        // 3.
        if (pattern[i] == '*') {
            return 1;
        }
        if (pattern[i] != '?' && pattern[i] != text[i]) {
            return 0;
        }
    }
    // 4.
    return 1;
}

// Directory parts of either argument play no part.
uint8_t MATCHWILDNAME(const char* name, const char* pattern) {
    // 1.
    char nameBase[9];
    char nameExtension[5];
    char patternBase[9];
    char patternExtension[5];
    SplitPath(name, nullptr, nameBase, nameExtension);
    SplitPath(pattern, nullptr, patternBase, patternExtension);
    // 2.
    PadShortExtension(nameExtension);
    PadShortExtension(patternExtension);
    // 3.
    return MATCHWILDBUF(nameBase, patternBase) && MATCHWILDBUF(nameExtension, patternExtension);
}
