// What DOS sees of one host entry: its attribute byte, size and time. Read-only is the absence
// of the owner's write bit; hidden, system and archive live in the extended attribute
// user.DOSATTRIB; without it a file is archive and a dot-name hidden.
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

namespace dos {

enum class EntryKind {
    File,            // a regular file, or a link to one
    Directory,       // a real directory
    LinkToDirectory, // a link to a directory: shown as an empty file, never entered
    DanglingLink,    // a link that leads nowhere: shown as an empty file
};

struct EntryInfo {
    EntryKind kind = EntryKind::File;
    BYTE attr = 0;
    uint64_t size = 0;
    timespec modified{};
    dev_t device = 0;
    ino_t inode = 0;
    bool hasDosAttrib = false; // the extended attribute is present
    bool plainFile = false;    // a regular file with one name, not reached through a link
};

// Reads the facts of the entry at `hostPath` (whose own name is `name`), or recalls them while
// nothing has changed them (see entry_facts_cache.h). False, with errno in *error, when it is
// gone; false with ENOENT as well for devices, pipes and sockets, which DOS
// never sees.
bool ReadEntryInfo(const std::string& hostPath, const std::string& name, EntryInfo* info,
                   int* error);
// The same for an entry of an open directory (`dirPath` names it), without walking the path again.
bool ReadEntryInfoAt(int dirFd, const std::string& dirPath, const std::string& name,
                     EntryInfo* info, int* error);
// The facts of an open directory itself (`dots` "."), or of its parent (".."), which have no
// name of their own to make them hidden.
bool ReadDotEntryInfoAt(int dirFd, const std::string& dirPath, const char* dots, EntryInfo* info,
                        int* error);

// The bits hidden, system and archive from the text (or binary record) of user.DOSATTRIB.
bool ParseDosAttrib(const char* value, size_t length, BYTE* bits);
// The text form of the record, as it is written ("0x22").
std::string DosAttribText(BYTE attributes);
// Writes user.DOSATTRIB for a regular file or directory; errno on failure, 0 on success.
int WriteDosAttrib(const std::string& hostPath, BYTE attributes);

constexpr const char* DosAttribName = "user.DOSATTRIB";

// The packed DOS date (high word) and time (low word) of a host time, in local time; times
// before 1980 give 1980-01-01 00:00.
DWORD PackDosDateTime(const timespec& when);
timespec UnpackDosDateTime(WORD time, WORD date);

} // namespace dos
