// What the fuzz targets share: a failed check that the fuzzer reports as a crash, and the
// splitting of an input into the pieces a target takes ("first\0second\0...").
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The piece up to the next null (at most `most` bytes of it), taken off the front of `rest`.
inline std::string NextPiece(std::string_view& rest, size_t most = std::string_view::npos) {
    size_t end = rest.find('\0');
    std::string piece(rest.substr(0, std::min(end, most)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return piece;
}
