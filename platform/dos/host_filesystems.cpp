// The kinds of host filesystem, by statfs's type.
#include "dos/host_filesystems.h"

#include <cstdint>

namespace dos {

bool IsRemoteFilesystem(const struct statfs& fs) {
    switch (uint32_t(fs.f_type)) {
    case 0x6969:     // nfs
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb2
    case 0x517B:     // smb
    case 0x564C:     // ncp
    case 0x5346414F: // afs
    case 0x73757245: // coda
    case 0x01021997: // v9fs
    case 0x65735546: // fuse: sshfs and its kind
    case 0x65735543: // fusectl
    case 0x47504653: // gpfs
    case 0x0BD00BD0: // lustre
    case 0x19830326: // fhgfs
    case 0x00C36400: // ceph
        return true;
    default:
        return false;
    }
}

bool IsRamFilesystem(const struct statfs& fs) {
    return uint32_t(fs.f_type) == 0x01021994 /* tmpfs */ ||
           uint32_t(fs.f_type) == 0x858458F6 /* ramfs */;
}

bool CloseNeverReports(const struct statfs& fs) {
    switch (uint32_t(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x01021994: // tmpfs
        return true;
    default:
        return false;
    }
}

bool IsRemoteFilesystemOf(int fd) {
    struct statfs fs;
    return fstatfs(fd, &fs) != 0 || IsRemoteFilesystem(fs);
}

bool CloseMayReport(int fd) {
    struct statfs fs;
    return fstatfs(fd, &fs) != 0 || !CloseNeverReports(fs);
}

} // namespace dos
