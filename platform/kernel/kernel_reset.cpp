// KernelResetState: every area of the kernel starts afresh.
#include "host/user_notices.h"
#include "kernel/kernel_state.h"
#include "platformhooks.h"

void KernelResetState() {
    kernel::ResetProcInstances();
    kernel::ResetModules();
    kernel::ResetDosMemory();
    kernel::ResetProfiles();
    kernel::ResetSystemFacts();
    host::ResetNotesForUser();
}
