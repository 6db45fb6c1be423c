// A host file copied onto a fresh 1.44M floppy image mapped as A: through the library's
// COPYFILE (C:\SOURCE.BIN to A:\BENCH.BIN: the drive mounted at the copy's first service, the
// copy written unnamed and kept) against mcopy of the same file onto an image as fresh: wall and
// processor time of each over the rounds, and their ratio. Measured, never asserted.
#include "../support/host_tools.h"

#include "qorvutls.h"
#include "support/fat_images.h"
#include "support/temp_drives.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool FreshImage(const std::string& image) {
    std::filesystem::remove(image);
    return bench::RunHostTool({"mkfs.fat", "-C", image, "1440"}, nullptr, true) == 0;
}

bool Measure(long bytes) {
    TempDrives drives;
    std::string source = drives.host('c', "SOURCE.BIN");
    std::string image = drives.home() + "/floppy.img";
    bench::WritePatternFile(source, bytes);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    bench::Series ours;
    bench::Series mcopy;
    bool ok = true;
    // The sides take turns, so that a change in the machine's load falls on both.
    for (int round = 0; ok && round < bench::Rounds; ++round) {
        ok = FreshImage(image);
        if (ok)
            drives.map('A', image); // the platform starts afresh: nothing of the image is known
        bench::Stopwatch watch;
        int16_t result = ok ? COPYFILE("C:\\SOURCE.BIN", "A:\\BENCH.BIN") : -1;
        ours.add(watch.stop());
        ok = result == 0;
        if (!ok)
            std::printf("  COPYFILE failed with %d\n", result);
        drives.unmap('A');
        ok = ok && fat_images::Mtype(image, "::BENCH.BIN").size() == size_t(bytes) &&
             FreshImage(image);
        bench::Timing timing;
        ok = ok && bench::RunHostTool({"mcopy", "-i", image, source, "::BENCH.BIN"}, &timing,
                                      true) == 0;
        mcopy.add(timing);
    }
    if (!ok) {
        std::printf("  could not measure (are dosfstools and mtools installed?)\n");
        return false;
    }
    std::printf("  %ld bytes onto a fresh 1.44M image, %d rounds\n", bytes, bench::Rounds);
    ours.print("COPYFILE");
    mcopy.print("mcopy");
    bench::PrintTimeRatio("COPYFILE onto the image against mcopy", ours, mcopy, "at most 1x");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return bench::MeasureEachSize(argc, argv, {1000000}, Measure);
}
