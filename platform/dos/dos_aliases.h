// The DOS name of one host name, whatever directory it is in: its own 8.3 name when it has one,
// else an alias made from it alone.
#pragma once

#include "dos/dos_names.h"

#include <cstdint>
#include <string_view>

namespace dos {

// The host name's own 8.3 form, when it is a valid 8.3 name in the OEM set.
bool OwnDosName(std::string_view hostName, Fcb* fcb);

// The shape of an alias: the leading characters of the host name that it keeps, '~', base-36
// digits of a hash of the whole host name, and up to three characters of the last extension.
struct AliasForm {
    int leadCharacters; // kept at level 0, where the name has that many DOS characters
    int hashDigits;     // at level 0, where the name has no room for more
    bool lengthens;     // each level past 0 keeps one character less and adds a digit
};

// Four leading characters and three digits: DOCU~3KF.PDF. Where the name has fewer characters
// the digits fill the eight places; a name that meets another in its directory moves to a longer
// hash, one level at a time.
constexpr AliasForm DefaultAliasForm{4, 3, true};

// The alias of a host name at a level: level 0 is its alias wherever it stands alone; a higher
// level is another, longer one, for the rare names whose alias meets another in a directory.
Fcb AliasName(std::string_view hostName, int level, const AliasForm& form = DefaultAliasForm);

// How many characters of the host name an alias keeps before its '~'.
int AliasLeadLength(const Fcb& alias);

} // namespace dos
