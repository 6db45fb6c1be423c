// The table of open files behind DOS file handles.
#pragma once

#include "dos/dos_names.h"
#include "dos/drive_kind.h"
#include "wintypes.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace dos {

// Handles 0 to 4 belong to the standard devices; files get the numbers from 5 on.
constexpr int FirstFileHandle = 5;
constexpr int MaxOpenFiles = 32;

struct CopyTarget; // copy_targets.h
class DriveKind;   // drive_kind.h
struct KindFile;

struct OpenFile {
    bool used = false;
    int fd = -1; // -1 for the handle of a volume label just made
    bool canRead = false;
    bool canWrite = false;
    bool written = false;
    bool timeSet = false;
    bool writtenSinceTime = false; // the host's time has moved on from the one set
    timespec time{};
    std::string hostPath;
    std::string hostParent;
    // The host file's facts as its opening found them (no regular file's for a handle made
    // otherwise); its bits and time hold while nothing is written through the handle (others
    // may still change them, as between any two looks).
    struct stat opened {};
    Fcb dosName{}; // the DOS name it was opened under; all zero for one made
    // A copy that no name points at yet: it goes with the handle unless it is kept.
    std::shared_ptr<CopyTarget> copy;
    // The kind whose file this is, which serves its handle, and what that kind keeps for it.
    DriveKind* kind = nullptr;
    std::shared_ptr<KindFile> kindFile;
};

// The open file behind a handle, or null.
OpenFile* FileOf(WORD handle);
// A free place in the table, or -1.
int FreeSlot();
// Puts a file into a free place and gives its handle.
WORD Register(int slot, OpenFile file);
// Everything a close does but the injected fault: the file's time and archive bit settled, the
// host file closed, the handle freed. 0 or the DOS error of the host's close.
int16_t CloseOpenFile(OpenFile* file);
// Gives the host file the date and time set through its handle, when writes moved it on.
void SettleFileTime(OpenFile* file);

// What a write does to its file before it moves any bytes: the entry is marked changed, and a
// date and time set through the handle give way to the host's at the close.
void NoteFileWritten(OpenFile* file);

void ResetFileHandles();
size_t OpenFileCount();

// The process is ending: from now on every read and write of a file fails (29, 30), so that a
// copy under way stops at once by its own failure path, which removes what it wrote. Open,
// create, close and delete go on, for that path to do its work. Until the next reset.
void StopFileTransfers();
bool FileTransfersStopped();

} // namespace dos
