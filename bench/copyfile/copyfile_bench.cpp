// COPYFILE of a large file against cp of the same file on the same disk: throughput of each,
// their ratio, the process's peak memory, and how often the copy yielded. Measured, never
// asserted.
#include "../support/host_tools.h"
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qorvutls.h"
#include "support/temp_drives.h"
#include "user.h"

namespace {

long EmptyPeeks = 0;

void ReadThrough(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<char> block(1 << 20);
    while (std::fread(block.data(), 1, block.size(), file) > 0) {
    }
    std::fclose(file);
}

// The floor of any copy through a user buffer: a bare read and write loop in blocks of
// COPYFILE's size, with no yields and no disk layer. cp copies inside the kernel instead.
bool HostLoopCopy(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(32000);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        ssize_t got = read(in, block.data(), block.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = write(out, block.data(), size_t(got)) == got;
    }
    close(in);
    close(out);
    return ok;
}

} // namespace

// Every FULLYIELD ends with one look at an empty queue; counting those counts the yields. This
// definition stands in front of the platform's and hands each call on to it.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
    using Peek = BOOL (*)(MSG*, HWND, UINT, UINT, UINT);
    static Peek next = [] {
        Dl_info self = {};
        dladdr(reinterpret_cast<void*>(&PeekMessage), &self);
        return reinterpret_cast<Peek>(dlsym(RTLD_NEXT, self.dli_sname));
    }();
    BOOL found = next(msg, hwnd, first, last, removeFlags);
    if (!found) {
        EmptyPeeks++;
    }
    return found;
}

int main(int argc, char** argv) {
    int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 512;
    const int64_t size = mebibytes << 20;
    TempDrives drives;
    const std::string source = drives.host('c', "source.dat");
    const std::string copied = drives.host('c', "copy.dat");
    std::printf("copying a %lld MiB file on %s, %d rounds (median, spread)\n", (long long)mebibytes,
                drives.root('c').c_str(), bench::Rounds);
    bench::WritePatternFile(source, size);
    ReadThrough(source); // so that every copy starts with the source cached

    bench::Series cp, copy, loop;
    long yields = 0;
    // The sides take turns, so that a change in the machine's load falls on all of them.
    for (int round = 0; round < bench::Rounds; round++) {
        sync();
        bench::Timing timing;
        if (bench::RunHostTool({"cp", source, copied}, &timing) != 0) {
            std::printf("cp failed\n");
            return 1;
        }
        cp.add(timing);
        std::filesystem::remove(copied);

        sync();
        bench::Stopwatch loopWatch;
        if (!HostLoopCopy(source, copied)) {
            std::printf("the read/write loop failed\n");
            return 1;
        }
        loop.add(loopWatch.stop());
        std::filesystem::remove(copied);

        sync();
        EmptyPeeks = 0;
        bench::Stopwatch copyWatch;
        int16_t result = COPYFILE("source.dat", "copy.dat");
        copy.add(copyWatch.stop());
        yields = EmptyPeeks;
        if (result != 0 || std::filesystem::file_size(copied) != uint64_t(size)) {
            std::printf("COPYFILE failed with %d\n", result);
            return 1;
        }
        std::filesystem::remove(copied);
    }
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const double mib = double(mebibytes);
    cp.print("cp");
    copy.print("COPYFILE");
    loop.print("read/write loop, 32000 bytes");
    std::printf("  MiB/s (medians): cp %.1f, COPYFILE %.1f, loop %.1f\n", mib / cp.wall(),
                mib / copy.wall(), mib / loop.wall());
    bench::PrintThroughputRatio("COPYFILE against cp", copy, cp, ">= 0.95");
    bench::PrintThroughputRatio("COPYFILE against the bare loop", copy, loop, "none");
    std::printf("  peak memory of this process: %.1f MiB (goal < 16)\n", usage.ru_maxrss / 1024.0);
    std::printf("  FULLYIELD calls in one copy: %ld\n", yields);
    return 0;
}
