// COPYFILE: one file copied block by block, with its date and time, yielding after every block.
// The disk layer moves a block of up to 1 MiB inside the host where it can; the buffer in low
// memory carries the blocks where it cannot.
//
// The copy is written into a new file that no name points at yet, made beside the destination
// by the disk layer; it takes the destination's name (over an old file, in one step) only when
// the whole copy and its checks have succeeded, and goes otherwise. So a copy that fails, or is
// stopped at any moment, leaves the old destination as it was and never a partial file under a
// real name. A source that is a link leading to no file is copied as the same link.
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
constexpr BYTE FROM_END = 2;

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

// How the copy loop ended.
enum class Transfer { Whole, Failed, DiskFull };

// 5. Moves the source block by block until a block is empty; failed when a read or a write
// failed, a full disk when fewer bytes reached the copy than were read. The disk layer moves
// each block inside the host where it can, else through the buffer; a block is one read and its
// write, and the yield follows it.
Transfer CopyBlocks(HFILE sourceFile, HFILE copyFile, char* buffer, UINT bufferSize) {
    for (;;) {
        DWORD read = 0;
        DWORD written = 0;
        int16_t error =
            DosCopyBlock(WORD(sourceFile), WORD(copyFile), buffer, WORD(bufferSize), &read, &written);
        FULLYIELD();
        if (error != 0) {
            return Transfer::Failed;
        }
        if (read == 0) {
            return Transfer::Whole;
        }
        if (written < read) {
            return Transfer::DiskFull;
        }
    }
}

// Steps 4 to 10 on the new file that receives the copy. An old file at the destination is
// replaced only by a copy that passed every check. Where the new file cannot be made or filled
// beside an old one, the old one stays and the host's own reason is the result (a full disk,
// a directory that may not be written), since replacing it in place would have worked.
int16_t CopyIntoNewFile(HFILE sourceFile, const char* destination,
                        bool replacing, char* buffer, UINT bufferSize) {
    // 4.
    char oemPath[80];
    WORD handle = 0;
    int16_t created = DosCreateCopyFile(ToOem(oemPath, destination), WORD(sourceFile), &handle);
    if (created != 0) {
        return replacing ? created : COPY_ACCESS_DENIED;
    }
    HFILE copyFile = HFILE(handle);
    int16_t result = 0;
    // 5.
    Transfer transfer = CopyBlocks(sourceFile, copyFile, buffer, bufferSize);
    // 6.
    if (transfer != Transfer::Whole) {
        result =
            replacing && transfer == Transfer::DiskFull ? DOSERR_DISK_FULL : COPY_ACCESS_DENIED;
    } else {
        WORD time = 0;
        WORD date = 0;
        DosGetFileDateTime(WORD(sourceFile), &time, &date);
        DosSetFileDateTime(handle, time, date);
        // 9. The copy's size against the source's, while the copy has no name yet. Both come
        // from the open files: the source's is that of the file read, grown or not since, and
        // no second look by name is needed. The transfer area and the status are left as
        // measuring the source by name leaves them.
        uint64_t copied = 0;
        uint64_t original = 0;
        DosSetTransferArea(&LibraryFindRecord);
        DosStatus = 0;
        if (DosSeekFile(handle, 0, FROM_END, &copied) != 0) {
            result = COPY_ACCESS_DENIED;
        } else if (DosSeekFile(WORD(sourceFile), 0, FROM_END, &original) != 0 ||
                   copied != original) {
            // 10.
            result = SIZE_MISMATCH;
        }
    }
    // 7 and 8. The copy takes the destination's name only when nothing failed; otherwise it
    // goes, and so does one whose close fails.
    if (DosCloseCopyFile(handle, result == 0) != 0) {
        result = COPY_ACCESS_DENIED;
    }
    return result;
}

} // namespace

// 0, or: 6000 when both paths name one file, 8 when there is no transfer buffer, 65 when a file
// could not be opened, created, read, written or closed (or a read-only destination), 30 when
// the copy's size differs from the source's; when an old file is being replaced, the host's
// reason a new one could not be made or filled beside it (39 a full disk, 5 a directory that
// may not be written, ...). Where several steps fail, the last one decides. The copy is a normal
// file whatever the source's attributes.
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
            // A link to a directory, or one that leads nowhere, cannot be opened: it is copied
            // as the same link.
            char oemSource[80];
            char oemDestination[80];
            DosStatus = DosCopyLink(ToOem(oemSource, source), ToOem(oemDestination, destination));
            result = DosStatus == 0 ? 0 : COPY_ACCESS_DENIED;
        } else {
            Destination found = ExamineDestination(destination);
            result = found == Destination::Refused
                         ? COPY_ACCESS_DENIED
                         : CopyIntoNewFile(sourceFile, destination,
                                           found == Destination::File, buffer, bufferSize);
            // 11.
            if (_lclose(sourceFile) == HFILE_ERROR) {
                result = COPY_ACCESS_DENIED;
            }
        }
        GlobalUnlock(memory);
    }
    // 12.
    GlobalDosFree(LOWORD(block));
    return result;
}
