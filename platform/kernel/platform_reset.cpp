// PlatformReset: every layer forgets its state; each sets itself up again on its next use.
#include "platformhooks.h"

void PlatformReset() {
    UserResetState();
    GdiResetState();
    KernelResetState();
    DosResetState();
}
