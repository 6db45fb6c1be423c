// Fault injection.
#include "dos/faults.h"

#include <array>

namespace dos {

namespace {

struct Pending {
    int count = 0;
    int16_t error = 0;
};

std::array<Pending, 5>& Faults() {
    static std::array<Pending, 5> faults;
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
