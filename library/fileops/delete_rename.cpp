// DELETEFILE and RENAMEFILE: one DOS service each, with the name cut to a path's 79 characters
// and crossed into the OEM set. They report through their results and leave DosStatus alone.
#include "msdos.h"
#include "oem_names.h"
#include "qorvutls.h"

// 0, or the DOS error: 2 or 3 when the file or its directory is missing, 5 for a read-only file.
int16_t DELETEFILE(const char* path) {
    char oemPath[80];
    return DosDeleteFile(ToOem(oemPath, path));
}

// 0, or the DOS error: 17 across drives, 5 when the new name exists, 2 or 3 when the old name or
// a directory is missing. The new name may lie in another directory of the same drive.
int16_t RENAMEFILE(const char* oldPath, const char* newPath) {
    char oemOld[80];
    char oemNew[80];
    return DosRenameFile(ToOem(oemOld, oldPath), ToOem(oemNew, newPath));
}
