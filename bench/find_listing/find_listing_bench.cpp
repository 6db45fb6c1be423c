// Listing one directory of 100,000 files through find first / find next, against ls -f of the
// same directory. Measured, never asserted: prints both times and their ratio.
#include "msdos.h"
#include "platformhooks.h"
#include "support/temp_drives.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int Rounds = 5;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimeLs(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string command = "ls";
    std::string flag = "-f";
    std::string where = directory;
    char* argv[] = {command.data(), flag.data(), where.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "ls", &actions, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    double seconds = Seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// One whole listing; the count of entries found.
long ListAll(double* seconds) {
    DosFindRecord record;
    DosSetTransferArea(&record);
    auto start = std::chrono::steady_clock::now();
    long found = 0;
    for (int16_t error = DosFindFirst("C:\\BIG\\*.*", 0x37); error == 0; error = DosFindNext())
        ++found;
    *seconds = Seconds(start);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    TempDrives drives;
    std::string directory = drives.host('c', "big");
    drives.write('c', "big/first.txt", "x");
    for (int i = 1; i < files; ++i) {
        std::string name = directory + "/file" + std::to_string(i) + ".txt";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            close(fd);
    }
    std::printf("a directory of %d files on %s\n", files, directory.c_str());

    double bestLs = 1e30, bestCold = 1e30, bestWarm = 1e30;
    long found = 0;
    for (int round = 0; round < Rounds; ++round) {
        double ls = TimeLs(directory);
        if (ls >= 0 && ls < bestLs)
            bestLs = ls;
        PlatformReset(); // nothing cached: the directory is read afresh
        double cold, warm;
        found = ListAll(&cold);
        ListAll(&warm); // the same directory, unchanged: its view is shared
        bestCold = std::min(bestCold, cold);
        bestWarm = std::min(bestWarm, warm);
    }
    std::printf("entries found:            %ld\n", found);
    std::printf("ls -f:                    %.3f s\n", bestLs);
    std::printf("find first/next, fresh:   %.3f s  (%.2fx ls -f)\n", bestCold, bestCold / bestLs);
    std::printf("find first/next, again:   %.3f s  (%.2fx ls -f)\n", bestWarm, bestWarm / bestLs);
    return 0;
}
