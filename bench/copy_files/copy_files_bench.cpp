// Copy Files of one large file through the real command, in the program running on the memory
// screen with the progress box up, against cp of the same file on the same disk. Measured, never
// asserted.
#include "../support/host_tools.h"
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "program_harness.h"
#include "quorvel_ids.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct CopyRun {
    double seconds = 0;
    bool boxShown = false;
    std::string status;
};

// Until the command has ended the user presses a key that means nothing, so that the program
// runs on between looks; then the time is taken and the program closed.
void AwaitEnd(ProgramHarness& program, CopyRun& run, Clock::time_point& start) {
    if (CommandBusy) {
        if (IsWindowVisible(StatusBox))
            run.boxShown = true;
        program.user().key(VK_SHIFT).then([&] { AwaitEnd(program, run, start); });
        return;
    }
    run.seconds = bench::Seconds(start);
    run.status = ProgramHarness::text(IDC_STATUS);
    program.closeWithAltF4();
}

// One round on fresh drives: cp of the file, then Copy Files of it, both on drive C:.
CopyRun OneRound(int64_t size, double& cpSeconds) {
    ProgramHarness program("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=C:\\DST\n");
    // Pictures at a terminal's pace, not at every step of the script.
    program.user().followRealTime();
    program.dir("C:\\SRC");
    program.dir("C:\\DST");
    program.enter("C:\\SRC");
    const std::string source = program.drives().host('c', "SRC/BIG.DAT");
    const std::string copied = program.drives().host('c', "CP.DAT");
    bench::WritePatternFile(source, size);
    CopyRun run;
    sync();
    Clock::time_point start = Clock::now();
    if (bench::RunHostTool({"cp", source, copied}) != 0)
        return run;
    cpSeconds = bench::Seconds(start);
    std::filesystem::remove(copied);
    sync();
    program.user().then([&] {
        SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, -1);
        start = Clock::now();
    });
    program.user().alt('c').then([&] { AwaitEnd(program, run, start); });
    program.run();
    // The copy is whole, under whatever case the disk gave its name.
    uint64_t copiedSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(program.drives().host('c', "DST")))
        copiedSize += entry.file_size();
    if (copiedSize != uint64_t(size))
        run.seconds = 0;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const int64_t size = mebibytes << 20;
    const int rounds = 2;
    std::printf("copying a %lld MiB file, %d rounds\n", (long long)mebibytes, rounds);
    double bestCp = 1e30;
    double bestProgram = 1e30;
    CopyRun last;
    for (int round = 0; round < rounds; round++) {
        double cpSeconds = 0;
        last = OneRound(size, cpSeconds);
        if (cpSeconds <= 0 || last.seconds <= 0) {
            std::printf("a copy failed; status line: %s\n", last.status.c_str());
            return 1;
        }
        bestCp = std::min(bestCp, cpSeconds);
        bestProgram = std::min(bestProgram, last.seconds);
    }
    const double mib = double(mebibytes);
    std::printf("cp:         %8.3f s  %8.1f MiB/s\n", bestCp, mib / bestCp);
    std::printf("Copy Files: %8.3f s  %8.1f MiB/s\n", bestProgram, mib / bestProgram);
    std::printf("progress box shown: %s; status line: %s\n", last.boxShown ? "yes" : "no",
                last.status.c_str());
    std::printf("throughput of Copy Files against cp: %.2f (goal >= 0.90)\n", bestCp / bestProgram);
    return 0;
}
