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
#include "walk/saved_directory.h"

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

// Calls the callback when the entry qualifies; false when the callback asked to stop.
bool Report(const Walk* walk, const DosFindRecord* found) {
    SearchRec entry;
    FillSearchRec(&entry, found);
    bool qualifies =
        ((found->attr & DOS_ATTR_DIRECTORY) == 0 || (walk->attributes & DOS_ATTR_DIRECTORY) != 0) &&
        MATCHWILDNAME(entry.Name, walk->pattern);
    if (!qualifies) {
        return true;
    }
    return walk->callback(&entry, walk->data) != 0;
}

// The walk of the current directory. Its status is its own: the callback may call exports that
// set DosStatus, and a status left behind by them must not end the walk or cut it short. The
// walk still leaves the result of each of its own DOS services in DosStatus.
int16_t WalkDirectory(const Walk* walk, int16_t status) {
    DosFindRecord found;
    // 1.
    int16_t result = 0;
    // 2.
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
        if (walk->before && !Report(walk, &found)) {
            return -1;
        }
        // 3.3. The name goes back to DOS in the OEM form in which DOS gave it.
        if (walk->recurse && (found.attr & DOS_ATTR_DIRECTORY) != 0 && !IsDotEntry(found.name)) {
            if ((DosStatus = DosChangeDirectory(found.name)) == 0) {
                int16_t inner = WalkDirectory(walk, 0);
                DosStatus = DosChangeDirectory(ParentDirName);
                status = inner;
            } else {
                status = DOSERR_PATH_NOT_FOUND;
            }
        }
        // 3.4.
        if (!walk->before && status == 0 && !Report(walk, &found)) {
            return -1;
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
// subdirectory that could not be entered). The default drive with its directory, and the start
// drive's own directory, are as they were when it returns.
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
    char defaultDirectory[80];
    char expanded[80];
    char startDirectory[80];
    char startDriveDirectory[80];
    char oemStart[80];
    int16_t result = 0;

    // 1.
    RememberDirectory(0, defaultDirectory);
    // 2.
    ExpandPath(expanded, path);
    NAMEONLY(walk.pattern, expanded);
    if (walk.recurse) {
        // 3.
        walk.walkAttributes = WORD(attrs | DOS_ATTR_DIRECTORY);
        if (EXISTS(expanded, &DosStatus) == 1) {
            std::strcpy(walk.pattern, SearchAllPattern);
            std::strcpy(startDirectory, expanded);
        } else {
            DIRONLY(startDirectory, expanded);
        }
        DosStatus = 0;
    } else {
        // 4.
        walk.walkAttributes = attrs;
        int16_t found = EXISTS(expanded, &DosStatus);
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
        RememberDirectory(BYTE(startDrive + 1), startDriveDirectory);
        DosSetDefaultDrive(startDrive);
        DosStatus = DosChangeDirectory(oemStart);
        started = DosStatus == 0;
    }
    // 6.
    if (started) {
        result = WalkDirectory(&walk, DosStatus);
        SetErrorMode(SEM_FAILCRITICALERRORS);
        if (startDriveDirectory[0] != '\0') {
            DosChangeDirectory(startDriveDirectory);
        }
        SetErrorMode(0);
    }
    // 7.
    RestoreDefaultDirectory(defaultDirectory);
    // 8.
    return result;
}
