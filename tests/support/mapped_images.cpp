/*
 * Makes disk images in the home of the temporary drives and maps them as drive letters, then works
 * on them from outside with the host's tools. Mapping comes first. The calls that put a file on an
 * image or check it reset the platform themselves before the tool runs, so whatever the test still
 * holds open through the platform should be finished by then.
 */
#include "mapped_images.h"

#include "fat_images.h"
#include "host_file.h"
#include "platformhooks.h"

#include <cctype>

namespace fat_images {

namespace {

// The letter is lowered, so 'A' and 'a' name the same file, "drive-a.img", and each letter has one
// image.
std::string ImagePath(const TempDrives& drives, char drive) {
    return drives.home() + "/drive-" + char(std::tolower(drive)) + ".img";
}

} // namespace

std::string MapFloppy(TempDrives& drives, char drive, int kilobytes) {
    std::string image = ImagePath(drives, drive);
    // The comma maps the drive only once the image exists and then yields its path. When making it
    // fails, nothing is mapped.
    return MakeFloppy(image, kilobytes) ? (drives.map(drive, image), image) : "";
}

std::string MapHardDisk(TempDrives& drives, char drive, int megabytes) {
    std::string image = ImagePath(drives, drive);
    return MakeHardDisk(image, megabytes) ? (drives.map(drive, image), image) : "";
}

void LetGo() {
    PlatformReset();
}

bool PutOnImage(const TempDrives& drives, const std::string& image, const std::string& dosPath,
                std::string_view contents) {
    LetGo();
    // One scratch file serves every call and is overwritten each time. Failing to write it throws,
    // while a failing mcopy gives false.
    std::string host = drives.home() + "/put";
    WriteHostFile(host, contents);
    return Mcopy(image, host, dosPath);
}

bool CleanOnceLetGo(const std::string& image, std::string* report) {
    LetGo();
    return FsckClean(image, report);
}

} // namespace fat_images
