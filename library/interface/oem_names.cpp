// ToOem and ToAnsi: the library's one crossing between the program's character set and the
// disk's. The platform converts without a size, so each name is first cut to a path's 79
// characters in a buffer of our own; the conversion maps byte to byte and cannot lengthen it.
#include "oem_names.h"

#include "kernel.h"

namespace {

constexpr int NAME_MOST = 79;

// Copies at most NAME_MOST characters of source and the null.
void CopyBounded(char* destination, const char* source) {
    int length = 0;
    while (length < NAME_MOST && source[length] != '\0') {
        destination[length] = source[length];
        length++;
    }
    destination[length] = '\0';
}

// The one crossing both directions funnel into.
char* ConvertBounded(char* destination, const char* source, void (*convert)(LPCSTR, LPSTR)) {
    char bounded[NAME_MOST + 1];
    char converted[NAME_MOST + 1];
    CopyBounded(bounded, source);
    convert(bounded, converted);
    CopyBounded(destination, converted);
    return destination;
}

} // namespace

char* ToOem(char* destination, const char* ansi) {
    return ConvertBounded(destination, ansi, AnsiToOem);
}

char* ToAnsi(char* destination, const char* oem) {
    return ConvertBounded(destination, oem, OemToAnsi);
}
