// What a copy's way of making its file costs by itself: small files written where no name
// points at them and then linked into place (as every new copy is made), against a plain
// create of the named file (as cp makes one), and against a file made under a work name and
// renamed into place (the other way to keep a half-written copy out of sight), in one
// directory, with nothing else around them.
// It shows how much of a tree copy's distance from cp -r is the safe making of each file.
// Measured, never asserted.
#include "../support/host_tools.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char Contents[] = "small file contents, as a tree copy writes them\n";

enum class Making { Plain, Unnamed, Renamed };

// Makes `files` small files in `dir`. Plain: opened with O_CREAT|O_EXCL under the final name,
// written, closed. Unnamed: a file with no name in the directory, written, then given its name
// by the file itself, then closed. Renamed: made under a work name, written, closed, then
// renamed to its name where none stands.
bool MakeFiles(const fs::path& dir, long files, Making making) {
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char name[32];
    const char* work = "~copy.tmp";
    bool ok = dirFd >= 0;
    for (long i = 0; ok && i < files; i++) {
        std::snprintf(name, sizeof name, "f%ld.txt", i);
        int fd = making == Making::Unnamed
                     ? openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644)
                     : openat(dirFd, making == Making::Plain ? name : work,
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ok = fd >= 0 && write(fd, Contents, sizeof Contents - 1) == ssize_t(sizeof Contents - 1);
        if (making == Making::Unnamed)
            ok = ok && linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0;
        ok = close(fd) == 0 && ok;
        if (making == Making::Renamed)
            ok = ok && renameat2(dirFd, work, dirFd, name, RENAME_NOREPLACE) == 0;
    }
    close(dirFd);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    long files = argc > 1 ? std::atol(argv[1]) : 10000;
    fs::path base = fs::temp_directory_path() / ("quorvel-new-files-" + std::to_string(getpid()));
    fs::create_directories(base);
    std::printf("making %ld small files in one directory on %s, %d rounds (median, spread)\n",
                files, base.c_str(), bench::Rounds);
    bench::Series plain, safe, renamed;
    bench::Series* series[] = {&plain, &safe, &renamed};
    const Making makings[] = {Making::Plain, Making::Unnamed, Making::Renamed};
    // The sides take turns, so that a change in the machine's load falls on all.
    for (int round = 0; round < bench::Rounds; round++) {
        for (int side = 0; side < 3; side++) {
            fs::path dir = base / ("side" + std::to_string(side));
            fs::create_directories(dir);
            sync();
            bench::Stopwatch watch;
            bool ok = MakeFiles(dir, files, makings[side]);
            bench::Timing timing = watch.stop();
            if (!ok) {
                std::printf("making files failed (no unnamed files here?)\n");
                fs::remove_all(base);
                return 1;
            }
            series[side]->add(timing);
            fs::remove_all(dir);
        }
    }
    fs::remove_all(base);
    plain.print("plain create");
    safe.print("unnamed, then linked");
    renamed.print("work name, then renamed");
    bench::PrintTimeRatio("unnamed and linked against plain", safe, plain, "none");
    bench::PrintTimeRatio("work name and renamed against plain", renamed, plain, "none");
    std::printf("  per file (medians): plain %.2f us, unnamed and linked %.2f us, work name and "
                "renamed %.2f us\n",
                plain.wall() / double(files) * 1e6, safe.wall() / double(files) * 1e6,
                renamed.wall() / double(files) * 1e6);
    return 0;
}
