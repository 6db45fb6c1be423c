// Host errno values become DOS error numbers here and nowhere else.
#pragma once

#include <cstdint>

namespace dos {

// What a failed host call means to a DOS caller. `missingIsPath` tells whether a missing name
// is a missing directory on the way (3) rather than a missing file (2).
int16_t ErrorFromErrno(int error, bool missingIsPath = false);

} // namespace dos
