// The block-copy service on real temporary drives: blocks of at most 1 MiB that move both
// positions on, the buffer's way with the checks of read and write, and the end of the session.
#include "dos/file_handles.h"
#include "msdos.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The letters repeat only after 6526 bytes, 251 times 26. One mebibyte is not a multiple of that,
// so a block of that size left out or copied twice shifts the letters and shows in the comparison.
std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++)
        text[i] = char('a' + (i * 7 + i / 251) % 26);
    return text;
}

class BlockCopyTest : public ::testing::Test {
  protected:
    BlockCopyTest() {
        drives.write('c', "source.dat", Pattern(SourceSize));
        EXPECT_EQ(DosOpenFile("C:\\SOURCE.DAT", 0, &source), 0);
        EXPECT_EQ(DosCreateFile("D:\\target.dat", 0, &target), 0);
    }
    // Faults are cleared first so that one left waiting does not reach a later test. This body
    // runs before the members are destroyed, so both files are closed while the temporary drives
    // still exist.
    ~BlockCopyTest() override {
        DosClearFaults();
        DosCloseFile(source);
        DosCloseFile(target);
    }
    // One block; its error, with what was read and written.
    int16_t Step(DWORD* read, DWORD* written) {
        return DosCopyBlock(source, target, buffer.data(), WORD(buffer.size()), read, written);
    }

    // Two full blocks and a shorter one, 2397152 bytes in all, so a copy needs at least three
    // blocks with data before the empty one.
    static constexpr size_t SourceSize = 2 * DOS_COPY_BLOCK_MAX + 300000;
    TempDrives drives;
    WORD source = 0;
    WORD target = 0;
    // The size must fit a WORD, and being far below one mebibyte it tells a block that went
    // through the buffer from one that did not.
    std::vector<char> buffer = std::vector<char>(32000);
};

TEST_F(BlockCopyTest, MovesTheFileInBlocksOfAtMostOneMebibyteUntilAnEmptyOne) {
    std::vector<DWORD> blocks;
    DWORD read = 0, written = 0;
    do {
        ASSERT_EQ(Step(&read, &written), 0);
        EXPECT_EQ(read, written);
        EXPECT_LE(read, DOS_COPY_BLOCK_MAX);
        // The limit only stops a copy that never ends: even at 32000 bytes a block, the file takes
        // 75 blocks and the empty one.
        blocks.push_back(read);
    } while (read != 0 && blocks.size() < 200);
    DWORD total = 0;
    for (DWORD block : blocks)
        total += block;
    EXPECT_EQ(total, SourceSize);
    EXPECT_EQ(blocks.back(), 0u) << "the end is an empty block";
    uint64_t position = 0;
    // Moving by 0 from the current position, origin 1, reports the position without changing it.
    EXPECT_EQ(DosSeekFile(source, 0, 1, &position), 0);
    EXPECT_EQ(position, SourceSize) << "the source's position moved on with the blocks";
    EXPECT_EQ(DosSeekFile(target, 0, 1, &position), 0);
    EXPECT_EQ(position, SourceSize);
    ASSERT_EQ(DosCloseFile(target), 0);
    // The destructor closes whatever number is held here, so the one just closed must not stay.
    target = 0;
    EXPECT_EQ(drives.read('d', "target.dat"), Pattern(SourceSize));
}

TEST_F(BlockCopyTest, WithAFaultWaitingTheBlockGoesThroughTheBufferWithItsChecks) {
    // The nonzero start shows that a failed call sets both counts to 0 itself.
    DWORD read = 7, written = 7;
    DosInjectFault(DosFault::Read, 1, DOSERR_READ_FAULT);
    EXPECT_EQ(Step(&read, &written), DOSERR_READ_FAULT);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(written, 0u);

    DosInjectFault(DosFault::Write, 1, 0); // a full disk
    // A full disk is no error: the call returns 0, and the caller learns of it only from written
    // being less than read.
    EXPECT_EQ(Step(&read, &written), 0);
    EXPECT_EQ(read, buffer.size()) << "one buffer's worth";
    EXPECT_EQ(written, 0u) << "fewer written than read";

    DosInjectFault(DosFault::Write, 1, DOSERR_WRITE_FAULT);
    EXPECT_EQ(Step(&read, &written), DOSERR_WRITE_FAULT);

    ASSERT_EQ(Step(&read, &written), 0) << "no fault waiting: the next block as usual";
    EXPECT_EQ(read, written);
    EXPECT_GT(read, 0u);
}

TEST_F(BlockCopyTest, AHandleThatMayNotBeWrittenIsRefusedAsAWriteIs) {
    WORD readOnly = 0;
    // A second handle to the fixture's target, opened with mode 0 for reading only, so the refusal
    // comes from the handle's mode and not from the file.
    ASSERT_EQ(DosOpenFile("D:\\TARGET.DAT", 0, &readOnly), 0);
    DWORD read = 0, written = 0;
    EXPECT_EQ(DosCopyBlock(source, readOnly, buffer.data(), WORD(buffer.size()), &read, &written),
              DOSERR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(DosCopyBlock(source, WORD(31), buffer.data(), WORD(buffer.size()), &read, &written),
              DOSERR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseFile(readOnly), 0);
    // Neither refused copy may leave bytes behind.
    EXPECT_EQ(drives.read('d', "target.dat"), "");
}

TEST_F(BlockCopyTest, AtTheEndOfTheSessionNothingMoves) {
    DWORD read = 0, written = 0;
    // One block is copied first, so that the size checked at the end can show that the later call
    // added nothing.
    ASSERT_EQ(Step(&read, &written), 0);
    dos::StopFileTransfers();
    EXPECT_EQ(Step(&read, &written), DOSERR_READ_FAULT);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(written, 0u);
    uint64_t size = 0;
    // Origin 2 with offset 0 moves to the end, which gives the file's size.
    EXPECT_EQ(DosSeekFile(target, 0, 2, &size), 0);
    EXPECT_EQ(size, DOS_COPY_BLOCK_MAX) << "the first block only";
}

} // namespace
