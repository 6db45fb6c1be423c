// What the host's filesystem kinds mean to us, by the type statfs reports: which ones other
// machines change behind our back, which live in memory, which never fail a close.
#pragma once

#include <sys/vfs.h>

namespace dos {

// Served over a network or from user space: others change it unseen, and its writes may only
// be sent (and fail) at a close.
bool IsRemoteFilesystem(const struct statfs& fs);
// Kept in memory alone.
bool IsRamFilesystem(const struct statfs& fs);
// A local disk filesystem that writes back on its own and never fails a close for it.
bool CloseNeverReports(const struct statfs& fs);

// The same asked of an open descriptor; a filesystem that cannot be asked is taken for remote.
bool IsRemoteFilesystemOf(int fd);
bool CloseMayReport(int fd);

} // namespace dos
