// The images' tools run without a shell, each bounded by host_tools::Run. mtools is told not to
// check the geometry of the images it is given.
#include "fat_images.h"

#include "host_file.h"
#include "host_tools.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace fat_images {

namespace {

// In sectors, so the partition begins at byte 2048 * 512 = 1048576. Volume and FsckClean use this
// constant instead of reading the start from the partition table, so they fit only images laid out
// as MakeHardDisk does it.
constexpr uint32_t PartitionStart = 2048;
constexpr uint64_t SectorBytes = 512;

void QuietMtools() {
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
}

// A fresh name for a file the helpers write and remove.
std::string TemporaryPath() {
    // mkstemp creates the file as well as choosing its name, so callers find an empty file there
    // and must unlink it.
    char name[] = "/tmp/quorvel-fat-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    return name;
}

// Looks at the type byte of the first partition entry (at 446) and the signature that ends the
// sector. A floppy's boot sector carries the same signature, so a FAT name at byte 54 marks an
// image that is itself a volume. An image that cannot be read counts as not partitioned.
bool IsPartitioned(const std::string& image) {
    std::string bytes = ReadHostFile(image).value_or("");
    return bytes.size() > 512 && uint8_t(bytes[446 + 4]) == 0x06 &&
           uint8_t(bytes[510]) == 0x55 && uint8_t(bytes[511]) == 0xAA &&
           bytes.compare(54, 5, "FAT16") != 0 && bytes.compare(54, 5, "FAT12") != 0;
}

} // namespace

// Stops at the first tool not found; `missing` is written only then and must not be null.
bool ToolsAvailable(std::string* missing) {
    for (const char* tool : {"mkfs.fat", "fsck.fat", "mcopy", "mdir", "mtype", "mattrib", "mlabel"})
        if (!host_tools::Available(tool)) {
            *missing = std::string(tool) + " is not installed (dosfstools, mtools)";
            return false;
        }
    return true;
}

bool MakeFloppy(const std::string& image, int kilobytes) {
    // With -C mkfs.fat creates the image itself and refuses a name that already exists.
    unlink(image.c_str());
    return host_tools::Run({"mkfs.fat", "-C", image, std::to_string(kilobytes)}) == 0;
}

bool MakeHardDisk(const std::string& image, int megabytes) {
    unlink(image.c_str());
    // A megabyte is 2048 sectors of 512 bytes. For 32 megabytes that is 65536 sectors, of which
    // 63488 are left for the partition.
    uint64_t sectors = uint64_t(megabytes) * 2048;
    int fd = open(image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool made = ftruncate(fd, off_t(sectors * SectorBytes)) == 0;
    // The last 66 bytes of the first sector: four entries of 16 bytes, then the two signature
    // bytes. Only the first entry is filled; the zeros leave the other three unused.
    uint8_t table[66] = {};
    uint8_t* entry = table;
    entry[4] = 0x06; // FAT16
    uint32_t start = PartitionStart;
    uint32_t count = uint32_t(sectors - PartitionStart);
    // Both numbers are stored low byte first, whatever the host's byte order: the start 2048
    // (0x800) becomes 00 08 00 00.
    for (int i = 0; i < 4; ++i) {
        entry[8 + i] = uint8_t(start >> (8 * i));
        entry[12 + i] = uint8_t(count >> (8 * i));
    }
    table[64] = 0x55;
    table[65] = 0xAA;
    made = made && pwrite(fd, table, sizeof table, 446) == sizeof table;
    close(fd);
    // mkfs.fat takes the offset in sectors but the size in blocks of 1024 bytes, hence count / 2:
    // 63488 sectors are 31744 blocks.
    return made && host_tools::Run({"mkfs.fat", "-F", "16", "--offset",
                                    std::to_string(PartitionStart), image,
                                    std::to_string(count / 2)}) == 0;
}

std::string Volume(const std::string& image) {
    // mtools reads what follows @@ as the byte offset of the volume in the image, here 1048576.
    if (IsPartitioned(image))
        return image + "@@" + std::to_string(PartitionStart * SectorBytes);
    return image;
}

bool Mtool(const std::string& tool, const std::string& image, const std::vector<std::string>& args,
           std::string* output) {
    QuietMtools();
    std::vector<std::string> command = {tool, "-i", Volume(image)};
    command.insert(command.end(), args.begin(), args.end());
    return host_tools::Run(command, output) == 0;
}

bool Mcopy(const std::string& image, const std::string& hostFile, const std::string& dosPath) {
    return Mtool("mcopy", image, {"-o", hostFile, dosPath});
}

// Copies the file out to the host and reads it there. A file that cannot be copied gives the same
// empty text as an empty one.
std::string Mtype(const std::string& image, const std::string& dosPath) {
    QuietMtools();
    std::string out = TemporaryPath();
    // The output file already exists, so -n is needed to keep mcopy from asking before it
    // overwrites it.
    std::vector<std::string> command = {"mcopy", "-n", "-i", Volume(image), dosPath, out};
    std::string contents;
    if (host_tools::Run(command) == 0)
        contents = ReadHostFile(out).value_or("");
    unlink(out.c_str());
    return contents;
}

std::vector<std::string> MdirNames(const std::string& image, const std::string& dosPath) {
    std::string output;
    std::vector<std::string> names;
    if (!Mtool("mdir", image, {"-a", "-b", dosPath}, &output))
        return names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // With -b each line is a whole path, and a directory ends in a slash. That slash goes
        // first, or the name after the last slash would be empty: ::/WORK/SUB/ gives SUB.
        if (!line.empty() && line.back() == '/')
            line.pop_back(); // a directory
        size_t slash = line.rfind('/');
        std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
        if (!name.empty() && name != "." && name != "..")
            names.push_back(name);
    }
    // Sorted, so the result does not depend on the order of entries in the directory.
    std::sort(names.begin(), names.end());
    return names;
}

bool FsckClean(const std::string& image, std::string* report) {
    std::string checked = image;
    std::string part;
    if (IsPartitioned(image)) {
        // fsck.fat reads a file system from its start: the partition is checked as a file.
        std::string bytes = ReadHostFile(image).value_or("");
        part = TemporaryPath();
        WriteHostFile(part, bytes.substr(PartitionStart * SectorBytes));
        checked = part;
    }
    std::string output;
    // -n makes fsck.fat only look, so the check leaves the image as it was.
    int code = host_tools::Run({"fsck.fat", "-n", checked}, &output, 60);
    if (!part.empty())
        unlink(part.c_str());
    if (report)
        *report = output;
    // The exit code alone does not decide: a report with either of these messages also gives
    // false, and `report` lets the caller see why.
    return code == 0 && output.find("Leaving filesystem unchanged") == std::string::npos &&
           output.find("Free cluster summary") == std::string::npos;
}

// A single line outside these patterns makes the answer false; an empty report gives true.
bool OnlyLostClusters(const std::string& report) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        bool harmless = line.rfind("fsck.fat ", 0) == 0 || line.find(" files, ") != std::string::npos ||
                        line.find("Reclaimed") != std::string::npos ||
                        line.find("unused clusters") != std::string::npos ||
                        line.find("Leaving filesystem unchanged") != std::string::npos ||
                        line.find("Perform changes") != std::string::npos ||
                        line.find("Free cluster summary") != std::string::npos || line.empty();
        if (!harmless)
            return false;
    }
    return true;
}

} // namespace fat_images
