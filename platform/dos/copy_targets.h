// The file that receives a copy: made beside its destination where no name points at it (an
// unnamed file, or a hidden work name where the host has none), with its final permissions from
// the start, and given the destination's name only when it is whole. A copy that is not kept
// leaves nothing behind; one that a kill cut short leaves at most a work file, which the next
// copy into that directory removes.
#pragma once

#include "dos/new_entry_names.h"
#include "wintypes.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace dos {

struct OpenFile;

// A held directory's descriptor, duplicated once for the copies made in it while it is held
// rather than for each, with its filesystem's answer to whether a close may report writes the
// host kept back (the same for every file in it).
struct CopyDirectory {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool closeMayReport = true;

    CopyDirectory() = default;
    CopyDirectory(const CopyDirectory&) = delete;
    CopyDirectory& operator=(const CopyDirectory&) = delete;
    ~CopyDirectory();
};

struct CopyTarget {
    enum class Way {
        New,       // nothing stands at the destination: named without replacing anything
        Replace,   // takes the old file's place in one rename, with its owner and bits
        Overwrite, // the old file has other names: its own contents are rewritten
    };
    Way way = Way::New;
    int dirFd = -1;       // the directory the copy is made in, open
    std::string dirPath;  // its host path
    std::string name;     // the destination's host name in it
    std::string viewDir;  // the directory whose listing shows the destination (a link's own)
    std::string viewName; // the destination's name there
    // A new file: where it goes, and what it copies, for the host name it takes when named.
    NewEntry entry;
    std::optional<EntrySource> source;
    // The source's own time, which a copy given the source's date and time keeps exactly.
    std::optional<timespec> sourceTime;
    std::string workName; // the copy's hidden name while it has one
    mode_t setIdBits = 0; // the old file's set-id bits, given back when the writing is done
    bool named = false;   // it has the destination's name: nothing to remove
    // Its filesystem may report at a close the writes it kept back (a network's).
    bool closeMayReport = true;
    // dirFd's owner, when it is a held directory's
    std::shared_ptr<const CopyDirectory> directory;

    CopyTarget() = default;
    CopyTarget(const CopyTarget&) = delete;
    CopyTarget& operator=(const CopyTarget&) = delete;
    ~CopyTarget(); // removes the work name unless the copy was named; closes the directory
};

// A held directory goes: later copies into it duplicate it again, those under way keep theirs.
void ForgetCopyDirectory(dev_t device, ino_t inode);

// A fresh work name; the process id in it tells whose it is.
std::string NewWorkName();
// Removes the work files that copies killed before they ended left in a directory: regular ones
// whose writer no longer holds them, links whose process is gone.
void SweepWorkFiles(int dirFd);
// The same, once per directory in a run: what the copies do before they make their own. The
// directory is known by its device and inode, read from it unless the caller knows them.
void SweepWorkFilesOnce(int dirFd);
void SweepWorkFilesOnce(int dirFd, dev_t device, ino_t inode);
// A directory we have just made holds nothing a killed copy left: it counts as swept.
void NoteSweptDirectory(dev_t device, ino_t inode);
void ForgetSweptDirectories();

// Gives a whole copy the destination's name (or its contents, for Overwrite). errno or 0.
int KeepCopy(OpenFile* file);
// The time a copy given this packed date and time takes: exactly its source's when the stamp is
// the source's own, else the stamp's.
timespec CopyTimeFor(const CopyTarget& target, WORD time, WORD date);

} // namespace dos
