// Names that the windowing system compares without regard to case (profile sections and keys,
// window classes): equal when their ANSI upper cases are equal.
#pragma once

#include <string_view>

namespace kernel {

bool AnsiNamesEqual(std::string_view a, std::string_view b);

} // namespace kernel
