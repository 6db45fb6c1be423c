// MakeProcInstance and FreeProcInstance.
//
// On this platform there is no data segment to bind a procedure to, so an instance is the
// procedure itself. The kernel still keeps every instance it made, so that an instance freed
// twice, or never, shows in KernelLiveProcInstances.
#include "kernel.h"
#include "kernel/kernel_state.h"
#include "platformhooks.h"

#include <set>

namespace {

std::multiset<FARPROC>& LiveInstances() {
    static std::multiset<FARPROC> live;
    return live;
}

} // namespace

// Returns the procedure itself (0 for a null procedure, as a failure).
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE /*instance*/) {
    if (!proc)
        return nullptr;
    LiveInstances().insert(proc);
    return proc;
}

// Releases one instance of the procedure; a procedure with no live instance is left alone.
void FreeProcInstance(FARPROC proc) {
    auto& live = LiveInstances();
    auto found = live.find(proc);
    if (found != live.end())
        live.erase(found);
}

int KernelLiveProcInstances() {
    return int(LiveInstances().size());
}

void kernel::ResetProcInstances() {
    LiveInstances().clear();
}
