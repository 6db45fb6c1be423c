// Drive facts and label services on real temporary drives, RAM disks and substitutes.
#include "child_process.h"
#include "dos_test_util.h"
#include "host/user_notices.h"
#include "host_file.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds what one request for a drive parameter block gave: the service's result, 0 on success and
// 0xFF on failure, and the raw bytes it filled in. Drives inside the block count from 0, so C is 2
// there, while callers ask for C as 3.
struct Block {
    BYTE result;
    BYTE bytes[DOS_DPB_SIZE];
    BYTE drive() const { return bytes[0]; }
    BYTE tables() const { return bytes[8]; }
    WORD highestCluster() const { return WORD(bytes[13] | bytes[14] << 8); }
};

Block ParameterBlock(BYTE drive) {
    Block block;
    // Filled with a pattern, so that a field the service leaves unwritten reads as 0xCC and fails
    // the comparison, where a zero could pass for drive A.
    std::memset(block.bytes, 0xCC, sizeof block.bytes);
    block.result = DosGetDriveParameterBlock(drive, block.bytes);
    return block;
}

// An extended control block for the label services.
std::array<BYTE, 44> LabelBlock(BYTE drive, const char* name, const char* newName = "") {
    // The array starts zeroed. The bytes set below mark an extended block (0xFF first), ask for
    // the volume label attribute (0x08 at offset 6) and give the drive, counted from 1 with 0 for
    // the default. Offsets 8 and 24 take the old and the new name.
    std::array<BYTE, 44> fcb{};
    fcb[0] = 0xFF;
    fcb[6] = 0x08;
    fcb[7] = drive;
    auto put = [&](int at, const char* text) {
        std::string padded(text);
        // A control block holds a name as 8 plus 3 characters, padded with blanks and without a
        // dot. A label runs straight through both parts: SYSTEMDISK1 is stored as SYSTEMDI and
        // SK1. Resizing also cuts a longer text to 11, so the copies stay inside the array.
        padded.resize(11, ' ');
        std::memcpy(fcb.data() + at, padded.data(), 8);
        std::memcpy(fcb.data() + at + 8, padded.data() + 8, 3);
    };
    put(8, name);
    put(24, newName);
    return fcb;
}

} // namespace

TEST(DriveFacts, AnOrdinaryDirectoryDrive) {
    TempDrives drives;
    DosDiskFree free;
    WORD sectors = DosGetDiskFree(3, &free);
    ASSERT_NE(sectors, 0xFFFF);
    EXPECT_EQ(sectors, free.sectorsPerCluster);
    EXPECT_EQ(free.bytesPerSector, 512);
    EXPECT_GT(free.totalClusters, 0u);
    EXPECT_LE(free.availableClusters, free.totalClusters);
    EXPECT_EQ(DosGetDiskFree(0, &free), sectors) << "0 is the default drive, C";

    BYTE media = 0;
    EXPECT_EQ(DosGetMediaDescriptor(3, &media), BYTE(sectors));
    EXPECT_EQ(media, 0xF8);

    Block block = ParameterBlock(3);
    ASSERT_EQ(block.result, 0);
    EXPECT_EQ(block.drive(), 2) << "C describes itself";
    EXPECT_EQ(block.tables(), 2);
    // Clusters are numbered from 2, so the highest number is the count plus one: 1000 clusters run
    // from 2 to 1001. The block has 16 bits for it, so 0xFFFF clusters, which would need 0x10000,
    // are told as 0xFFFF.
    uint64_t highest = free.totalClusters + 1 > 0xFFFF ? 0xFFFF : free.totalClusters + 1;
    EXPECT_EQ(block.highestCluster(), highest);
    EXPECT_EQ(DosGetDriveType(2), 3u);
    EXPECT_EQ(DosGetVersion(), 0x1606);
}

TEST(DriveFacts, MissingAndNotReadyDrives) {
    TempDrives drives;
    drives.map('n', drives.host('c', "not-there"));
    DosDiskFree free;
    BYTE media;
    for (BYTE drive : {BYTE(14), BYTE(17), BYTE(27)}) { // N: not ready, Q: and past Z: missing
        EXPECT_EQ(DosGetDiskFree(drive, &free), 0xFFFF) << int(drive);
        EXPECT_EQ(DosGetMediaDescriptor(drive, &media), 0xFF) << int(drive);
        EXPECT_EQ(ParameterBlock(drive).result, 0xFF) << int(drive);
    }
    EXPECT_EQ(DosGetDriveType(13), 0u);
    EXPECT_EQ(DosGetDriveType(16), 0u);
    // Either error mode: a drive that is not ready fails at once, nobody is asked.
    EXPECT_EQ(DosSetErrorMode(1), 0u);
    EXPECT_EQ(DosGetErrorMode(), 1u);
    WORD attributes;
    EXPECT_EQ(DosGetAttributes("N:\\X", &attributes), 21);
    EXPECT_EQ(DosSetErrorMode(0), 1u);
    EXPECT_EQ(DosGetAttributes("N:\\X", &attributes), 21);
    EXPECT_EQ(DosChangeDirectory("N:\\"), 21);
    // A drive becomes ready when its directory appears.
    ASSERT_EQ(mkdir(drives.host('c', "not-there").c_str(), 0755), 0);
    // No remapping or reset comes in between, so readiness has to be looked up on the host again
    // and not kept from the failures above.
    EXPECT_EQ(DosGetAttributes("N:\\", &attributes), 0);
}

TEST(DriveFacts, ASubstituteStandsForTheDriveThatHoldsIt) {
    TempDrives drives;
    drives.write('c', "sub/deeper/f.txt", "x");
    drives.map('s', drives.host('c', "sub"));
    drives.map('t', drives.host('c', "sub/deeper"));
    EXPECT_EQ(ParameterBlock(19).drive(), 2) << "S: is C:";
    // T:'s directory lies inside both C:'s root and S:'s directory. The deepest one that holds it
    // wins, so the block names S:, which is 18 counted from 0.
    EXPECT_EQ(ParameterBlock(20).drive(), 18) << "T: is S:, the closest";
    EXPECT_EQ(ParameterBlock(4).drive(), 3) << "D: lies beside C:, not in it";
    // Both letters now lead to the same directory, so neither lies deeper. E: names D:, and D: has
    // to go on naming itself, or the two would point at each other.
    drives.map('e', drives.root('d'));
    EXPECT_EQ(ParameterBlock(5).drive(), 3) << "a second letter for D: is a substitute";
    EXPECT_EQ(ParameterBlock(4).drive(), 3);
}

TEST(DriveFacts, ARamDiskHasOneTableAndAnotherFilesystemIsNoSubstitute) {
    TempDrives drives;
    ScopedMount ram(drives.host('c', "ram"), "tmpfs", "size=4m");
    if (!ram.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    drives.map('r', drives.host('c', "ram"));
    Block block = ParameterBlock(18);
    ASSERT_EQ(block.result, 0);
    EXPECT_EQ(block.tables(), 1);
    EXPECT_EQ(block.drive(), 17) << "inside C:'s root, but on a filesystem of its own";
    DosDiskFree free;
    ASSERT_NE(DosGetDiskFree(18, &free), 0xFFFF);
    // Clusters times sectors times bytes has to give back the size of the mount exactly: 4 << 20
    // is 4194304 bytes, the 4m in its options.
    EXPECT_EQ(free.totalClusters * free.sectorsPerCluster * free.bytesPerSector, 4u << 20);
}

TEST(LabelServices, DeleteAndRenameThroughTheControlBlock) {
    TempDrives drives;
    drives.write('c', ".windows-label", "OLDLABEL\n");

    auto wrong = LabelBlock(3, "OTHER");
    EXPECT_EQ(DosFcbRename(wrong.data()), 0xFF) << "the name must match the label";
    auto notLabel = LabelBlock(3, "OLDLABEL", "NEW");
    // With the attribute byte cleared the block asks for an ordinary file of that name. There is
    // none in C:'s root, so the rename fails and the label stays.
    notLabel[6] = 0x00;
    EXPECT_EQ(DosFcbRename(notLabel.data()), 0xFF);

    auto rename = LabelBlock(3, "OLDLABEL", "SYSTEMDISK1");
    EXPECT_EQ(DosFcbRename(rename.data()), 0);
    EXPECT_EQ(drives.read('c', ".windows-label"), "SYSTEMDISK1\n");
    auto spaced = LabelBlock(0, "???????????", "MY DISK");
    EXPECT_EQ(DosFcbRename(spaced.data()), 0) << "'?' matches, drive 0 is the default";
    // The blanks that pad the 11-character field are dropped when the label is written, while the
    // blank inside the name stays.
    EXPECT_EQ(drives.read('c', ".windows-label"), "MY DISK\n");

    auto remove = LabelBlock(3, "MY DISK");
    EXPECT_EQ(DosFcbDelete(remove.data()), 0);
    DosFindRecord record;
    DosSetTransferArea(&record);
    EXPECT_EQ(DosFindFirst("C:\\*.*", 0x08), 18);
    EXPECT_EQ(DosFcbDelete(remove.data()), 0xFF) << "nothing left to delete";
    // A '?' in all 11 places rules out the name as the reason, so the 0xFF comes from drive 17,
    // Q:, which is not mapped.
    auto missingDrive = LabelBlock(17, "???????????");
    EXPECT_EQ(DosFcbDelete(missingDrive.data()), 0xFF);
}

TEST(LabelServices, APipeOrASocketInPlaceOfTheLabelFileIsNoLabelAndStays) {
    for (SpecialFile kind : {SpecialFile::Pipe, SpecialFile::Socket}) {
        TempDrives drives;
        std::string path = drives.host('c', ".windows-label");
        if (!MakeSpecialFile(kind, path))
            GTEST_SKIP() << "cannot make " << SpecialFileName(kind) << " here";
        // Opening a pipe with nobody at its other end can block for good. The calls therefore run
        // in a child, and the test asks both that the child ended and that it reported no failure;
        // an empty string means none.
        child_process::Findings outcome = child_process::RunAndReport(
            []() -> std::string {
                DosFindRecord record;
                DosSetTransferArea(&record);
                if (int16_t error = DosFindFirst("C:\\*.*", 0x08); error != 18)
                    return "the label search gave " + std::to_string(error);
                auto rename = LabelBlock(3, "???????????", "NEW");
                if (DosFcbRename(rename.data()) != 0xFF)
                    return "a label was renamed";
                WORD handle;
                if (int16_t error = DosCreateFile("C:\\NEWLABEL", 0x08, &handle); error != 5)
                    return "making a label over it gave " + std::to_string(error);
                return {};
            },
            20);
        EXPECT_TRUE(outcome.ended && outcome.failure.empty())
            << SpecialFileName(kind) << ": " << outcome.failure;
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_EQ(kind == SpecialFile::Pipe ? S_ISFIFO(st.st_mode) : S_ISSOCK(st.st_mode), true)
            << SpecialFileName(kind) << " was replaced";
    }
}

TEST(LabelServices, AWriteNeverOpensWhatStandsBesideTheLabel) {
    TempDrives drives;
    drives.write('c', ".windows-label", "OLDLABEL\n");
    // The name a label was once written under before it was renamed into place.
    ASSERT_EQ(mkfifo(drives.host('c', ".windows-label.new").c_str(), 0644), 0);
    child_process::Findings outcome = child_process::RunAndReport(
        []() -> std::string {
            auto rename = LabelBlock(3, "OLDLABEL", "NEWLABEL");
            return DosFcbRename(rename.data()) == 0 ? "" : "the rename failed";
        },
        20);
    EXPECT_TRUE(outcome.ended && outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(drives.read('c', ".windows-label"), "NEWLABEL\n");
}

TEST(FirstStart, MakesTheHomeWithItsThreeDrives) {
    // The home comes from XDG_DATA_HOME when QUORVEL_HOME is not set.
    TempDrives scratch; // a place to work in, and the environment put back afterwards
    std::string base = scratch.host('d', "");
    std::string user = base + "user";
    ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((user + "/work").c_str(), 0755), 0);
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    // getenv points into the environment, which the setenv and unsetenv calls below may change, so
    // the text is copied first. Later savedXdg just tells whether the variable was set, and the
    // value comes from xdg.
    const char* savedXdg = getenv("XDG_DATA_HOME");
    std::string xdg = savedXdg ? savedXdg : "";
    unsetenv("QUORVEL_HOME");
    setenv("XDG_DATA_HOME", (base + "xdg").c_str(), 1);
    setenv("HOME", user.c_str(), 1);
    ASSERT_EQ(chdir((user + "/work").c_str()), 0);
    PlatformReset();

    // The working directory lies in Z: as well, which leads to /. H: leads closer to it and is the
    // one chosen; 7 is H counted from 0.
    EXPECT_EQ(DosGetDefaultDrive(), 7) << "the working directory lies in H:, $HOME";
    char current[64];
    ASSERT_EQ(DosGetCurrentDirectory(0, current), 0);
    EXPECT_STREQ(current, "WORK");
    std::string devices = base + "xdg/quorvel/dosdevices";
    char target[256];
    ssize_t n = readlink((devices + "/c:").c_str(), target, sizeof target);
    // readlink writes no terminating zero and returns -1 on failure. The string is built from the
    // count, with -1 raised to 0, so a missing link shows as an empty string in the comparison.
    EXPECT_EQ(std::string(target, size_t(std::max<ssize_t>(n, 0))), "../drive_c");
    n = readlink((devices + "/h:").c_str(), target, sizeof target);
    EXPECT_EQ(std::string(target, size_t(std::max<ssize_t>(n, 0))), user);
    n = readlink((devices + "/z:").c_str(), target, sizeof target);
    EXPECT_EQ(std::string(target, size_t(std::max<ssize_t>(n, 0))), "/");
    WORD attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\WINDOWS", &attributes), 0);
    EXPECT_EQ(attributes, 0x10);

    // An existing dosdevices/ is taken as it stands.
    ASSERT_EQ(unlink((devices + "/z:").c_str()), 0);
    PlatformReset();
    DosDiskFree free;
    // Drive 26 is Z:. It has to stay missing, as a reset must not put back a link that was taken
    // out.
    EXPECT_EQ(DosGetDiskFree(26, &free), 0xFFFF);

    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(DosRenameFile, AcrossHostFilesystemsOfOneDriveIsRefusedSoCallersCopy) {
    TempDrives drives;
    ScopedMount ram(drives.host('c', "ram"), "tmpfs", "size=1m");
    if (!ram.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    drives.write('c', "file.txt", "x");
    // Both names are on C:, so this is not error 17 for another drive. The host cannot rename
    // between filesystems, which comes out as 5, and the source has to survive.
    EXPECT_EQ(DosRenameFile("C:\\FILE.TXT", "C:\\RAM\\FILE.TXT"), 5);
    EXPECT_EQ(drives.read('c', "file.txt"), "x");
}

TEST(DriveMap, ADevicesPathThatIsNoDirectoryGivesNoDrivesAndIsToldOfOnce) {
    TempDrives drives;
    std::string devices = drives.home() + "/dosdevices";
    struct Case {
        const char* what;
        std::function<bool()> make;
        std::string note;
    } cases[] = {
        {"a plain file",
         [&] {
             int fd = open(devices.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             return fd >= 0 && write(fd, "c: -> /\n", 8) == 8 && close(fd) == 0;
         },
         devices + " is not a directory of drive links, so there are no drives."},
        {"an empty directory", [&] { return mkdir(devices.c_str(), 0755) == 0; },
         devices + " holds no drive links (such as c: leading to a directory), so there are no "
                   "drives."},
        {"a link that leads nowhere",
         [&] { return symlink((devices + ".gone").c_str(), devices.c_str()) == 0; },
         devices + " cannot be read (No such file or directory), so there are no drives."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves its own thing at the path, and the makers need it free: open uses
        // O_EXCL, and mkdir and symlink fail on an existing name.
        ASSERT_EQ(system(("rm -rf '" + devices + "'").c_str()), 0);
        ASSERT_TRUE(c.make());
        PlatformReset();
        DosDiskFree free;
        EXPECT_EQ(DosGetDiskFree(3, &free), 0xFFFF);
        char current[64];
        EXPECT_NE(DosGetCurrentDirectory(3, current), 0);
        DosResetState(); // set up again: the same word is not told twice
        EXPECT_EQ(DosGetDiskFree(4, &free), 0xFFFF);
        std::vector<std::string> notes = host::NotesForUser();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], c.note);
        struct stat st;
        // lstat and not stat, because one case is a dangling link: following it would fail
        // although the link is still there.
        EXPECT_EQ(lstat(devices.c_str(), &st), 0) << "the map was not left as it was";
    }
}

TEST(DriveMap, BothCasesOfALetterMakeTheLowerCaseOneTheDrive) {
    TempDrives drives;
    std::string devices = drives.home() + "/dosdevices";
    // The two directories of a letter hold differently named files, so a lookup through the drive
    // shows which link it follows: C: finds LOWER.TXT if c: won and UPPER.TXT if C: did.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        drives.write('c', "lower/" + std::string(1, letter) + "/lower.txt", "");
        drives.write('c', "upper/" + std::string(1, char(letter - 'a' + 'A')) + "/upper.txt", "");
    }
    std::string c = drives.root('c');
    ASSERT_EQ(system(("rm -f '" + devices + "'/*").c_str()), 0);
    // Every letter twice, so that whatever order the directory lists them in, many an upper
    // case link comes after its lower case twin and many before it.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::string lower(1, letter), upper(1, char(letter - 'a' + 'A'));
        ASSERT_EQ(symlink((c + "/upper/" + upper).c_str(), (devices + "/" + upper + ":").c_str()),
                  0);
        ASSERT_EQ(symlink((c + "/lower/" + lower).c_str(), (devices + "/" + lower + ":").c_str()),
                  0);
    }
    PlatformReset();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        WORD attributes;
        std::string drive(1, letter);
        EXPECT_EQ(DosGetAttributes((drive + ":\\LOWER.TXT").c_str(), &attributes), 0) << drive;
        // 2 is file not found: the drive is there, but nothing of the upper case directory shows
        // through it.
        EXPECT_EQ(DosGetAttributes((drive + ":\\UPPER.TXT").c_str(), &attributes), 2) << drive;
    }
    std::vector<std::string> notes = host::NotesForUser();
    ASSERT_EQ(notes.size(), 26u);
    EXPECT_EQ(notes[2],
              "both c: and C: are in " + devices + ": drive C is c:, and C: is not used.");
}
