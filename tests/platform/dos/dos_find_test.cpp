// Find first / find next on real temporary drives.
#include "dos/dos_search.h"
#include "dos_test_util.h"
#include "host_file.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using Names = std::vector<std::string>;

namespace {

// The attribute bits are stored as text such as 0x22, without a closing zero byte. A failed ASSERT
// leaves just this helper, so the calling test would run on with the attribute unset. The
// temporary drives must lie on a file system that takes user extended attributes.
void SetAttrib(const std::string& path, const char* value) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0), 0) << path;
}

} // namespace

// The files are written out of order and in mixed case, and must come back sorted and in upper
// case. Writing sub/inner.txt also makes the directory SUB, which the 0x10 in the mask brings into
// the list.
TEST(DosFindFirst, ListsDotsFirstThenNamesInOrder) {
    TempDrives drives;
    for (const char* name : {"zeta.txt", "Alpha.txt", "beta", "sub/inner.txt", "MIXED.Doc"})
        drives.write('c', name, "x");

    EXPECT_EQ(ListNames("C:\\*.*", 0x10),
              (Names{"ALPHA.TXT", "BETA", "MIXED.DOC", "SUB", "ZETA.TXT"}))
        << "a root has no . and ..";
    EXPECT_EQ(ListNames("C:\\SUB\\*.*", 0x10), (Names{".", "..", "INNER.TXT"}));
    EXPECT_EQ(ListNames("C:\\SUB\\*.*", 0), (Names{"INNER.TXT"})) << "dots are directories";
    // A directory listed later the same way lists the same.
    EXPECT_EQ(ListNames("C:\\*.*", 0x10), ListNames("c:\\*.*", 0x10));
}

TEST(DosFindFirst, WildcardsAndTheAttributeMask) {
    TempDrives drives;
    for (const char* name : {"readme.txt", "read.me", "makefile", "a.b", "x.tx", "data/f"})
        drives.write('c', name, "x");
    drives.write('c', "hidden.txt", "h");
    drives.write('c', "system.sys", "s");
    // 0x22 is hidden (0x02) plus archive (0x20); 0x24 is system (0x04) plus archive.
    SetAttrib(drives.host('c', "hidden.txt"), "0x22");
    SetAttrib(drives.host('c', "system.sys"), "0x24");

    struct Case {
        const char* pattern;
        // Bits in the mask add entries to the plain files and take none away. SYSTEM.SYS stays out
        // with 0x02 and comes in with 0x06, which holds the system bit 0x04. The bits 0x01 and
        // 0x20 add nothing here, because archive files are already listed with a mask of 0.
        WORD mask;
        Names names;
    } cases[] = {
        {"*.*", 0, {"A.B", "MAKEFILE", "READ.ME", "README.TXT", "X.TX"}},
        {"*", 0, {"MAKEFILE"}},
        {"*.", 0, {"MAKEFILE"}},
        {"*.TXT", 0, {"README.TXT"}},
        {"*.T?", 0, {"X.TX"}},
        {"*.T??", 0, {"README.TXT", "X.TX"}},
        {"READ*.*", 0, {"READ.ME", "README.TXT"}},
        {"?.*", 0, {"A.B", "X.TX"}},
        {"r*.m?", 0, {"READ.ME"}},
        {"*.*", 0x02, {"A.B", "HIDDEN.TXT", "MAKEFILE", "READ.ME", "README.TXT", "X.TX"}},
        {"*.*", 0x04, {"A.B", "MAKEFILE", "READ.ME", "README.TXT", "SYSTEM.SYS", "X.TX"}},
        {"*.*", 0x10, {"A.B", "DATA", "MAKEFILE", "READ.ME", "README.TXT", "X.TX"}},
        {"*.SYS", 0x02, {}},
        {"*.SYS", 0x06, {"SYSTEM.SYS"}},
        {"*.*", 0x01 | 0x20, {"A.B", "MAKEFILE", "READ.ME", "README.TXT", "X.TX"}},
        {"readme.txt", 0, {"README.TXT"}},
        {"NOPE.TXT", 0x37, {}},
    };
    for (const Case& c : cases) {
        Names names = ListNames((std::string("C:\\") + c.pattern).c_str(), c.mask);
        EXPECT_EQ(names, c.names) << c.pattern << " mask " << c.mask;
    }
    // A dot-file is hidden (its alias is listed with 0x02 only).
    drives.write('c', ".dotfile", "d");
    // These are the five plain files of the first table row; the dot-file must not make a sixth.
    EXPECT_EQ(ListNames("C:\\*.*", 0).size(), 5u);
    auto all = List("C:\\*.*", 0x02);
    int dotted = 0;
    // Searching backwards from position 0 is a prefix test, so whatever follows the tilde in the
    // alias is left open. An entry counts when both the prefix and the hidden bit fit.
    for (const Found& f : all)
        dotted += f.name.rfind("DOTF~", 0) == 0 && (f.attr & 0x02);
    EXPECT_EQ(dotted, 1);
}

TEST(DosFindFirst, ErrorsAreMissingDirectoryOrNoMatch) {
    TempDrives drives;
    drives.write('c', "dir/file.txt", "x");
    // Neither -1 nor the code left by the previous call equals the next expected one (18, 3, 15,
    // 0, 18), so a call that left this variable alone would fail its check.
    int16_t first = -1;
    ListNames("C:\\DIR\\*.BAK", 0x37, &first);
    EXPECT_EQ(first, 18);
    ListNames("C:\\NODIR\\*.*", 0x37, &first);
    EXPECT_EQ(first, 3);
    ListNames("Q:\\*.*", 0x37, &first);
    EXPECT_EQ(first, 15);
    ListNames("C:\\*.*", 0x37, &first);
    EXPECT_EQ(first, 0);
    ListNames("D:\\*.*", 0x37, &first);
    EXPECT_EQ(first, 18) << "an empty root";
}

// A mask of exactly 0x08 asks for the label. In 0x3F the same bit stands among others, and then
// the ordinary files are listed without the label.
TEST(DosFindFirst, VolumeLabelAloneWithTheVolumeBit) {
    TempDrives drives;
    drives.write('c', "file.txt", "x");
    drives.write('c', ".windows-label", "SYSTEMDISK1\n");
    auto label = List("C:\\*.*", 0x08);
    ASSERT_EQ(label.size(), 1u);
    // The label is split like a file name: the eleven characters SYSTEMDISK1 become SYSTEMDI, a
    // dot and SK1. The line break that ends the label file is dropped. A label of up to eight
    // characters, like the five of short, gets no dot.
    EXPECT_EQ(label[0], (Found{"SYSTEMDI.SK1", 0x08}));
    EXPECT_EQ(ListNames("C:\\*.*", 0x37), (Names{"FILE.TXT"})) << "the label file never shows";
    EXPECT_EQ(ListNames("C:\\*.*", 0x3F), (Names{"FILE.TXT"}));

    drives.write('d', ".windows-label", "short\n");
    EXPECT_EQ(ListNames("D:\\*.*", 0x08), (Names{"short"})) << "kept as written";
    drives.write('d', "sub/.windows-label", "NOTALABEL\n");
    EXPECT_EQ(ListNames("D:\\SUB\\*.*", 0x08), Names{}) << "labels live in roots only";
    EXPECT_EQ(ListNames("C:\\*.*", 0x08).size(), 1u);
    unlink(drives.host('c', ".windows-label").c_str());
    // The label vanishes together with its host file, so a label found earlier must not be
    // remembered past that.
    EXPECT_EQ(ListNames("C:\\*.*", 0x08), Names{});
}

// A link to a directory must look like a file, so that a walk through the tree does not follow it
// out of the tree or round in a circle. Pipes and devices stay out of listings even when they are
// reached through a link.
TEST(DosFindFirst, LinksToDirectoriesAreFilesAndSpecialFilesNeverShow) {
    TempDrives drives;
    drives.write('c', "real/inside.txt", "x");
    drives.write('c', "target.txt", "twelve bytes");
    ASSERT_EQ(symlink(drives.host('c', "real").c_str(), drives.host('c', "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("target.txt", drives.host('c', "filelink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", drives.host('c', "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(drives.host('c', "fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("fifo", drives.host('c', "fifolink").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", drives.host('c', "devlink").c_str()), 0);

    DosFindRecord record;
    // The searches further down fill this record although List runs in between, so the test relies
    // on List putting the transfer area back when it is done.
    DosSetTransferArea(&record);
    std::vector<Found> found = List("C:\\*.*", 0x37);
    // FIFO, FIFOLINK and DEVLINK are absent although the mask 0x37 is wide. DANGLING is still
    // listed as a file, although its target does not exist.
    EXPECT_EQ(found, (std::vector<Found>{{"DANGLING", 0x20},
                                         {"DIRLINK", 0x20},
                                         {"FILELINK", 0x20},
                                         {"REAL", 0x10},
                                         {"TARGET.TXT", 0x20}}));
    ASSERT_EQ(DosFindFirst("C:\\FILELINK", 0x37), 0);
    // The text "twelve bytes" is 12 bytes long, so the size comes from the target and not from the
    // link, whose own length would be that of the path stored in it. The cast copies the field
    // first, since EXPECT_EQ takes references and a field of a packed record cannot be bound to
    // one.
    EXPECT_EQ(DWORD(record.size), 12u) << "a link to a file is the file";
    ASSERT_EQ(DosFindFirst("C:\\DIRLINK", 0x37), 0);
    EXPECT_EQ(DWORD(record.size), 0u);
    EXPECT_EQ(DosFindFirst("C:\\FIFO", 0x37), 18);

    // Deleting the link to a directory removes the link alone.
    EXPECT_EQ(DosDeleteFile("C:\\DIRLINK"), 0);
    EXPECT_EQ(drives.read('c', "real/inside.txt"), "x");
    // Opening the pipe is refused at once rather than waiting for a writer.
    WORD handle;
    // An ordinary host open of a pipe for reading blocks until a writer comes, which would hang
    // the test here. Error 2 says that the file is not found, in line with the listing that leaves
    // it out.
    EXPECT_EQ(DosOpenFile("C:\\FIFO", 0, &handle), 2);
    EXPECT_EQ(DosOpenFile("C:\\FIFOLINK", 0, &handle), 2);
    EXPECT_EQ(DosCreateFile("C:\\fifo", 0, &handle), 5) << "the name is taken on the host";
}

TEST(DosFindFirst, SizesTimesAndDates) {
    TempDrives drives;
    drives.write('c', "old.txt", "o");
    drives.write('c', "new.txt", "n");
    std::string big = drives.host('c', "big.bin");
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(5) << 32) + 7), 0); // sparse: 20 GiB and 7 bytes
    close(fd);

    // DOS keeps seconds in steps of two, so an even 58 survives the round trip and is stored as
    // 29. The time is built as local time because that is what the record shows.
    const time_t when = LocalTime(1999, 12, 31, 23, 59, 58);
    timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(drives.host('c', "new.txt").c_str(), times), 0);
    times[0].tv_sec = times[1].tv_sec = 86400 * 365; // 1971
    ASSERT_EQ(utimes(drives.host('c', "old.txt").c_str(), times), 0);

    DosFindRecord record;
    DosSetTransferArea(&record);
    ASSERT_EQ(DosFindFirst("C:\\BIG.BIN", 0), 0);
    // The record's own size field holds the low 32 bits, here 7. DosFoundSize adds the high half,
    // 5, which has no room in that field.
    EXPECT_EQ(DWORD(record.size), 7u);
    EXPECT_EQ(DosFoundSize(&record), (uint64_t(5) << 32) + 7);
    ASSERT_EQ(DosFindFirst("C:\\NEW.TXT", 0), 0);
    // The high word is the date: years since 1980 from bit 9, the month from bit 5, then the day.
    // For 1999-12-31 that is 19, 12 and 31. The low word is the time: hours from bit 11, minutes
    // from bit 5, then half seconds, here 23, 59 and 29.
    EXPECT_EQ(record.time >> 16, ((1999 - 1980) << 9) | (12 << 5) | 31u);
    EXPECT_EQ(record.time & 0xFFFF, (23u << 11) | (59 << 5) | 29);
    ASSERT_EQ(DosFindFirst("C:\\OLD.TXT", 0), 0);
    // Years are counted from 1980 and cannot go below zero, so the 1971 date is raised to the
    // earliest one: year 0, month 1, day 1, with a time of 0.
    EXPECT_EQ(DWORD(record.time), DWORD((1 << 5) | 1) << 16) << "before 1980: 1980-01-01 00:00";
    // BIG.BIN left a high half of 5 two searches ago. If it stayed behind, this one-byte file
    // would be reported as 20 GiB and 1 byte.
    EXPECT_EQ(DosFoundSize(&record), 1u) << "the high half belongs to this entry";
}

TEST(DosFindNext, NestedSearchesThirtyDeep) {
    TempDrives drives;
    std::string path;
    for (int depth = 0; depth < 30; ++depth) {
        if (depth)
            path += '/';
        path += 'd';
        drives.write('c', path + "/a.txt", "a");
        drives.write('c', path + "/b.txt", "b");
    }
    // A walk as the directory walker makes it: one record per level, each search set going again
    // after the whole search below it.
    int visited = 0;
    // The walk searches with the relative pattern *.*, so it depends on the current directory: it
    // steps down before the recursive call and back up after it. A failed ASSERT returns from this
    // one level of the walk, not from the test.
    std::function<void(int)> walk = [&](int depth) {
        DosFindRecord record;
        DosSetTransferArea(&record);
        for (int16_t error = DosFindFirst("*.*", 0x10); error == 0; error = DosFindNext()) {
            ++visited;
            // Files have nothing below them. The entries . and .. are directories too, and
            // entering them would make the walk recurse without end.
            if (!(record.attr & 0x10) || record.name[0] == '.')
                continue;
            ASSERT_EQ(DosChangeDirectory(record.name), 0) << depth;
            walk(depth + 1);
            ASSERT_EQ(DosChangeDirectory(".."), 0);
            // DosFindNext continues the search in the current transfer area. The deeper call has
            // left that pointing at its own record, which went away when the call returned, so
            // this level must set its record again before the loop goes on.
            DosSetTransferArea(&record);
        }
    };
    walk(0);
    // The root adds 1, the 29 directories that hold another D add 5 each, and the deepest adds 4,
    // which makes 150.
    EXPECT_EQ(visited, 1 + 29 * 5 + 4) << "root D; each level . .. A B D, the deepest without D";
    EXPECT_EQ(dos::LiveSearches(), 0u) << "ended searches give their slots back";
}

TEST(DosFindNext, AbandonedSearchesStayBounded) {
    TempDrives drives;
    for (int i = 0; i < 5; ++i)
        drives.write('c', std::string("f").append(std::to_string(i)).append(".txt"), "x");
    DosFindRecord kept;
    DosSetTransferArea(&kept);
    ASSERT_EQ(DosFindFirst("C:\\*.*", 0), 0);
    // The name is copied out so that it can be compared after the failed DosFindNext at the end.
    std::string firstName = kept.name;

    // The bytes the program holds from the heap, counted by the allocator, not the pages the
    // host happens to keep.
    auto held = [] {
        // The first field counts the bytes in use within the heap, the second those in blocks
        // mapped on their own, so large allocations are counted too.
        struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    DosFindRecord scratch;
    DosSetTransferArea(&scratch);
    // The sanitizer build leaves out the comparison below, and without the attribute this variable
    // would be reported as unused there.
    [[maybe_unused]] size_t before = held();
    // Five files match, so each search still has entries to give when the next one overwrites its
    // record. Nothing ever ends these searches, and the table itself must reuse their slots.
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(DosFindFirst("C:\\*.*", 0), 0);
    EXPECT_LE(dos::LiveSearches(), dos::MaxSearches);
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's allocator keeps its own books
    // A full table of slots costs some kilobytes; a byte lost per search would be 100 KB.
    size_t after = held();
    EXPECT_LT(after, before + 64 * 1024) << "bytes held grew from " << before << " to " << after;
#endif

    // The first search lost its slot long ago: it ends, and never continues another search.
    DosSetTransferArea(&kept);
    // The record still names a slot that has since gone to other searches. The mismatch must be
    // noticed and answered with 18, and the record must keep its old contents.
    EXPECT_EQ(DosFindNext(), 18);
    EXPECT_EQ(std::string(kept.name), firstName);

    // Non-wild searches take no slot at all.
    dos::ResetSearches();
    DosSetTransferArea(&scratch);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(DosFindFirst("C:\\F1.TXT", 0), 0);
    // A name without wildcards can match one entry at most, so there is nothing to remember: no
    // slot is in use, and the next call answers 18 at once.
    EXPECT_EQ(dos::LiveSearches(), 0u);
    EXPECT_EQ(DosFindNext(), 18);
}

// Two searches run side by side and take turns through the transfer area. The second moves on to B
// first; the first must then also give B, not C, because the other's step must not move it.
TEST(DosFindNext, CopiesOfARecordContinueTheSameSearchOnly) {
    TempDrives drives;
    for (const char* name : {"a", "b", "c", "d"})
        drives.write('c', name, "x");
    DosFindRecord one, two;
    DosSetTransferArea(&one);
    ASSERT_EQ(DosFindFirst("C:\\*.*", 0), 0);
    DosSetTransferArea(&two);
    ASSERT_EQ(DosFindFirst("C:\\?", 0), 0);
    ASSERT_EQ(DosFindNext(), 0);
    EXPECT_STREQ(two.name, "B");
    DosSetTransferArea(&one);
    ASSERT_EQ(DosFindNext(), 0);
    EXPECT_STREQ(one.name, "B") << "each record carries its own search";
}

TEST(DosFindNext, DirectoryChangedDuringTheSearch) {
    TempDrives drives;
    // Starting at 100 gives all names the same length, so sorted order and number order agree.
    for (int i = 0; i < 20; ++i)
        drives.write('c', "t/f" + std::to_string(100 + i), "x");
    DosFindRecord record;
    DosSetTransferArea(&record);
    Names seen;
    int i = 0;
    for (int16_t error = DosFindFirst("C:\\T\\*.*", 0); error == 0; error = DosFindNext(), ++i) {
        seen.push_back(record.name);
        // Delete what was found (as a bottom-up delete does), delete one ahead, make new ones.
        ASSERT_EQ(DosDeleteFile((std::string("C:\\T\\") + record.name).c_str()), 0);
        // At this point F103 is the current entry and F110 is still ahead. Its deletion must be
        // noticed although the search began while it existed.
        if (i == 3) {
            ASSERT_EQ(DosDeleteFile("C:\\T\\F110"), 0);
        }
        WORD handle;
        // The new names start with N and sort behind every F, just where a search that kept
        // reading the live directory would run into them.
        ASSERT_EQ(DosCreateFile(("C:\\T\\N" + std::to_string(i)).c_str(), 0, &handle), 0);
        ASSERT_EQ(DosCloseFile(handle), 0);
    }
    Names expected;
    for (int k = 0; k < 20; ++k)
        if (k != 10)
            expected.push_back(std::string("F").append(std::to_string(100 + k)));
    EXPECT_EQ(seen, expected) << "every remaining entry once, nothing made since";
}

TEST(DosFindNext, ADeletingWalkSeesWhatOthersChangeAheadOfIt) {
    // Our own deletes come one per entry; between them another program makes files ahead
    // read-only or hidden. Each entry is shown with its facts as they stand when it comes (new
    // files carry the archive bit).
    TempDrives drives;
    constexpr int Files = 24;
    auto host = [&](int k) { return drives.host('c', "t/f" + std::to_string(100 + k)); };
    for (int k = 0; k < Files; ++k)
        drives.write('c', "t/f" + std::to_string(100 + k), "x");
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<Found> seen;
    for (int16_t error = DosFindFirst("C:\\T\\*.*", 0); error == 0; error = DosFindNext()) {
        seen.push_back({record.name, record.attr});
        int k = std::atoi(record.name + 1) - 100;
        // A read-only file cannot be deleted through DOS, so the one made read-only earlier is
        // made writable again first. Its attributes were already recorded above.
        ASSERT_EQ(chmod(host(k).c_str(), 0644), 0);
        ASSERT_EQ(DosDeleteFile((std::string("C:\\T\\") + record.name).c_str()), 0);
        if (k % 3 == 0 && k + 2 < Files) {
            // At k = 0, file 1 becomes read-only and file 2 hidden, and so on for each group of
            // three. The changes go straight to the host, so the search cannot learn of them from
            // its own calls.
            ASSERT_EQ(chmod(host(k + 1).c_str(), 0444), 0);
            SetAttrib(host(k + 2), "0x2");
        }
    }
    std::vector<Found> expected;
    // Of each three files the first shows 0x20, the second 0x21 with the read-only bit added, and
    // the third is left out as hidden. With 24 files, 16 are seen.
    for (int k = 0; k < Files; ++k)
        if (k % 3 != 2)
            expected.push_back({"F" + std::to_string(100 + k), BYTE(k % 3 == 1 ? 0x21 : 0x20)});
    EXPECT_EQ(seen, expected) << "hidden files are not asked for; read-only ones show it";
}

namespace {

// Every entry a directories-only search lists, with its attributes.
std::vector<Found> ListDirectories(const char* pattern) {
    // The record lives on this function's stack, so the caller's transfer area is remembered and
    // put back before returning. Otherwise later searches would write into memory that is no
    // longer valid.
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<Found> found;
    // The special first call alone marks the search as one for directories; the ordinary
    // DosFindNext carries that on. The mask 0x06 lets hidden and system directories in.
    for (int16_t error = dos::FindFirstDirectory(pattern, 0x06); error == 0;
         error = DosFindNext())
        found.push_back({record.name, record.attr});
    DosSetTransferArea(previous);
    return found;
}

// The size of each entry a plain search lists, by name.
std::vector<std::pair<std::string, DWORD>> ListSizes(const char* pattern) {
    // As in ListDirectories, the caller's transfer area is kept and restored around the local
    // record.
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<std::pair<std::string, DWORD>> found;
    for (int16_t error = DosFindFirst(pattern, 0); error == 0; error = DosFindNext()) {
        DWORD size = record.size; // the record is packed
        found.emplace_back(record.name, size);
    }
    DosSetTransferArea(previous);
    return found;
}

} // namespace

TEST(DosFindNext, AFileGrownByAnotherProcessMidListingShowsItsNewSizeFurtherOn) {
    TempDrives drives;
    // More entries than one reading ahead holds, so that the listing goes on past it.
    constexpr int Files = 20000;
    ASSERT_EQ(mkdir(drives.host('c', "big").c_str(), 0755), 0);
    for (int i = 0; i < Files; ++i)
        close(open(drives.host('c', "big/f" + std::to_string(i)).c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC, 0644));
    auto first = ListSizes("C:\\BIG\\*.*");
    ASSERT_EQ(first.size(), size_t(Files));
    // Listed once, the facts are kept; a listing again recalls them as it goes. Another process
    // grows a file far ahead in the order while the listing is under way.
    const std::string late = first[15000].first;
    // The listing gives names in upper case, but the files were made in lower case and the host
    // tells the two apart. The child needs the host spelling to open the file.
    std::string lower = late;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<std::pair<std::string, DWORD>> found;
    for (int16_t error = DosFindFirst("C:\\BIG\\*.*", 0); error == 0; error = DosFindNext()) {
        DWORD size = record.size; // the record is packed
        found.emplace_back(record.name, size);
        if (found.size() == 10) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int fd = open(drives.host('c', "big/" + lower).c_str(), O_WRONLY | O_APPEND);
                // _exit ends the child without running destructors or exit handlers, which would
                // otherwise act on the test's objects a second time. The exit code is the one
                // thing the child reports back.
                _exit(fd >= 0 && write(fd, "grown", 5) == 5 ? 0 : 1);
            }
            int status = 0;
            // Waiting here makes sure that the file has grown before the listing asks for entry
            // 11.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    DosSetTransferArea(previous);
    ASSERT_EQ(found.size(), first.size());
    EXPECT_EQ(found[15000].first, late);
    EXPECT_EQ(found[15000].second, 5u) << late << " shows the size it had before";
    // The neighbour is still empty, which shows that the new size landed on the right entry.
    EXPECT_EQ(found[14999].second, 0u);
}

TEST(FindFirstDirectory, ListsTheDirectoriesWithTheirBitsAndNoFiles) {
    TempDrives drives;
    for (const char* name : {"top/file.txt", "top/other", "top/sub/inner", "top/zed/inner"})
        drives.write('c', name, "x");
    drives.write('c', "top/hid/inner", "x");
    SetAttrib(drives.host('c', "top/hid"), "0x2");
    ASSERT_EQ(symlink(drives.host('c', "top/sub").c_str(), drives.host('c', "top/link").c_str()),
              0);

    // HID shows 0x12, the directory bit 0x10 plus the hidden bit 0x02 set above. The files of TOP
    // are missing, while . and .. count as directories.
    EXPECT_EQ(ListDirectories("C:\\TOP\\*.*"),
              (std::vector<Found>{{".", 0x10}, {"..", 0x10}, {"HID", 0x12}, {"SUB", 0x10},
                                  {"ZED", 0x10}}))
        << "a link to a directory is shown as a file, so it is no directory either";
    EXPECT_EQ(ListDirectories("C:\\TOP\\SUB"), (std::vector<Found>{{"SUB", 0x10}}));
    EXPECT_EQ(ListDirectories("C:\\TOP\\FILE.TXT"), (std::vector<Found>{}));
}

TEST(DosFindFirst, AListingAgainRecallsTheFactsUntilAFileChanges) {
    TempDrives drives;
    // Enough entries for the facts to be read in several threads and kept.
    constexpr int Files = 12000;
    drives.write('c', "big/keep", "x");
    for (int i = 0; i < Files; ++i)
        close(open(drives.host('c', "big/f" + std::to_string(i)).c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC, 0644));
    auto first = ListSizes("C:\\BIG\\*.*");
    ASSERT_EQ(first.size(), size_t(Files + 1));
    EXPECT_EQ(ListSizes("C:\\BIG\\*.*"), first) << "read again, or recalled, the facts agree";

    // Another program grows two files, one early and one late in the order.
    drives.write('c', "big/f1", "grown");
    drives.write('c', "big/f9999", "grown too");
    auto after = ListSizes("C:\\BIG\\*.*");
    ASSERT_EQ(after.size(), first.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // The whole name is compared, so F10 or F100 is not taken for F1. The sizes are the
        // lengths of the texts written: 5 for "grown", 9 for "grown too", 1 for KEEP and 0 for the
        // rest.
        DWORD expected = after[i].first == "F1"      ? 5
                         : after[i].first == "F9999" ? 9
                         : after[i].first == "KEEP"  ? 1
                                                     : 0;
        EXPECT_EQ(after[i].second, expected) << after[i].first;
    }
}
