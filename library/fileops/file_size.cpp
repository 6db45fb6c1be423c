// GETFILESIZE: a file's size, found through the DOS find service.
#include "library_state.h"
#include "msdos.h"
#include "oem_names.h"
#include "qorvutls.h"

namespace {
// Every attribute, the volume label and directories included.
constexpr WORD SIZE_SEARCH_MASK = 0x3F;
} // namespace

// The whole size of the first entry matching the path, with the error 0; or 0 with the DOS
// error, 2 in place of "no more files". A directory has the size 0.
int64_t GETFILESIZE(const char* path, int16_t* error) {
    char oemPath[80];
    DosSetTransferArea(&LibraryFindRecord);
    DosStatus = DosFindFirst(ToOem(oemPath, path), SIZE_SEARCH_MASK);
    if (DosStatus != 0) {
        *error = DosStatus == DOSERR_NO_MORE_FILES ? DOSERR_FILE_NOT_FOUND : DosStatus;
        return 0;
    }
    *error = 0;
    return int64_t(DosFoundSize(&LibraryFindRecord));
}
