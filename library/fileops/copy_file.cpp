// COPYFILE: one file copied block by block through a buffer in low memory, with its date and
// time, yielding after every read and every write.
//
// An existing destination is never truncated: the copy goes into a new file beside it, which
// takes the destination's place only when the whole copy has succeeded. A copy that fails
// halfway therefore leaves the old file as it was.
#include <cstring>

#include "kernel.h"
#include "library_state.h"
#include "msdos.h"
#include "oem_names.h"
#include "qorvutls.h"

namespace {

constexpr DWORD FIRST_BUFFER_SIZE = 32000;
constexpr DWORD SECOND_BUFFER_SIZE = 16000;
constexpr int16_t SAME_FILE = 6000;
constexpr int16_t NO_BUFFER = DOSERR_NOT_ENOUGH_MEMORY;
constexpr int16_t COPY_ACCESS_DENIED = 65; // a file could not be opened, created, read, written
                                           // or closed
constexpr int16_t SIZE_MISMATCH = DOSERR_WRITE_FAULT;
constexpr UINT TRANSFER_ERROR = 0xFFFF; // what _lread and _lwrite give on failure
constexpr int PATH_MOST = 79;
constexpr int WORK_NAME_MOST = 8;
constexpr int WORK_NAME_TRIES = 1296;

// What stands at the destination before the copy.
enum class Destination { Missing, File, Refused };

Destination ExamineDestination(const char* destination) {
    char oemPath[80];
    WORD attributes = 0;
    DosStatus = DosGetAttributes(ToOem(oemPath, destination), &attributes);
    if (DosStatus != 0) {
        return Destination::Missing;
    }
    // A read-only file is refused before anything is written, as creating over it would be;
    // a directory or a label cannot be replaced by a file.
    if ((attributes & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME)) != 0) {
        return Destination::Refused;
    }
    return Destination::File;
}

// Numbers the work files, so that a second copy does not retry the names of the first.
unsigned WorkFileSerial = 0;

// Creates a file that did not exist yet in the destination's directory, its name into `work`.
// The name is no longer than the destination's own, so its path fits wherever the
// destination's does. Returns the handle, or HFILE_ERROR.
HFILE CreateWorkFile(const char* destination, char* work) {
    int nameStart = 0;
    int length = 0;
    while (destination[length] != '\0' && length <= PATH_MOST) {
        if (destination[length] == '\\' || destination[length] == ':') {
            nameStart = length + 1;
        }
        length++;
    }
    int nameLength = length - nameStart;
    if (nameLength > WORK_NAME_MOST) {
        nameLength = WORK_NAME_MOST;
    }
    if (nameLength < 1 || nameStart + nameLength > PATH_MOST) {
        return HFILE_ERROR;
    }
    std::memcpy(work, destination, size_t(nameStart));
    for (int attempt = 0; attempt < WORK_NAME_TRIES; attempt++) {
        // "~" and base-36 digits, or a single digit where the name has room for one only.
        unsigned serial = WorkFileSerial++;
        char* name = work + nameStart;
        int digits = nameLength;
        if (nameLength > 1) {
            *name++ = '~';
            digits--;
        }
        for (int i = digits - 1; i >= 0; i--) {
            name[i] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[serial % 36];
            serial /= 36;
        }
        name[digits] = '\0';
        char oemWork[80];
        WORD handle = 0;
        int16_t error = DosCreateNewFile(ToOem(oemWork, work), 0, &handle);
        if (error == 0) {
            return HFILE(handle);
        }
        if (error != DOSERR_FILE_EXISTS) {
            return HFILE_ERROR;
        }
    }
    return HFILE_ERROR;
}

// 5. Returns true when the loop failed: a read or a write returned -1, or a write wrote less
// than was read (a full disk).
bool CopyBlocks(HFILE sourceFile, HFILE destinationFile, char* buffer, UINT bufferSize) {
    for (;;) {
        UINT read = _lread(sourceFile, buffer, bufferSize);
        FULLYIELD();
        if (read == TRANSFER_ERROR) {
            return true;
        }
        if (read == 0) {
            return false;
        }
        UINT written = _lwrite(destinationFile, buffer, read);
        FULLYIELD();
        if (written == TRANSFER_ERROR || written < read) {
            return true;
        }
    }
}

// Steps 4 to 10 on the file that receives the copy: the destination itself when nothing stands
// there, else the new work file, whose name goes into `work`. `targetLeft` tells whether that
// file still exists afterwards.
int16_t CopyIntoTarget(HFILE sourceFile, const char* source, const char* destination,
                       Destination found, char* work, bool* targetLeft, char* buffer,
                       UINT bufferSize) {
    *targetLeft = false;
    // 4.
    const char* target = destination;
    HFILE destinationFile = HFILE_ERROR;
    if (found == Destination::Missing) {
        destinationFile = _lcreat(destination, 0);
    } else {
        target = work;
        destinationFile = CreateWorkFile(destination, work);
    }
    if (destinationFile == HFILE_ERROR) {
        return COPY_ACCESS_DENIED;
    }
    *targetLeft = true;
    int16_t result = 0;
    // 5.
    bool failed = CopyBlocks(sourceFile, destinationFile, buffer, bufferSize);
    // 6.
    if (failed) {
        result = COPY_ACCESS_DENIED;
    } else {
        WORD time = 0;
        WORD date = 0;
        DosGetFileDateTime(WORD(sourceFile), &time, &date);
        DosSetFileDateTime(WORD(destinationFile), time, date);
    }
    // 7.
    if (_lclose(destinationFile) == HFILE_ERROR) {
        result = COPY_ACCESS_DENIED;
    }
    // 8.
    if (failed) {
        DELETEFILE(target);
        *targetLeft = false;
        return result;
    }
    // 9.
    int64_t copied = GETFILESIZE(target, &DosStatus);
    int64_t original = GETFILESIZE(source, &DosStatus);
    // 10.
    if (copied != original) {
        result = SIZE_MISMATCH;
        DELETEFILE(target);
        *targetLeft = false;
    }
    return result;
}

} // namespace

// 0, or: 6000 when both paths name one file, 8 when there is no transfer buffer, 65 when a file
// could not be opened, created, read, written or closed (or a read-only destination), 30 when
// the copy's size differs from the source's. Where several steps fail, the last one decides.
// The copy is a normal file whatever the source's attributes.
int16_t COPYFILE(const char* source, const char* destination) {
    // 1.
    if (ISSAMEFILE(source, destination)) {
        return SAME_FILE;
    }
    // 2.
    UINT bufferSize = FIRST_BUFFER_SIZE;
    DWORD block = GlobalDosAlloc(FIRST_BUFFER_SIZE);
    if (LOWORD(block) == 0) {
        bufferSize = SECOND_BUFFER_SIZE;
        block = GlobalDosAlloc(SECOND_BUFFER_SIZE);
    }
    if (LOWORD(block) == 0) {
        return NO_BUFFER;
    }
    HGLOBAL memory(LOWORD(block));
    char* buffer = static_cast<char*>(GlobalLock(memory));
    int16_t result = 0;
    if (buffer == nullptr) {
        result = NO_BUFFER;
    } else {
        // 3.
        HFILE sourceFile = _lopen(source, OF_READ);
        if (sourceFile == HFILE_ERROR) {
            result = COPY_ACCESS_DENIED;
        } else {
            Destination found = ExamineDestination(destination);
            char work[80];
            bool workLeft = false; // the work file, when one was made, still exists
            result = found == Destination::Refused
                         ? COPY_ACCESS_DENIED
                         : CopyIntoTarget(sourceFile, source, destination, found, work, &workLeft,
                                          buffer, bufferSize);
            // 11.
            if (_lclose(sourceFile) == HFILE_ERROR) {
                result = COPY_ACCESS_DENIED;
            }
            // The new file takes the old one's place only after a copy that fully succeeded.
            if (found == Destination::File && workLeft) {
                if (result != 0) {
                    DELETEFILE(work);
                } else if (DELETEFILE(destination) != 0) {
                    DELETEFILE(work);
                    result = COPY_ACCESS_DENIED;
                } else if (RENAMEFILE(work, destination) != 0) {
                    // The old file is gone; the whole copy stays under the work file's name.
                    result = COPY_ACCESS_DENIED;
                }
            }
        }
        GlobalUnlock(memory);
    }
    // 12.
    GlobalDosFree(LOWORD(block));
    return result;
}
