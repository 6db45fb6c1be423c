// Disk faults that tests inject: the next operations of a kind fail with a chosen error.
#pragma once

#include "platformhooks.h"

#include <cstdint>

namespace dos {

// True when the operation must fail now; *error is the error to give (0 for a write: a short
// write, as on a full disk).
bool TakeFault(DosFault operation, int16_t* error);
// True when an operation of the kind will fail; nothing is taken.
bool FaultPending(DosFault operation);
void ClearFaults();

} // namespace dos
