// A file written onto a fresh 1.44M floppy image through the image drive (create, writes of
// 32,000 bytes, close) against mcopy of the same file onto an image as fresh: wall and processor
// time of each over the rounds, and their ratio. Measured, never asserted.
#include "../support/host_tools.h"

#include "dos/file_handles.h"
#include "dos/image_drive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr WORD Step = 32000;

bool FreshImage(const std::string& image) {
    std::filesystem::remove(image);
    return bench::RunHostTool({"mkfs.fat", "-C", image, "1440"}, nullptr, true) == 0;
}

// Create, write in steps, close: what a copy onto the drive does.
bool WriteThroughDrive(const std::string& image, const std::vector<char>& contents) {
    int16_t error = 0;
    std::shared_ptr<dos::DriveKind> drive = dos::OpenImageDrive(0, image, &error);
    if (!drive)
        return false;
    WORD handle = 0;
    if (drive->CreateFile(0, "A:\\BENCH.BIN", 0, false, &handle) != 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < contents.size(); done += Step) {
        WORD count = WORD(std::min<size_t>(Step, contents.size() - done));
        WORD put = 0;
        ok = drive->WriteFile(handle, contents.data() + done, count, &put) == 0 && put == count;
    }
    return drive->CloseFile(handle) == 0 && ok;
}

bool Measure(long bytes) {
    std::string dir = std::filesystem::temp_directory_path() / "quorvel-image-bench";
    std::filesystem::create_directories(dir);
    std::string source = dir + "/source.bin";
    std::string image = dir + "/disk.img";
    bench::WritePatternFile(source, bytes);
    std::vector<char> contents(static_cast<size_t>(bytes));
    FILE* file = std::fopen(source.c_str(), "rb");
    bool read = file && std::fread(contents.data(), 1, contents.size(), file) == contents.size();
    if (file)
        std::fclose(file);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    bench::Series ours;
    bench::Series mcopy;
    bool ok = read;
    for (int round = 0; ok && round < bench::Rounds; ++round) {
        ok = FreshImage(image);
        bench::Stopwatch watch;
        ok = ok && WriteThroughDrive(image, contents);
        ours.add(watch.stop());
        dos::ResetFileHandles();
        ok = ok && FreshImage(image);
        bench::Timing timing;
        ok = ok && bench::RunHostTool({"mcopy", "-i", image, source, "::BENCH.BIN"}, &timing,
                                      true) == 0;
        mcopy.add(timing);
    }
    std::filesystem::remove_all(dir);
    if (!ok) {
        std::printf("  could not measure (are dosfstools and mtools installed?)\n");
        return false;
    }
    std::printf("  %ld bytes onto a fresh 1.44M image, %d rounds\n", bytes, bench::Rounds);
    ours.print("image drive");
    mcopy.print("mcopy");
    bench::PrintTimeRatio("image drive against mcopy", ours, mcopy, "at most 1x");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return bench::MeasureEachSize(argc, argv, {1000000}, Measure);
}
