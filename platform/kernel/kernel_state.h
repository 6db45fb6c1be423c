// The kernel's areas, each forgetting its own state for KernelResetState.
#pragma once

namespace kernel {

void ResetProcInstances();
void ResetModules();
void ResetDosMemory();
void ResetProfiles();
void ResetSystemFacts();

} // namespace kernel
