// The three character sets of this platform and the crossings between them: the program's ANSI
// set (code page 1252), the disk's OEM set (code page 437) and the host's UTF-8. Internal to the
// platform; the program sees only AnsiToOem, OemToAnsi and AnsiUpper of kernel.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace charset {

// The host spelling of an OEM text. Every OEM byte has one.
std::string OemToUtf8(std::string_view oem);
// The OEM spelling of a host text: false when the text is not valid UTF-8 or holds a character
// that the OEM set lacks (then *oem is left unspecified).
bool Utf8ToOem(std::string_view utf8, std::string* oem);
// The UTF-8 spelling of one character, appended.
void AppendUtf8(std::string& out, char32_t u);
// One character of strict UTF-8 (no overlong forms, no surrogates) from text[at], moving `at`
// past it; false when malformed.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& u);
// The host spelling of an ANSI text (the program's words handed to host programs). The five
// bytes that code page 1252 leaves unassigned become '?'.
std::string AnsiToUtf8(std::string_view ansi);

// Upper case of one OEM character, as the disk system folds names (accented letters whose
// capital exists in the set fold to it; the others stay).
uint8_t OemUpper(uint8_t c);
// Upper case of one ANSI character as the windowing system folds it.
uint8_t AnsiUpperChar(uint8_t c);

uint8_t AnsiToOemChar(uint8_t c);
uint8_t OemToAnsiChar(uint8_t c);

} // namespace charset
