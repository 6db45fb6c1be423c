/*
 * Compares two names byte by byte, upper-casing both sides through charset.
 */
#include "kernel/ansi_names.h"

#include "charset/charset.h"

#include <cstdint>

namespace kernel {

bool AnsiNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Without the casts, bytes from 0x80 up are negative where char is signed.
        if (charset::AnsiUpperChar(uint8_t(a[i])) != charset::AnsiUpperChar(uint8_t(b[i])))
            return false;
    }
    return true;
}

} // namespace kernel
