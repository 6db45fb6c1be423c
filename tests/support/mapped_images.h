// FAT images mapped as drives of temporary drives: made by mkfs.fat in the drives' home and
// linked as a drive letter, and let go again so that the host's tools may look at them.
#pragma once

#include "temp_drives.h"

#include <string>
#include <string_view>

namespace fat_images {

// Makes a floppy image of the standard size of `kilobytes` and maps it as `drive`; its path, or
// the empty text when the image could not be made.
std::string MapFloppy(TempDrives& drives, char drive, int kilobytes = 1440);
// The same with a hard-disk image of `megabytes` (one FAT16 partition).
std::string MapHardDisk(TempDrives& drives, char drive, int megabytes);
// The platform starts afresh, which lets go of every image it holds (and its lock).
void LetGo();
// Puts a file onto a mapped image with mcopy ("::DIR/NAME.TXT"), once the platform let go.
bool PutOnImage(const TempDrives& drives, const std::string& image, const std::string& dosPath,
                std::string_view contents);
// Whether fsck.fat -n finds a mapped image clean once the platform let go; its report.
bool CleanOnceLetGo(const std::string& image, std::string* report);

} // namespace fat_images
