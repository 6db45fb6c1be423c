// DosResetState: every part of the disk layer starts afresh, each setting itself up again on its
// next use.
#include "dos/dir_view.h"
#include "dos/dos_search.h"
#include "dos/dos_state.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "platformhooks.h"

// Searches, open files (and the copies' work files they swept), faults, the cached views with
// their watches and kept names, and last the drives and current directories.
void DosResetState() {
    dos::ResetSearches();
    dos::ResetFileHandles();
    dos::ClearFaults();
    dos::ClearDirViews();
    dos::ForgetState();
}
