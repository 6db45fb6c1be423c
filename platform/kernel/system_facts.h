// The system facts a test has set in place of the host's (KernelSetSystemFact).
#pragma once

#include "platformhooks.h"

#include <cstdint>
#include <optional>

namespace kernel {

// The value a test set for the fact; nothing when the host's own is to be reported.
std::optional<uint64_t> SetSystemFact(SystemFact fact);

} // namespace kernel
