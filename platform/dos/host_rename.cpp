// Renames that never replace: the host's own no-replace rename where the filesystem has it.
#include "dos/host_rename.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dos {

int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A second name for a file never replaces either, and takes the place of the first in
    // one step that another program cannot come between.
    if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
        unlinkat(fromDir, from.c_str(), 0);
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // A directory, on a filesystem that has neither: a look just before.
    struct stat st;
    if (fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

} // namespace dos
