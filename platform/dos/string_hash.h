// A hash that lets a string_view find a std::string key without making a string.
#pragma once

#include <functional>
#include <string_view>

namespace dos {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

} // namespace dos
