// Case inside the library touches only the letters "a" to "z"; only a fully expanded path is
// upper-cased in the whole ANSI set.
#pragma once

inline bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline char UpperLetter(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
