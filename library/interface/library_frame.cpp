// WEP: the library's exit routine, called by the system when the last program using the
// library ends.
#include "library_state.h"
#include "qorvutls.h"

// Records the exit code and returns 1. The library registers no exit routines of its own, so
// there are none to run.
int16_t WEP(int16_t exitCode) {
    LibraryExitCode = exitCode;
    return 1;
}
