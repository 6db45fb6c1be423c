// COPYFILE of a large file against cp of the same file on the same disk: throughput of each,
// their ratio, the process's peak memory, and how often the copy yielded. Measured, never
// asserted.
#include "../support/host_tools.h"
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qorvutls.h"
#include "support/temp_drives.h"
#include "user.h"

extern char** environ;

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
    int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const int64_t size = mebibytes << 20;
    const int rounds = 2;
    TempDrives drives;
    const std::string source = drives.host('c', "source.dat");
    const std::string copied = drives.host('c', "copy.dat");
    std::printf("copying a %lld MiB file on %s\n", (long long)mebibytes, drives.root('c').c_str());
    bench::WritePatternFile(source, size);
    ReadThrough(source); // so that both copies start with the source cached

    double bestCp = 1e30;
    double bestCopy = 1e30;
    double bestLoop = 1e30;
    long yields = 0;
    for (int round = 0; round < rounds; round++) {
        sync();
        auto start = std::chrono::steady_clock::now();
        if (bench::RunHostTool({"cp", source, copied}) != 0) {
            std::printf("cp failed\n");
            return 1;
        }
        bestCp = std::min(bestCp, bench::Seconds(start));
        std::filesystem::remove(copied);

        sync();
        start = std::chrono::steady_clock::now();
        if (!HostLoopCopy(source, copied)) {
            std::printf("the read/write loop failed\n");
            return 1;
        }
        bestLoop = std::min(bestLoop, bench::Seconds(start));
        std::filesystem::remove(copied);

        sync();
        EmptyPeeks = 0;
        start = std::chrono::steady_clock::now();
        int16_t result = COPYFILE("source.dat", "copy.dat");
        bestCopy = std::min(bestCopy, bench::Seconds(start));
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
    std::printf("cp:       %8.3f s  %8.1f MiB/s\n", bestCp, mib / bestCp);
    std::printf("COPYFILE: %8.3f s  %8.1f MiB/s\n", bestCopy, mib / bestCopy);
    std::printf("read/write loop, 32000-byte blocks: %8.3f s  %8.1f MiB/s\n", bestLoop,
                mib / bestLoop);
    std::printf("throughput of COPYFILE against cp: %.2f (goal >= 0.90)\n", bestCp / bestCopy);
    std::printf("throughput of COPYFILE against the bare loop: %.2f\n", bestLoop / bestCopy);
    std::printf("peak memory of this process: %.1f MiB (goal < 16)\n", usage.ru_maxrss / 1024.0);
    std::printf("FULLYIELD calls in one copy: %ld (32000-byte blocks: %lld reads and writes)\n",
                yields, (long long)(2 * (size / 32000 + 1)));
    return 0;
}
