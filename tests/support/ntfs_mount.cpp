// An NTFS image mounted through ntfs-3g.
#include "ntfs_mount.h"

#include "host_tools.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Each step that fails leaves its reason in why_ and returns with mounted_ still false, so the
// destructor then unmounts nothing.
NtfsMount::NtfsMount(const std::string& dir, int megabytes)
    : image_(dir + "/ntfs.img"), root_(dir + "/ntfs") {
    for (const char* tool : {"mkntfs", "ntfs-3g"})
        if (!host_tools::Available(tool)) {
            why_ = std::string(tool) + " is not installed";
            return;
        }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "/dev/fuse cannot be opened";
        return;
    }
    int fd = open(image_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The shift turns megabytes into bytes: 16 becomes 16777216. ftruncate only sets the length,
    // so on most filesystems the unwritten image takes hardly any space.
    if (fd < 0 || ftruncate(fd, off_t(megabytes) << 20) != 0) {
        if (fd >= 0)
            close(fd);
        why_ = "no room for the image";
        return;
    }
    close(fd);
    mkdir(root_.c_str(), 0755);
    std::string output;
    // mkntfs expects a block device, and -F makes it accept a plain file.
    if (host_tools::Run({"mkntfs", "-F", "-Q", "-q", image_}, &output) != 0) {
        why_ = "mkntfs failed: " + output;
        return;
    }
    if (host_tools::Run({"ntfs-3g", "-o", "windows_names", image_, root_}, &output) != 0) {
        why_ = "ntfs-3g could not mount the image: " + output;
        return;
    }
    struct stat inside {};
    struct stat outside {};
    // A mounted root has another device number than the directory around it. Equal numbers mean
    // that root_ is still the plain directory made above, whatever exit code the tool gave.
    mounted_ = stat(root_.c_str(), &inside) == 0 && stat(dir.c_str(), &outside) == 0 &&
               inside.st_dev != outside.st_dev;
    if (!mounted_)
        why_ = "ntfs-3g said it mounted the image, but nothing is mounted";
}

NtfsMount::~NtfsMount() {
    // MNT_DETACH takes the mount out of the tree at once even while something in it is still open,
    // where a plain unmount would fail as busy.
    if (mounted_)
        umount2(root_.c_str(), MNT_DETACH);
}
