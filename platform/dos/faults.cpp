// Fault injection.
#include "dos/faults.h"

#include <array>

namespace dos {

namespace {

struct Pending {
    int count = 0;
    int16_t error = 0;
};

constexpr size_t FaultKinds = size_t(DosFault::Unnamed) + 1;

std::array<Pending, FaultKinds>& Faults() {
    static std::array<Pending, FaultKinds> faults;
    return faults;
}

} // namespace

bool TakeFault(DosFault operation, int16_t* error) {
    Pending& pending = Faults()[size_t(operation)];
    if (pending.count <= 0)
        return false;
    --pending.count;
    *error = pending.error;
    return true;
}

bool FaultPending(DosFault operation) {
    return Faults()[size_t(operation)].count > 0;
}

void ClearFaults() {
    Faults().fill(Pending());
}

} // namespace dos

// DosInjectFault: the next `count` operations of a kind fail with `error`.
void DosInjectFault(DosFault operation, int count, int16_t error) {
    dos::Faults()[size_t(operation)] = dos::Pending{count, error};
}

// DosClearFaults: no more injected faults.
void DosClearFaults() {
    dos::ClearFaults();
}
