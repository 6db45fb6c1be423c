// Copy Dir and Delete Dir through the real commands, in the program running on the memory screen
// with the progress box up, against cp -r and rm -r of the same tree on the same disk, in trees
// of 1,000, 10,000 and 100,000 small files (ten in every directory), so that growth shows; and
// against a lean copy of the same tree that makes each file as safely as Copy Dir does and keeps
// its time, the floor of what the program's guarantees let it reach. Measured, never asserted.
#include "../support/host_tools.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "program_harness.h"
#include "quorvel_ids.h"

namespace {

namespace fs = std::filesystem;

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

// The least a safe tree copy can do: what cp -r does, with each file made where no name points
// at it and linked into place once whole, and its time kept, as Copy Dir does; each directory
// reached through the one above it. The peer that shows how far the program is from the floor
// its own guarantees set. False when anything failed.
bool CopyFileSafely(int fromDir, int toDir, const char* name) {
    int from = openat(fromDir, name, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    bool ok = from >= 0 && fstat(from, &st) == 0;
    int to = ok ? openat(toDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, st.st_mode & 0777) : -1;
    ok = to >= 0;
    for (ssize_t moved = 1; ok && moved > 0;) {
        moved = copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
        ok = moved >= 0;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ok = ok && futimens(to, times) == 0 && linkat(to, "", toDir, name, AT_EMPTY_PATH) == 0;
    if (to >= 0)
        ok = close(to) == 0 && ok;
    if (from >= 0)
        close(from);
    return ok;
}

bool CopyTreeSafely(int fromParent, int toParent, const char* name) {
    if (mkdirat(toParent, name, 0777) != 0)
        return false;
    int fromDir = openat(fromParent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int toDir = openat(toParent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fromDir >= 0 ? fdopendir(dup(fromDir)) : nullptr;
    bool ok = toDir >= 0 && listing;
    while (ok) {
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        if (entry->d_type == DT_DIR) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ok = CopyTreeSafely(fromDir, toDir, entry->d_name);
        } else {
            ok = CopyFileSafely(fromDir, toDir, entry->d_name);
        }
    }
    if (listing)
        closedir(listing);
    if (fromDir >= 0)
        close(fromDir);
    if (toDir >= 0)
        close(toDir);
    return ok;
}

bool CopyTreeSafely(const fs::path& source, const fs::path& target) {
    int from = open(source.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int to = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = from >= 0 && to >= 0 && CopyTreeSafely(from, to, source.filename().c_str());
    close(from);
    close(to);
    return ok;
}

struct CommandRun {
    bench::Timing timing;
    bool boxShown = false;
    std::string status;
};

// Selects [tree], starts the command by its Alt key, and until it has ended presses a key that
// means nothing, so that the program runs on between looks; then `next`.
void Command(ProgramHarness& program, char key, CommandRun& run, bench::Stopwatch& watch,
             std::function<void()> next) {
    program.user().then([&, key, next] {
        SendDlgItemMessage(MainWindow, IDC_DIRLIST, LB_SELECTSTRING, WPARAM(-1), LPARAM("[tree]"));
        watch = bench::Stopwatch();
        program.user().alt(key);
        auto check = std::make_shared<std::function<void()>>();
        *check = [&, check, next] {
            if (CommandBusy) {
                if (IsWindowVisible(StatusBox))
                    run.boxShown = true;
                program.user().key(VK_SHIFT).then(*check);
                return;
            }
            run.timing = watch.stop();
            run.status = ProgramHarness::text(IDC_STATUS);
            next();
        };
        program.user().then(*check);
    });
}

struct Round {
    bench::Timing cp, rm, safe;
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
    if (bench::RunHostTool({"cp", "-r", source.string(), cpTarget.string()}, &round.cp) != 0)
        return round;
    sync();
    if (bench::RunHostTool({"rm", "-r", cpTarget.string()}, &round.rm) != 0)
        return round;
    sync();
    bench::Stopwatch safeWatch;
    if (!CopyTreeSafely(source, cpTarget))
        return round;
    round.safe = safeWatch.stop();
    fs::remove_all(cpTarget);
    sync();
    bench::Stopwatch watch;
    Command(program, 'y', round.copy, watch, [&] {
        round.copiedFiles = CountFiles(program.drives().host('c', "DST") + "/tree");
        sync();
        Command(program, 'e', round.remove, watch, [&] {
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
    std::printf("a tree of %zu files in %d directories below its root, %d rounds (median, "
                "spread)\n",
                files, shape.Directories(), rounds);
    bench::Series cp, rm, safe, copy, remove;
    Round last;
    for (int i = 0; i < rounds; i++) {
        last = OneRound(shape);
        if (last.cp.wall <= 0 || last.rm.wall <= 0 || last.safe.wall <= 0 ||
            last.copiedFiles != files || last.leftFiles != 0 || last.copy.timing.wall <= 0 ||
            last.remove.timing.wall <= 0) {
            std::printf("a run failed: %zu files copied, %zu left; status lines: %s / %s\n",
                        last.copiedFiles, last.leftFiles, last.copy.status.c_str(),
                        last.remove.status.c_str());
            return false;
        }
        cp.add(last.cp);
        safe.add(last.safe);
        rm.add(last.rm);
        copy.add(last.copy.timing);
        remove.add(last.remove.timing);
    }
    cp.print("cp -r");
    safe.print("safe copy (unnamed, timed)");
    copy.print(last.copy.boxShown ? "Copy Dir (progress box up)" : "Copy Dir (no progress box)");
    rm.print("rm -r");
    remove.print(last.remove.boxShown ? "Delete Dir (progress box up)"
                                      : "Delete Dir (no progress box)");
    bench::PrintTimeRatio("Copy Dir against cp -r", copy, cp, "<= 1.20");
    bench::PrintTimeRatio("the safe copy against cp -r", safe, cp, "none: the floor");
    bench::PrintTimeRatio("Copy Dir against the safe copy", copy, safe, "none of its own");
    bench::PrintTimeRatio("Delete Dir against rm -r", remove, rm, "<= 1.20");
    return true;
}

} // namespace

// Usage: trees_bench [files ...], each 1,000 or more: trees of that many files, ten in every
// directory, a tenth of the directories at the top with nine below each; 0 stands for one
// directory of 20,000 files, where a cost per entry that grows with the directory shows.
int main(int argc, char** argv) {
    return bench::MeasureEachSize(argc, argv, {1000, 10000, 100000}, [](long files) {
        Shape shape = files == 0 ? Shape{0, 0, 20000} : Shape{int(files / 100), 9, 10};
        return Measure(shape, bench::Rounds);
    });
}
