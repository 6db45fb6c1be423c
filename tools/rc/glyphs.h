// The two character repertoires the compiler checks against: the ANSI set (code page 1252) that
// texts are stored in, and the glyphs of a text-mode screen that pictures are drawn with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rc {

// The character of one ANSI byte; the five bytes the set leaves out stand for themselves.
char32_t AnsiToUnicode(unsigned char byte);
// The ANSI byte of a character, if the set has it.
std::optional<unsigned char> UnicodeToAnsi(char32_t c);

// A glyph one cell wide that a character screen shows: a printable character of the ANSI set
// (not the soft hyphen), or a graphic of the OEM set (code page 437, with its pictures for the
// codes below 32: arrows, card suits, triangles).
bool IsScreenGlyph(char32_t c);

std::string ToUtf8(std::u32string_view text);
// "'→' (U+2192)", for messages.
std::string DescribeCharacter(char32_t c);

} // namespace rc
