// The program, on the memory screen, showing a directory of many files: the refresh that fills
// its drive box, directory list and file list, in two kinds each round. First after another
// program added a file: the host's word of it is taken into the directory's view, which is not
// read again, and the facts kept from the last listing are recalled (only the new file's are
// read). Then, in the same round, with nothing kept (every view let go, as when the cache lets
// everything go): the directory is read again, every entry named again and every entry's facts
// read. Against ls -f of the same directory (names only) and find -printf '%s %T@' (each
// entry's facts, as a listing needs). Measured, never asserted.
#include "../support/host_tools.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app_state.h"
#include "dos/dir_view.h"
#include "program_harness.h"
#include "quorvel_ids.h"

namespace {

bool Measure(int files) {
    ProgramHarness program("[windows]\n[Quorvel]\nMain Dir=C:\\BIG\nAlt Dir=C:\\\n");
    program.dir("C:\\BIG");
    program.enter("C:\\BIG");
    const std::string directory = program.drives().host('c', "BIG");
    bench::MakeEmptyFiles(directory, "file", files);
    std::printf("a directory of %d files, %d rounds (median, spread)\n", files, bench::Rounds);
    bench::Series ls, find, refresh, afresh;
    long shown = 0, shownAfresh = 0;
    bool failed = false;
    program.user().then([&] {
        for (int round = 0; round < bench::Rounds && !failed; ++round) {
            bench::Timing timing;
            failed = bench::RunHostTool({"ls", "-f", directory}, &timing, true) != 0;
            ls.add(timing);
            failed |=
                bench::RunHostTool({"find", directory, "-printf", "%s %T@\\n"}, &timing, true) != 0;
            find.add(timing);
            // A change made by another program, which the next refresh must show.
            std::string added = directory + "/added" + std::to_string(round) + ".txt";
            close(open(added.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
            bench::Stopwatch watch;
            SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
            refresh.add(watch.stop());
            shown = long(SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_GETCOUNT, 0, 0));
            dos::DropDirViews();
            bench::Stopwatch again;
            SendMessage(MainWindow, WM_COMMAND, CMD_REFRESH, 0);
            afresh.add(again.stop());
            shownAfresh = long(SendDlgItemMessage(MainWindow, IDC_FILELIST, LB_GETCOUNT, 0, 0));
        }
    });
    program.closeWithAltF4();
    program.run();
    if (failed)
        return false;
    std::printf("  files in the list after the last refresh: %ld, with nothing kept: %ld\n", shown,
                shownAfresh);
    ls.print("ls -f");
    find.print("find -printf '%s %T@'");
    refresh.print("refresh after others' change");
    afresh.print("refresh with nothing kept");
    bench::PrintTimeRatio("refresh with nothing kept against ls -f", afresh, ls,
                          "<= 2.0 at 100,000 files");
    bench::PrintTimeRatio("refresh with nothing kept against find -printf", afresh, find,
                          "none of its own");
    // The goal holds for both: the first is how a directory is shown again after others
    // changed it, the second how one is shown that nothing was kept of.
    bench::PrintTimeRatio("refresh after others' change against ls -f", refresh, ls,
                          "<= 2.0 at 100,000 files");
    return shown == files + bench::Rounds && shownAfresh == shown;
}

} // namespace

// Usage: dir_refresh_bench [files ...]; 1,000, 10,000 and 100,000 when none are given.
int main(int argc, char** argv) {
    return bench::MeasureEachSize(argc, argv, {1000, 10000, 100000},
                                  [](long files) { return Measure(int(files)); });
}
