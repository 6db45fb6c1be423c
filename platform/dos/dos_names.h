// DOS names: the 8.3 form of a path component and wildcard matching the way the disk system does
// it. The DOS names of host names are in dos_aliases.h and name_table.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A name in its directory-entry form: eight characters of name and three of extension, each
// padded with spaces, upper case. A pattern holds '?' where any character matches.
using Fcb = std::array<char, 11>;

// A character that may stand in a DOS name (OEM).
bool IsNameChar(uint8_t c);

// One path component as the disk system reads it: the name cut to eight characters, the
// extension to three; '*' fills the rest of its piece with '?' when wildcards are allowed.
// `given` receives the component cut the same way in the case it was given ("new.txt"), the
// spelling a created name keeps. False for a name DOS would refuse ("." and ".." included).
bool ParseComponent(std::string_view text, bool allowWild, Fcb* fcb, std::string* given);

// The components of a path after its drive and leading backslash, split at backslashes; one
// trailing backslash ends the path without an empty component.
std::vector<std::string_view> PathComponents(std::string_view path);

bool HasWildcards(const Fcb& fcb);
// "NAME.EXT", or "NAME" without extension.
std::string FcbText(const Fcb& fcb);
// Directory-entry matching: '?' matches any character and the padding.
bool MatchFcb(const Fcb& pattern, const Fcb& name);
// Names of devices (CON, NUL, COM1, ...), which the disk system never treats as files.
bool IsDeviceName(const Fcb& fcb);

} // namespace dos
