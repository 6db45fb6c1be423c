// Fuzz target of disk images: any bytes, put at the start of an image of a floppy's size, are
// refused or read as far as they are sound. The tree is listed to a bounded depth, every file
// read, and a file written, renamed and deleted: nothing may crash, hang or read past what a
// file's chain holds.
#include "dos/file_handles.h"
#include "dos/image_drive.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr off_t ImageSize = 1474560;
constexpr int MaxDepth = 4;

void Walk(dos::DriveKind& drive, const std::string& dir, int depth) {
    DosFindRecord record;
    std::string pattern = dir + "\\*.*";
    int listed = 0;
    for (int16_t error = drive.FindFirst(0, pattern.c_str(), 0x16, false, &record);
         error == 0 && listed < 512; error = drive.FindNext(0, &record), ++listed) {
        std::string name = record.name;
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "\\" + name;
        if (record.attr & DOS_ATTR_DIRECTORY) {
            if (depth < MaxDepth)
                Walk(drive, path, depth + 1);
            continue;
        }
        WORD handle = 0;
        if (drive.OpenFile(0, path.c_str(), 0, &handle) != 0)
            continue;
        // Against the opened file's own size: on a damaged disk two entries may go by one name.
        uint64_t size = 0;
        uint64_t start = 1;
        Check(drive.SeekFile(handle, 0, 2, &size) == 0 &&
              drive.SeekFile(handle, 0, 0, &start) == 0 && start == 0);
        char buffer[32768];
        WORD got = 0;
        uint64_t total = 0;
        while (drive.ReadFile(handle, buffer, sizeof buffer, &got) == 0 && got)
            total += got;
        Check(total <= size);
        drive.CloseFile(handle);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char path[] = "/tmp/quorvel-image-fuzz-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    size = std::min<size_t>(size, size_t(ImageSize));
    bool made = ftruncate(fd, ImageSize) == 0 && write(fd, data, size) == ssize_t(size);
    close(fd);
    int16_t error = 0;
    std::shared_ptr<dos::DriveKind> drive = made ? dos::OpenImageDrive(0, path, &error) : nullptr;
    if (drive) {
        Walk(*drive, "A:", 0);
        WORD handle = 0;
        if (drive->CreateFile(0, "A:\\FUZZ.TXT", 0, false, &handle) == 0) {
            WORD put = 0;
            drive->WriteFile(handle, data, WORD(std::min<size_t>(size, 4000)), &put);
            drive->CloseFile(handle);
        }
        drive->MakeDirectory(0, "A:\\FUZZDIR");
        drive->RenameFile(0, "A:\\FUZZ.TXT", "A:\\FUZZDIR\\FUZZ.TXT");
        drive->DeleteFile(0, "A:\\FUZZDIR\\FUZZ.TXT");
        drive->RemoveDirectory(0, "A:\\FUZZDIR");
        Walk(*drive, "A:", 0);
    } else {
        Check(error == DOSERR_NOT_READY);
    }
    drive.reset();
    dos::ResetFileHandles();
    unlink(path);
    return 0;
}
