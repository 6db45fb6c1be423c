// MOVEFILE: rename where DOS can, else copy and delete.
#include "msdos.h"
#include "qorvutls.h"

// The result of the rename, or of the copy when one was made. The source is deleted only after
// a copy that returned 0, so a failed move never loses it; when that delete fails the move still
// returns 0 and both files stay.
int16_t MOVEFILE(const char* source, const char* destination) {
    // 1.
    int16_t result = RENAMEFILE(source, destination);
    // 2. DOS answers 5 also when the destination exists; the copy then replaces it.
    if (result == DOSERR_NOT_SAME_DEVICE || result == DOSERR_ACCESS_DENIED) {
        result = COPYFILE(source, destination);
        if (result == 0) {
            DELETEFILE(source);
        }
    }
    // 3.
    return result;
}
