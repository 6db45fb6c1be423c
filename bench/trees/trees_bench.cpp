// Copy Dir and Delete Dir through the real commands, in the program running on the memory screen
// with the progress box up, against cp -r and rm -r of the same tree on the same disk. The tree
// has 1,000 directories (100 of them with 9 subdirectories each) holding 10,000 small files;
// a second has 20,000 files in one directory.
// Measured, never asserted.
#include "../support/host_tools.h"
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "program_harness.h"
#include "quorvel_ids.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A tree: `topDirs` directories below its root with `subDirs` subdirectories each, and
// `filesPerDir` small files in every directory (the root too when it has no directories).
struct Shape {
    int topDirs;
    int subDirs;
    int filesPerDir;
    size_t Files() const {
        return size_t(topDirs ? topDirs * (subDirs + 1) : 1) * size_t(filesPerDir);
    }
    int Directories() const { return topDirs * (subDirs + 1); }
};

void MakeTree(const fs::path& root, const Shape& shape) {
    char text[64];
    auto fill = [&](const fs::path& dir) {
        fs::create_directories(dir);
        for (int f = 0; f < shape.filesPerDir; f++) {
            std::snprintf(text, sizeof text, "f%d.txt", f);
            std::ofstream(dir / text) << "small file " << dir.string() << " " << f << "\n";
        }
    };
    if (shape.topDirs == 0)
        fill(root);
    for (int d = 0; d < shape.topDirs; d++) {
        std::snprintf(text, sizeof text, "d%03d", d);
        fs::path top = root / text;
        fill(top);
        for (int s = 0; s < shape.subDirs; s++) {
            std::snprintf(text, sizeof text, "s%d", s);
            fill(top / text);
        }
    }
}

size_t CountFiles(const fs::path& root) {
    size_t n = 0;
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root))
            n += entry.is_regular_file();
    return n;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double UserSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
}

struct CommandRun {
    double seconds = 0;
    double cpu = 0;     // user and system time of the program
    double cpuUser = 0; // of which in user space
    bool boxShown = false;
    std::string status;
};

// Selects [tree], starts the command by its Alt key, and until it has ended presses a key that
// means nothing, so that the program runs on between looks; then `next`.
void Command(ProgramHarness& program, char key, CommandRun& run, Clock::time_point& start,
             std::function<void()> next) {
    program.user().then([&, key, next] {
        SendDlgItemMessage(MainWindow, IDC_DIRLIST, LB_SELECTSTRING, WPARAM(-1), LPARAM("[tree]"));
        start = Clock::now();
        run.cpu = CpuSeconds(RUSAGE_SELF);
        run.cpuUser = UserSeconds();
        program.user().alt(key);
        auto check = std::make_shared<std::function<void()>>();
        *check = [&, check, next] {
            if (CommandBusy) {
                if (IsWindowVisible(StatusBox))
                    run.boxShown = true;
                program.user().key(VK_SHIFT).then(*check);
                return;
            }
            run.seconds = bench::Seconds(start);
            run.cpu = CpuSeconds(RUSAGE_SELF) - run.cpu;
            run.cpuUser = UserSeconds() - run.cpuUser;
            run.status = ProgramHarness::text(IDC_STATUS);
            next();
        };
        program.user().then(*check);
    });
}

struct Round {
    double cp = 0, rm = 0;
    double cpCpu = 0, rmCpu = 0;
    CommandRun copy, remove;
    size_t copiedFiles = 0, leftFiles = 0;
};

Round OneRound(const Shape& shape) {
    Round round;
    ProgramHarness program("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=C:\\DST\n"
                           "Confirm Dir Delete=0\n");
    // Pictures at a terminal's pace, not at every step of the script.
    program.user().followRealTime();
    program.dir("C:\\SRC");
    program.dir("C:\\DST");
    program.dir("C:\\CP");
    program.enter("C:\\SRC");
    const fs::path source = program.drives().host('c', "SRC") + "/tree";
    const fs::path cpTarget = program.drives().host('c', "CP") + "/tree";
    MakeTree(source, shape);
    sync();
    Clock::time_point start = Clock::now();
    double children = CpuSeconds(RUSAGE_CHILDREN);
    if (bench::RunHostTool({"cp", "-r", source.string(), cpTarget.string()}) != 0)
        return round;
    round.cp = bench::Seconds(start);
    round.cpCpu = CpuSeconds(RUSAGE_CHILDREN) - children;
    sync();
    start = Clock::now();
    children = CpuSeconds(RUSAGE_CHILDREN);
    if (bench::RunHostTool({"rm", "-r", cpTarget.string()}) != 0)
        return round;
    round.rm = bench::Seconds(start);
    round.rmCpu = CpuSeconds(RUSAGE_CHILDREN) - children;
    sync();
    Command(program, 'y', round.copy, start, [&] {
        round.copiedFiles = CountFiles(program.drives().host('c', "DST") + "/tree");
        sync();
        Command(program, 'e', round.remove, start, [&] {
            round.leftFiles = CountFiles(source);
            program.closeWithAltF4();
        });
    });
    program.run();
    return round;
}

// Measures one shape; false when a run failed.
bool Measure(const Shape& shape, int rounds) {
    const size_t files = shape.Files();
    std::printf("a tree of %zu files in %d directories below its root, %d rounds\n", files,
                shape.Directories(), rounds);
    double cp = 1e30, rm = 1e30, copy = 1e30, remove = 1e30;
    Round last;
    for (int i = 0; i < rounds; i++) {
        last = OneRound(shape);
        if (last.cp <= 0 || last.rm <= 0 || last.copiedFiles != files || last.leftFiles != 0 ||
            last.copy.seconds <= 0 || last.remove.seconds <= 0) {
            std::printf("a run failed: %zu files copied, %zu left; status lines: %s / %s\n",
                        last.copiedFiles, last.leftFiles, last.copy.status.c_str(),
                        last.remove.status.c_str());
            return false;
        }
        cp = std::min(cp, last.cp);
        rm = std::min(rm, last.rm);
        copy = std::min(copy, last.copy.seconds);
        remove = std::min(remove, last.remove.seconds);
    }
    std::printf("cp -r:      %8.3f s\n", cp);
    std::printf("Copy Dir:   %8.3f s  (progress box shown: %s)\n", copy,
                last.copy.boxShown ? "yes" : "no");
    std::printf("rm -r:      %8.3f s\n", rm);
    std::printf("Delete Dir: %8.3f s  (progress box shown: %s)\n", remove,
                last.remove.boxShown ? "yes" : "no");
    std::printf("processor time of the last round (user + system, user): cp -r %.3f s, "
                "Copy Dir %.3f s (%.3f s), rm -r %.3f s, Delete Dir %.3f s (%.3f s)\n",
                last.cpCpu, last.copy.cpu, last.copy.cpuUser, last.rmCpu, last.remove.cpu,
                last.remove.cpuUser);
    std::printf("Copy Dir against cp -r: %.2fx (goal <= 1.30)\n", copy / cp);
    std::printf("Delete Dir against rm -r: %.2fx (goal <= 1.30)\n", remove / rm);
    return true;
}

} // namespace

int main() {
    // The tree of the goal, then one large directory, where a cost per entry that grows with
    // the directory shows.
    if (!Measure(Shape{100, 9, 10}, 3))
        return 1;
    std::printf("\n");
    return Measure(Shape{0, 0, 20000}, 1) ? 0 : 1;
}
