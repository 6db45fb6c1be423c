// ENUMFILES over 10,000 files in 1,000 directories against find over the same tree. Measured,
// never asserted.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qorvutls.h"
#include "support/temp_drives.h"

extern char** environ;

namespace {

// These sizes give 100 * (1 + 9) = 1,000 directories and 1,000 * 10 = 10,000 files, not counting
// the directory "tree" itself.
constexpr int TOP_DIRECTORIES = 100;
constexpr int INNER_DIRECTORIES = 9; // in each top one: 100 + 900 directories
constexpr int FILES_PER_DIRECTORY = 10;
constexpr int ROUNDS = 5;

// The walk passes data through untouched; here it is the address of the caller's long. The dot
// entries are left out of the count.
uint8_t CountEntry(SearchRec* entry, intptr_t data) {
    if (std::strcmp(entry->Name, ".") != 0 && std::strcmp(entry->Name, "..") != 0) {
        ++*reinterpret_cast<long*>(data);
    }
    return 1;
}

// Adds to the caller's running count. No directory is made separately anywhere, so this relies on
// drives.write to create the missing ones on the path.
void FillDirectory(TempDrives& drives, const std::string& directory, int* files) {
    for (int f = 0; f < FILES_PER_DIRECTORY; f++) {
        drives.write('c', directory + "/file" + std::to_string(f) + ".txt", "x");
        ++*files;
    }
}

// find writes its list to /dev/null, as the walk's callback only counts.
double TimeFind(const std::string& tree) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The argument array wants writable char pointers, so the words are held in local strings that
    // outlive the child's start.
    std::string command = "find";
    std::string where = tree;
    char* argv[] = {command.data(), where.data(), nullptr};
    // The clock runs from before the spawn until the child has been waited for, so find's time
    // includes starting and ending a process, which the walk's time does not.
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    posix_spawnp(&child, "find", &actions, nullptr, argv, environ);
    int status = 0;
    waitpid(child, &status, 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

} // namespace

int main() {
    TempDrives drives;
    int directories = 0;
    int files = 0;
    for (int top = 0; top < TOP_DIRECTORIES; top++) {
        // The host names are lower case while ENUMFILES is given C:\TREE, so the walk depends on
        // the drive matching names without regard to case.
        std::string topName = "tree/a" + std::to_string(top);
        FillDirectory(drives, topName, &files);
        directories++;
        for (int inner = 0; inner < INNER_DIRECTORIES; inner++) {
            FillDirectory(drives, topName + "/b" + std::to_string(inner), &files);
            directories++;
        }
    }
    std::printf("a tree of %d files in %d directories on %s\n", files, directories,
                drives.root('c').c_str());

    // The fastest round of each side is kept, as other load on the machine can only add time. The
    // huge start value gives way to the first round.
    double bestWalk = 1e30;
    double bestFind = 1e30;
    long reported = 0;
    for (int round = 0; round < ROUNDS; round++) {
        // Reset each round, so that the printed count is that of one walk and not the sum of five.
        reported = 0;
        auto start = std::chrono::steady_clock::now();
        int16_t result =
            ENUMFILES("C:\\TREE", 0x37, 1, 1, CountEntry, reinterpret_cast<intptr_t>(&reported));
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 0) {
            std::printf("ENUMFILES failed with %d\n", result);
            return 1;
        }
        bestWalk = std::min(bestWalk, seconds);
        bestFind = std::min(bestFind, TimeFind(drives.host('c', "tree")));
    }
    std::printf("ENUMFILES: %8.4f s for %ld entries\n", bestWalk, reported);
    std::printf("find:      %8.4f s\n", bestFind);
    // Above 1 the walk is slower than find: 0.02 s against 0.01 s prints 2.00.
    std::printf("time of ENUMFILES against find: %.2f\n", bestWalk / bestFind);
    return 0;
}
