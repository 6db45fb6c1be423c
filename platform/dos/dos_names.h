// DOS names: the 8.3 form of a path component, wildcard matching the way the disk system does it,
// and the 8.3 view of a host name (its own name when that is a valid 8.3 name, else an alias).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

bool HasWildcards(const Fcb& fcb);
// "NAME.EXT", or "NAME" without extension.
std::string FcbText(const Fcb& fcb);
// Directory-entry matching: '?' matches any character and the padding.
bool MatchFcb(const Fcb& pattern, const Fcb& name);
// Names of devices (CON, NUL, COM1, ...), which the disk system never treats as files.
bool IsDeviceName(const Fcb& fcb);

// The host name's own 8.3 form, when it is a valid 8.3 name in the OEM set.
bool OwnDosName(std::string_view hostName, Fcb* fcb);
// The alias of a host name: up to two of its own characters, '~', five base-36 digits of a hash
// of the whole name, and up to three characters of its last extension. `level` picks another
// hash for the rare names whose first alias collides in a directory.
Fcb AliasName(std::string_view hostName, int level);

} // namespace dos
