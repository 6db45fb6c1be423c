// Listing one directory through find first / find next, against ls -f of the same directory
// (which reads names only) and find -printf '%s %T@' (which reads each entry's facts, as a
// listing must), in directories of 1,000, 10,000 and 100,000 files. Measured, never asserted.
#include "../support/host_tools.h"
#include "msdos.h"
#include "platformhooks.h"
#include "support/temp_drives.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One whole listing; the count of entries found.
long ListAll(bench::Series* series) {
    DosFindRecord record;
    DosSetTransferArea(&record);
    bench::Stopwatch watch;
    long found = 0;
    for (int16_t error = DosFindFirst("C:\\BIG\\*.*", 0x37); error == 0; error = DosFindNext())
        ++found;
    series->add(watch.stop());
    return found;
}

bool Measure(int files) {
    TempDrives drives;
    std::string directory = drives.host('c', "big");
    drives.write('c', "big/first.txt", "x");
    bench::MakeEmptyFiles(directory, "file", files - 1);
    std::printf("a directory of %d files, %d rounds (median, spread)\n", files, bench::Rounds);
    bench::Series ls, find, cold, warm;
    long found = 0;
    for (int round = 0; round < bench::Rounds; ++round) {
        bench::Timing timing;
        if (bench::RunHostTool({"ls", "-f", directory}, &timing, true) != 0)
            return false;
        ls.add(timing);
        if (bench::RunHostTool({"find", directory, "-printf", "%s %T@\\n"}, &timing, true) != 0)
            return false;
        find.add(timing);
        PlatformReset(); // nothing cached: the directory is read afresh
        found = ListAll(&cold);
        ListAll(&warm); // the same directory, unchanged: its view is shared
    }
    std::printf("  entries found: %ld\n", found);
    ls.print("ls -f");
    find.print("find -printf '%s %T@'");
    cold.print("find first/next, fresh");
    warm.print("find first/next, again");
    bench::PrintTimeRatio("fresh against ls -f", cold, ls, "none of its own");
    bench::PrintTimeRatio("fresh against find -printf", cold, find, "none of its own");
    return found == files + 2; // with . and ..
}

} // namespace

// Usage: find_listing_bench [files ...]; 1,000, 10,000 and 100,000 when none are given.
int main(int argc, char** argv) {
    return bench::MeasureEachSize(argc, argv, {1000, 10000, 100000},
                                  [](long files) { return Measure(int(files)); });
}
