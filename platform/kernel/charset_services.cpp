// The character-set services of the API, over the platform's tables.
#include "charset/charset.h"
#include "kernel.h"

// AnsiToOem: the text in the OEM set; source and destination may be the same buffer.
void AnsiToOem(LPCSTR source, LPSTR destination) {
    size_t i = 0;
    for (; source[i]; ++i)
        destination[i] = char(charset::AnsiToOemChar(uint8_t(source[i])));
    destination[i] = 0;
}

// OemToAnsi: the text in the ANSI set; source and destination may be the same buffer.
void OemToAnsi(LPCSTR source, LPSTR destination) {
    size_t i = 0;
    for (; source[i]; ++i)
        destination[i] = char(charset::OemToAnsiChar(uint8_t(source[i])));
    destination[i] = 0;
}

// AnsiUpper: upper-cases the text in place (accented letters too) and returns it.
LPSTR AnsiUpper(LPSTR text) {
    for (char* p = text; *p; ++p)
        *p = char(charset::AnsiUpperChar(uint8_t(*p)));
    return text;
}
