// ENUMFILES: the directory walk. Each entry of a directory, and on request of the whole tree
// below it, that passes the name pattern and the attribute mask is handed to the caller's
// callback, with the entry's own directory current.
#include <cstring>

#include "kernel.h"
#include "library_state.h"
#include "msdos.h"
#include "oem_names.h"
#include "paths/path_rules.h"
#include "qorvutls.h"

namespace {

// What stays the same at every level of one walk.
struct Walk {
    char pattern[13];
    WORD walkAttributes; // what DOS is asked for: the caller's, plus directories when recursing
    WORD attributes;     // what the caller asked to have reported
    bool recurse;
    bool before;
    EnumCallback callback;
    intptr_t data;
};

bool IsDotEntry(const char* name) {
    return std::strcmp(name, CurrentDirName) == 0 || std::strcmp(name, ParentDirName) == 0;
}

// The entry as the callback sees it: DOS's record with the name in the ANSI set. DOS keeps its
// own record for the next search, so nothing the callback does to this one can derail the walk.
void FillSearchRec(SearchRec* entry, const DosFindRecord* found) {
    std::memcpy(entry, found, offsetof(SearchRec, Name));
    char name[80];
    ToAnsi(name, found->name);
    size_t length = strnlen(name, sizeof entry->Name - 1);
    std::memcpy(entry->Name, name, length);
    entry->Name[length] = '\0';
}

// The walk acts only in the directory it entered. The disk refuses relative names in a current
// directory that has gone (removed, renamed, or replaced by another of its name), and the walk
// checks the identity where it moves: entries listed from a directory that has gone are never
// handed on, and the walk never goes on in another directory.
int16_t StillIn(const DosFileIdentity* here) {
    DosFileIdentity now;
    DosStatus = DosGetFileIdentity(CurrentDirName, &now);
    if (DosStatus != 0) {
        return DosStatus;
    }
    if (now.device != here->device || now.inode != here->inode) {
        return DosStatus = DOSERR_PATH_NOT_FOUND;
    }
    return 0;
}

// Calls the callback when the entry qualifies: 0 to go on, -1 when the callback asked to stop,
// or the DOS error when the current directory has gone since the entry was listed.
int16_t Report(const Walk* walk, const DosFindRecord* found) {
    SearchRec entry;
    FillSearchRec(&entry, found);
    bool qualifies =
        ((found->attr & DOS_ATTR_DIRECTORY) == 0 || (walk->attributes & DOS_ATTR_DIRECTORY) != 0) &&
        MATCHWILDNAME(entry.Name, walk->pattern);
    if (!qualifies) {
        return 0;
    }
    char directory[64];
    if (int16_t gone = DosGetCurrentDirectory(0, directory)) {
        return DosStatus = gone;
    }
    return walk->callback(&entry, walk->data) != 0 ? 0 : -1;
}

// The walk of the current directory. Its status is its own: the callback may call exports that
// set DosStatus, and a status left behind by them must not end the walk or cut it short. The
// walk still leaves the result of each of its own DOS services in DosStatus.
int16_t WalkDirectory(const Walk* walk, int16_t status) {
    DosFindRecord found;
    DosFileIdentity here;
    // 1.
    int16_t result = 0;
    // 2. The directory is known by its identity, so that the walk can tell that it is still in it.
    if (status == 0) {
        status = DosStatus = DosGetFileIdentity(CurrentDirName, &here);
    }
    if (status == 0) {
        DosSetTransferArea(&found);
        status = DosStatus = DosFindFirst(SearchAllPattern, walk->walkAttributes);
        if (status == DOSERR_NO_MORE_FILES) {
            status = DOSERR_FILE_NOT_FOUND;
        }
    }
    // 3.
    while (status == 0) {
        // 3.1 and 3.2.
        if (walk->before && (result = Report(walk, &found)) != 0) {
            return result;
        }
        // 3.3. The name goes back to DOS in the OEM form in which DOS gave it. The walk comes
        // back up only into the directory it left.
        if (walk->recurse && (found.attr & DOS_ATTR_DIRECTORY) != 0 && !IsDotEntry(found.name)) {
            if ((status = StillIn(&here)) != 0) {
                break;
            }
            if ((DosStatus = DosChangeDirectory(found.name)) == 0) {
                int16_t inner = WalkDirectory(walk, 0);
                int16_t back = DosStatus = DosChangeDirectory(ParentDirName);
                status = inner != 0 ? inner : back != 0 ? back : StillIn(&here);
            } else {
                status = DOSERR_PATH_NOT_FOUND;
            }
        }
        // 3.4.
        if (!walk->before && status == 0 && (result = Report(walk, &found)) != 0) {
            return result;
        }
        // 3.5.
        if (status == 0) {
            DosSetTransferArea(&found);
            status = DosStatus = DosFindNext();
        }
    }
    // 4.
    result = status == DOSERR_NO_MORE_FILES ? int16_t(0) : status;
    return result;
}

} // namespace

// Walks from a directory, a file name or a pattern. Returns 0 when the walk ran to its end or
// could not start, -1 when the callback stopped it, else the DOS error that ended it (3 for a
// subdirectory that could not be entered, or a directory that went while it was walked, the
// start directory among them once it was found). A relative start in a current directory that
// has gone walks nothing. The default drive with its directory, and the start drive's own
// directory, are as they were when it returns; one that went meanwhile is left gone, never
// replaced by what stands under its name now.
//
// Without recursion, a path that names an existing directory reports that directory's
// contents, as the recursive walk does.
int16_t ENUMFILES(const char* path, uint16_t attrs, uint8_t recurse, uint8_t before,
                  EnumCallback callback, intptr_t data) {
    Walk walk;
    walk.attributes = attrs;
    walk.recurse = recurse != 0;
    walk.before = before != 0;
    walk.callback = callback;
    walk.data = data;
    DosSavedDirectory defaultDirectory;
    DosSavedDirectory startDriveDirectory;
    char expanded[80];
    char startDirectory[80];
    char oemStart[80];
    int16_t result = 0;

    // 1.
    DosRememberDirectory(0, &defaultDirectory);
    // 2. A relative path in a current directory that has gone names nothing to walk.
    if (ExpandPath(expanded, path) == nullptr) {
        return 0;
    }
    NAMEONLY(walk.pattern, expanded);
    int16_t found;
    if (walk.recurse) {
        // 3.
        walk.walkAttributes = WORD(attrs | DOS_ATTR_DIRECTORY);
        found = EXISTS(expanded, &DosStatus);
        if (found == 1) {
            std::strcpy(walk.pattern, SearchAllPattern);
            std::strcpy(startDirectory, expanded);
        } else {
            DIRONLY(startDirectory, expanded);
        }
        DosStatus = 0;
    } else {
        // 4.
        walk.walkAttributes = attrs;
        found = EXISTS(expanded, &DosStatus);
        if (found == 0 || ISWILD(expanded)) {
            DIRONLY(startDirectory, expanded);
            DosStatus = 0;
        } else {
            std::strcpy(startDirectory, expanded);
            if (found == 1) {
                std::strcpy(walk.pattern, SearchAllPattern);
            }
        }
    }
    // 5.
    bool started = false;
    if (DosStatus == 0) {
        STRIPDIR(startDirectory);
        ToOem(oemStart, startDirectory);
        BYTE startDrive = BYTE(oemStart[0] - 'A');
        DosRememberDirectory(BYTE(startDrive + 1), &startDriveDirectory);
        DosSetDefaultDrive(startDrive);
        DosStatus = DosChangeDirectory(oemStart);
        started = DosStatus == 0;
        // What was there a moment ago and cannot be entered now has gone under the walk.
        if (!started && found >= 0) {
            result = DosStatus;
        }
    }
    // 6.
    if (started) {
        result = WalkDirectory(&walk, DosStatus);
        SetErrorMode(SEM_FAILCRITICALERRORS);
        DosReturnToDirectory(&startDriveDirectory);
        SetErrorMode(0);
    }
    // 7.
    DosReturnToDirectory(&defaultDirectory);
    // 8.
    return result;
}
