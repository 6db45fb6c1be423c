// KernelResetState: every area of the kernel starts afresh.
#include "kernel/kernel_state.h"
#include "kernel/user_notices.h"
#include "platformhooks.h"

void KernelResetState() {
    kernel::ResetProcInstances();
    kernel::ResetModules();
    kernel::ResetDosMemory();
    kernel::ResetProfiles();
    kernel::ResetSystemFacts();
    kernel::ResetNotesForUser();
}
