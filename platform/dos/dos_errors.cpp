// The one table from host errno values to DOS error numbers.
#include "dos/dos_errors.h"

#include "msdos.h"

#include <cerrno>

namespace dos {

int16_t ErrorFromErrno(int error, bool missingIsPath) {
    switch (error) {
    case 0:
        return 0;
    case ENOENT:
        return missingIsPath ? DOSERR_PATH_NOT_FOUND : DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOSERR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return DOSERR_INVALID_HANDLE;
    case ENOMEM:
        return DOSERR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return DOSERR_WRITE_PROTECTED;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
        return DOSERR_NOT_READY;
    case EXDEV:
        return DOSERR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY:
        return DOSERR_SHARING_VIOLATION;
    case EEXIST:
        return DOSERR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DOSERR_DISK_FULL;
    case EIO:
        return DOSERR_READ_FAULT;
    case EINVAL:
        return DOSERR_INVALID_ACCESS;
    default: // EACCES, EPERM, EISDIR, ENOTEMPTY, ENOTSUP and the rest: the request is refused
        return DOSERR_ACCESS_DENIED;
    }
}

} // namespace dos
