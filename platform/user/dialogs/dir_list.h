// The directory listing behind DlgDirList, DlgDirListComboBox and the list controls' LB_DIR and
// CB_DIR: one function that reads a directory through the disk services and writes each entry
// in the form the classic listing shows.
//
// Forms, all in lower case in the program's ANSI set: a file as its name ("readme.txt"), a
// directory in brackets ("[games]"), the parent as "[..]", a drive as "[-c-]". Files and
// directories come in the order the disk gives them (name order), drives after them from a to z.
#pragma once

#include "user.h"

#include <functional>

namespace user {

// Lists what `spec` selects: a mask, possibly with a drive and directory before it, relative to
// the current drive and directory ("*.*" when empty or null). `flags` are the DDL_ bits:
//   - without DDL_EXCLUSIVE, files whose only attributes are read-only and archive are always
//     listed, hidden and system files only when DDL_HIDDEN / DDL_SYSTEM are given;
//   - with DDL_EXCLUSIVE, a file is listed only when it also carries one of the attributes
//     given (DDL_READONLY, DDL_HIDDEN, DDL_SYSTEM, DDL_ARCHIVE);
//   - DDL_DIRECTORY adds the directories that match the mask (hidden or system ones only with
//     those bits too) and the parent "[..]"; DDL_DRIVES adds every drive.
// The current directory is left as it was. Returns 0, or the DOS error of a directory that cannot
// be read (3 for a path that does not exist, 15 for a drive that does not exist); drives are
// still listed then.
int16_t ListDirectory(LPCSTR spec, UINT flags, const std::function<void(const char* entry)>& add);

} // namespace user
