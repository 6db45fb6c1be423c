// COPYFILE and MOVEFILE killed at many moments: a child process copies a large file (a new
// destination, over an old one, or moved to another drive) and is killed with SIGKILL once it
// has written a given share of it, at points spread over the whole copy and the naming after it.
// After every kill the destination is as it was or whole, the source is never lost, and no work
// file is left where the host has unnamed files; where it has none, what a kill left is hidden
// from DOS and removed by the next copy into that directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "host_file.h"
#include "host_tree.h"
#include "msdos.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"

namespace {

constexpr size_t FileSize = 20 << 20;
constexpr int KillPoints = 24;

enum class Operation { NewCopy, Replace, MoveAcrossDrives };

struct KillCase {
    const char* name;
    Operation operation;
    bool unnamedFiles; // the host offers unnamed files (else the copies use work names)
};

std::string PrintCase(const ::testing::TestParamInfo<KillCase>& info) {
    return info.param.name;
}

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

// The names DOS lists in a directory.
std::vector<std::string> DosNames(const char* pattern) {
    std::vector<std::string> names;
    DosFindRecord record;
    DosSetTransferArea(&record);
    for (int16_t error = DosFindFirst(pattern, 0x37); error == 0; error = DosFindNext()) {
        if (record.name[0] != '.')
            names.emplace_back(record.name);
    }
    return names;
}

class CopyKillTest : public ::testing::TestWithParam<KillCase> {
  protected:
    void SetUp() override {
        if (!child_process::CanCountWrites())
            GTEST_SKIP() << "the host does not count the bytes a process writes (/proc/<pid>/io)";
        source_ = host_tree::Pattern(FileSize, 7);
        old_ = host_tree::Pattern(FileSize / 3, 99);
        std::filesystem::create_directories(drives_.host('d', "out"));
    }
    void TearDown() override { DosClearFaults(); }

    std::string Source() const { return drives_.host('c', "big.dat"); }
    std::string Destination() const { return drives_.host('d', "out/big.dat"); }

    // The disk as it stands before each run.
    void Prepare() {
        WriteHostFile(Source(), source_);
        std::filesystem::remove(Destination());
        if (GetParam().operation == Operation::Replace)
            WriteHostFile(Destination(), old_);
    }

    int RunInChild() const {
        if (!GetParam().unnamedFiles)
            DosInjectFault(DosFault::Unnamed, 1000, 0);
        if (GetParam().operation == Operation::MoveAcrossDrives)
            return MOVEFILE("C:\\BIG.DAT", "D:\\OUT\\big.dat");
        return COPYFILE("C:\\BIG.DAT", "D:\\OUT\\big.dat");
    }

    TempDrives drives_;
    std::string source_;
    std::string old_;
};

TEST_P(CopyKillTest, EveryDestinationIsAsItWasOrWhole) {
    const KillCase& c = GetParam();
    int killedMidway = 0;
    int leftovers = 0;
    for (int point = 0; point < KillPoints; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        Prepare();
        // Most points fall among the writes; the last ones after the last write (the checks
        // and the naming), a few looks apart.
        int64_t bytes = int64_t(FileSize) * point / (KillPoints - 4);
        int moreLooks = bytes >= int64_t(FileSize) ? (point - (KillPoints - 4)) * 3 : 0;
        auto outcome = child_process::KillAfterWriting(
            [this] { return RunInChild(); }, std::min(bytes, int64_t(FileSize)), moreLooks);
        ASSERT_TRUE(outcome.killed || outcome.exitCode == 0) << "the child got stuck or failed";
        // (A child that is quicker than the looks at it may end before its kill point.)
        killedMidway += outcome.killed && bytes < int64_t(FileSize);

        std::optional<std::string> now = ReadHostFile(Destination());
        std::optional<std::string> was =
            c.operation == Operation::Replace ? std::optional(old_) : std::nullopt;
        EXPECT_TRUE(now == was || now == source_)
            << "the destination holds " << (now ? now->size() : 0) << " bytes that are neither";
        std::optional<std::string> sourceNow = ReadHostFile(Source());
        if (c.operation == Operation::MoveAcrossDrives) {
            EXPECT_TRUE(sourceNow == source_ || (!sourceNow && now == source_))
                << "the moved file was lost";
        } else {
            EXPECT_TRUE(sourceNow == source_) << "the source changed";
        }
        if (!outcome.killed) {
            EXPECT_TRUE(now == source_) << "a copy that ended is not whole";
        }

        std::vector<std::string> work = host_tree::WorkFiles(drives_.host('d', "out"));
        if (c.unnamedFiles) {
            // Only a replace names its unnamed copy for the moment before the rename; a kill
            // just then leaves the whole copy and the old file.
            for (const std::string& name : work) {
                EXPECT_EQ(c.operation, Operation::Replace) << name;
                EXPECT_TRUE(now == old_);
                EXPECT_TRUE(ReadHostFile(drives_.host('d', "out/" + name)) == source_);
            }
        }
        leftovers += !work.empty();
        PlatformReset();
        for (const std::string& name : DosNames("D:\\OUT\\*.*"))
            EXPECT_EQ(name, "BIG.DAT");
        if (!work.empty()) {
            // The next copy into the directory takes away what the killed one left.
            drives_.write('c', "small.txt", "small");
            EXPECT_EQ(0, COPYFILE("C:\\SMALL.TXT", "D:\\OUT\\small.txt"));
            EXPECT_EQ((std::vector<std::string>{}), host_tree::WorkFiles(drives_.host('d', "out")));
            std::filesystem::remove(drives_.host('d', "out/small.txt"));
        }
    }
    // Most kills fell among the writes, so the test saw copies cut short.
    EXPECT_GE(killedMidway, (KillPoints - 4) / 2);
    if (!c.unnamedFiles) {
        // The kills among the writes leave work files for the next copy to take away. How many
        // depends on where a loaded machine lets each kill land (before the work file is made,
        // or after the copy was named), so only that they are seen is asked.
        EXPECT_GE(leftovers, killedMidway / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CopyKillTest,
    ::testing::Values(KillCase{"NewCopy", Operation::NewCopy, true},
                      KillCase{"Replace", Operation::Replace, true},
                      KillCase{"MoveAcrossDrives", Operation::MoveAcrossDrives, true},
                      KillCase{"NewCopyUnderWorkNames", Operation::NewCopy, false},
                      KillCase{"ReplaceUnderWorkNames", Operation::Replace, false},
                      KillCase{"MoveAcrossDrivesUnderWorkNames", Operation::MoveAcrossDrives,
                               false}),
    PrintCase);

} // namespace
