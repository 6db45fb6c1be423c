// FAT disk images for tests, made and read by the host's own tools: mkfs.fat and fsck.fat
// (dosfstools), mcopy, mdir, mtype, mattrib and mlabel (mtools). Every tool runs bounded.
#pragma once

#include <string>
#include <vector>

namespace fat_images {

// Whether dosfstools and mtools are on PATH; the reason for a skip when not.
bool ToolsAvailable(std::string* missing);

// A fresh floppy image of the standard size of `kilobytes` (360, 720, 1200, 1440).
bool MakeFloppy(const std::string& image, int kilobytes);
// A hard-disk image of `megabytes` with a partition table whose one partition (from sector
// 2048) holds a FAT16 file system.
bool MakeHardDisk(const std::string& image, int megabytes);
// What mtools names the volume of an image by ("image" or "image@@offset").
std::string Volume(const std::string& image);

// The mtools, with the image's volume; each gives whether the tool succeeded, its output into
// *output.
bool Mtool(const std::string& tool, const std::string& image, const std::vector<std::string>& args,
           std::string* output = nullptr);
// Puts a host file onto the image under `dosPath` ("::DIR/A long name.txt").
bool Mcopy(const std::string& image, const std::string& hostFile, const std::string& dosPath);
// The contents of a file on the image, as mtype gives them (binary).
std::string Mtype(const std::string& image, const std::string& dosPath);
// The names mdir shows in a directory of the image, sorted: the long name where an entry has
// one, else its 8.3 name.
std::vector<std::string> MdirNames(const std::string& image, const std::string& dosPath);

// What `fsck.fat -n` says of the volume (for a partitioned image, of its partition): true when
// it finds nothing wrong; its report into *report.
bool FsckClean(const std::string& image, std::string* report = nullptr);
// Whether the report speaks of nothing worse than clusters that no entry holds.
bool OnlyLostClusters(const std::string& report);

} // namespace fat_images
