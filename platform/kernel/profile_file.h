// A profile file on the host disk, shared with other running programs.
//
// Reading never serves a stale copy: the parsed file is kept only together with the identity of
// the file it came from (device, inode, size, modification and change times) and is read again
// whenever the file on disk is another one; a file changed in the last two seconds is read at
// every call, since file times are too coarse to tell two quick changes apart. Writing takes an
// exclusive lock on a lock file beside it (".<name>.lock", a hidden file), reads the file afresh,
// changes it and replaces it whole: a temporary file in the same directory, written, flushed to the
// disk, renamed over the old one. A reader therefore sees the old file or the new one, never a
// mixture, and two writers never lose each other's changes; the last writer wins.
//
// The file and its lock are opened only when they are regular files (see own_files.h). A profile
// that is something else, or larger than the bound, is read as empty and never written, so that
// it stays as it is; the user is told once, at the end of the run (see user_notices.h).
#pragma once

#include "kernel/ini_document.h"

#include <functional>
#include <memory>
#include <string>

namespace kernel {

// The most that is read of a profile file.
constexpr size_t MaxProfileFileSize = size_t(16) << 20;

// The file as it is on disk now; an empty document when it does not exist or cannot be read.
std::shared_ptr<const IniDocument> ReadProfileFile(const std::string& hostPath);

// The document of a file that is not there.
std::shared_ptr<const IniDocument> EmptyProfile();

// Runs `edit` on the current content under the lock and writes the result when `edit` says that
// it changed something. False when the file cannot be written (its directory is missing or not
// writable, the file is read-only or not a regular file or over the bound, the disk is full); the
// file then stays as it was.
// A link is followed: the file it leads to is replaced, the link stays.
bool UpdateProfileFile(const std::string& hostPath, const std::function<bool(IniDocument&)>& edit);

// Forgets the kept copy.
void ForgetProfileFiles();

} // namespace kernel
