// Copy Files of one large file through the real command, in the program running on the memory
// screen with the progress box up, against cp of the same file on the same disk. Measured, never
// asserted.
#include "../support/host_tools.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "program_harness.h"
#include "quorvel_ids.h"

namespace {

struct CopyRun {
    bench::Timing timing;
    bool boxShown = false;
    std::string status;
};

// Until the command has ended the user presses a key that means nothing, so that the program
// runs on between looks; then the time is taken and the program closed.
void AwaitEnd(ProgramHarness& program, CopyRun& run, const bench::Stopwatch& watch) {
    if (CommandBusy) {
        if (IsWindowVisible(StatusBox))
            run.boxShown = true;
        program.user().key(VK_SHIFT).then([&] { AwaitEnd(program, run, watch); });
        return;
    }
    run.timing = watch.stop();
    run.status = ProgramHarness::text(IDC_STATUS);
    program.closeWithAltF4();
}

// One round on fresh drives: cp of the file, then Copy Files of it, both on drive C:.
CopyRun OneRound(int64_t size, bench::Timing& cpTiming) {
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
    if (bench::RunHostTool({"cp", source, copied}, &cpTiming) != 0)
        return run;
    std::filesystem::remove(copied);
    sync();
    bench::Stopwatch watch;
    program.user().then([&] {
        SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_SETSEL, TRUE, -1);
        watch = bench::Stopwatch();
    });
    program.user().alt('c').then([&] { AwaitEnd(program, run, watch); });
    program.run();
    // The copy is whole, under whatever case the disk gave its name.
    uint64_t copiedSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(program.drives().host('c', "DST")))
        copiedSize += entry.file_size();
    if (copiedSize != uint64_t(size))
        run.timing = {};
    return run;
}

} // namespace

int main(int argc, char** argv) {
    int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 512;
    const int64_t size = mebibytes << 20;
    std::printf("copying a %lld MiB file, %d rounds (median, spread)\n", (long long)mebibytes,
                bench::Rounds);
    bench::Series cp, program;
    CopyRun last;
    for (int round = 0; round < bench::Rounds; round++) {
        bench::Timing cpTiming;
        last = OneRound(size, cpTiming);
        if (cpTiming.wall <= 0 || last.timing.wall <= 0) {
            std::printf("a copy failed; status line: %s\n", last.status.c_str());
            return 1;
        }
        cp.add(cpTiming);
        program.add(last.timing);
    }
    const double mib = double(mebibytes);
    cp.print("cp");
    program.print("Copy Files");
    std::printf("  MiB/s (medians): cp %.1f, Copy Files %.1f\n", mib / cp.wall(),
                mib / program.wall());
    std::printf("  progress box shown: %s; status line: %s\n", last.boxShown ? "yes" : "no",
                last.status.c_str());
    bench::PrintThroughputRatio("Copy Files against cp", program, cp, ">= 0.95");
    return 0;
}
