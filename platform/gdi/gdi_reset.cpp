// GdiResetState: no brushes, no device contexts.
#include "gdi/device_context.h"
#include "gdi/gdi_objects.h"
#include "platformhooks.h"

void GdiResetState() {
    gdi::ResetBrushes();
    gdi::ResetContexts();
}
