// Names of files and directories on real temporary drives: the error numbers of each service,
// renames, directories and each drive's current directory.
#include "dos_test_util.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HostExists(const std::string& path) {
    // lstat does not follow a link, so a dangling one counts as existing.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string CurrentDirectory(BYTE drive) {
    char buffer[64];
    // The pattern leaves no stray zero to end the string if the service fails to write one. A path
    // comes back without drive and leading backslash, so the root is the empty string, which the
    // error text keeps apart from a failure.
    std::memset(buffer, 0xCC, sizeof buffer);
    if (int16_t error = DosGetCurrentDirectory(drive, buffer))
        return "error " + std::to_string(error);
    return buffer;
}

// What 47h tells of a current directory that has gone: 3, and the nearest directory on its way.
std::string GoneDirectory(BYTE drive) {
    char buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    // Success counts as wrong here too: a result of 0 comes back as the text "error 0" and not as
    // a path.
    if (int16_t error = DosGetCurrentDirectory(drive, buffer); error != DOSERR_PATH_NOT_FOUND)
        return "error " + std::to_string(error);
    return buffer;
}

} // namespace

TEST(DosErrors, EachServiceGivesTheSystemsNumbers) {
    TempDrives drives;
    drives.write('c', "file.txt", "f");
    drives.write('c', "ro.txt", "r");
    // To remove a file the host asks for write permission on the parent directory, not on the file
    // itself. The 5 expected for RO.TXT, and for RODIR below, thus has to come from the service's
    // own look at the mode.
    ASSERT_EQ(chmod(drives.host('c', "ro.txt").c_str(), 0444), 0);
    drives.write('c', "full/inner.txt", "i");
    drives.write('c', "empty/.keep-out", ""); // a dot-file: hidden, but there
    ASSERT_EQ(mkdir(drives.host('c', "bare").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(drives.host('c', "rodir").c_str(), 0755), 0);
    ASSERT_EQ(chmod(drives.host('c', "rodir").c_str(), 0555), 0);
    drives.write('d', "other.txt", "o");
    WORD attributes;

    // The cases run in order on the same tree, and since each is to be refused, a later one can
    // count on what an earlier one named: BARE is still there for the mkdir and for the move. The
    // last case passes no buffer, so a bad drive has to be refused before anything is written to
    // it.
    struct Case {
        const char* what;
        std::function<int16_t()> call;
        int16_t error;
    } cases[] = {
        {"delete missing", [] { return DosDeleteFile("C:\\NOPE.TXT"); }, 2},
        {"delete in missing dir", [] { return DosDeleteFile("C:\\NODIR\\X.TXT"); }, 3},
        {"delete read-only", [] { return DosDeleteFile("C:\\RO.TXT"); }, 5},
        {"delete a directory", [] { return DosDeleteFile("C:\\BARE"); }, 5},
        {"delete bad drive", [] { return DosDeleteFile("Q:\\X"); }, 15},
        {"rename to existing", [] { return DosRenameFile("C:\\FILE.TXT", "C:\\RO.TXT"); }, 5},
        {"rename onto itself", [] { return DosRenameFile("C:\\FILE.TXT", "c:\\file.txt"); }, 5},
        {"rename other drive", [] { return DosRenameFile("C:\\FILE.TXT", "D:\\NEW.TXT"); }, 17},
        {"rename missing", [] { return DosRenameFile("C:\\NOPE.TXT", "C:\\NEW.TXT"); }, 2},
        {"rename into missing dir",
         [] { return DosRenameFile("C:\\FILE.TXT", "C:\\NODIR\\NEW.TXT"); }, 3},
        {"rename dir elsewhere", [] { return DosRenameFile("C:\\BARE", "C:\\FULL\\BARE"); }, 5},
        {"mkdir existing dir", [] { return DosMakeDirectory("C:\\BARE"); }, 5},
        {"mkdir existing file", [] { return DosMakeDirectory("C:\\FILE.TXT"); }, 5},
        {"mkdir missing parent", [] { return DosMakeDirectory("C:\\NODIR\\NEW"); }, 3},
        {"mkdir root", [] { return DosMakeDirectory("C:\\"); }, 5},
        {"rmdir not empty", [] { return DosRemoveDirectory("C:\\FULL"); }, 5},
        {"rmdir hidden content", [] { return DosRemoveDirectory("C:\\EMPTY"); }, 5},
        {"rmdir read-only", [] { return DosRemoveDirectory("C:\\RODIR"); }, 5},
        {"rmdir missing", [] { return DosRemoveDirectory("C:\\NOPE"); }, 3},
        {"rmdir a file", [] { return DosRemoveDirectory("C:\\FILE.TXT"); }, 3},
        {"rmdir current", [] { return DosRemoveDirectory("C:\\"); }, 16},
        {"chdir missing", [] { return DosChangeDirectory("C:\\NOPE"); }, 3},
        {"chdir a file", [] { return DosChangeDirectory("C:\\FILE.TXT"); }, 3},
        {"chdir bad drive", [] { return DosChangeDirectory("Q:\\"); }, 15},
        {"attributes missing", [&] { return DosGetAttributes("C:\\NOPE", &attributes); }, 2},
        {"attributes missing dir", [&] { return DosGetAttributes("C:\\NODIR\\X", &attributes); },
         3},
        {"set volume bit", [] { return DosSetAttributes("C:\\FILE.TXT", 0x08); }, 5},
        {"set directory bit on a file", [] { return DosSetAttributes("C:\\FILE.TXT", 0x10); }, 5},
        {"current dir bad drive", [] { return DosGetCurrentDirectory(17, nullptr); }, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.error) << c.what;
    EXPECT_EQ(drives.read('c', "ro.txt"), "r");
    EXPECT_EQ(drives.read('c', "file.txt"), "f");
    EXPECT_TRUE(HostExists(drives.host('c', "bare")));
}

TEST(DosRenameFile, MovesFilesWithinADriveAndRenamesDirectoriesInPlace) {
    TempDrives drives;
    drives.write('c', "from/Report.txt", "data");
    ASSERT_EQ(mkdir(drives.host('c', "to").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(drives.host('c', "olddir").c_str(), 0755), 0);

    // The lookup ignores case, so REPORT.TXT finds Report.txt. A file may go to another directory
    // of its drive, while the same move of a directory is refused with 5 in the table above.
    EXPECT_EQ(DosRenameFile("C:\\FROM\\REPORT.TXT", "C:\\TO\\summary.txt"), 0);
    EXPECT_EQ(drives.read('c', "to/summary.txt"), "data") << "the new name keeps its case";
    EXPECT_FALSE(HostExists(drives.host('c', "from/Report.txt")));
    EXPECT_EQ(DosRenameFile("C:\\OLDDIR", "C:\\newdir"), 0);
    EXPECT_TRUE(HostExists(drives.host('c', "newdir")));

    // A read-only file may be renamed, as under DOS.
    drives.write('c', "ro.txt", "r");
    ASSERT_EQ(chmod(drives.host('c', "ro.txt").c_str(), 0444), 0);
    EXPECT_EQ(DosRenameFile("C:\\RO.TXT", "C:\\RO2.TXT"), 0);

    // The current directory of a drive keeps its name.
    ASSERT_EQ(DosChangeDirectory("C:\\NEWDIR"), 0);
    // 16 is the error for a current directory; a rename that went through would leave C: in a
    // directory whose name is gone.
    EXPECT_EQ(DosRenameFile("C:\\NEWDIR", "C:\\OTHER"), 16);
}

TEST(DosRenameFile, NeverReplacesAHostNameThatDosCannotSee) {
    TempDrives drives;
    drives.write('c', "a.txt", "lower");
    drives.write('c', "A.TXT", "upper"); // twins: both listed under aliases
    drives.write('c', "src.txt", "source");
    // Two host files whose names differ just in case cannot both be A.TXT, so DOS knows neither by
    // that name and a lookup finds nothing. The host name is taken all the same, and a plain host
    // rename would silently replace the file, hence the 5.
    EXPECT_EQ(DosRenameFile("C:\\SRC.TXT", "C:\\A.TXT"), 5);
    EXPECT_EQ(drives.read('c', "A.TXT"), "upper");
    EXPECT_EQ(drives.read('c', "a.txt"), "lower");
    WORD handle;
    EXPECT_EQ(DosCreateFile("C:\\a.txt", 0, &handle), 5) << "creating must not truncate a twin";
    // 80 is file exists, the answer of the service that insists on a new file; the ordinary create
    // above gives 5 for the same clash.
    EXPECT_EQ(DosCreateNewFile("C:\\a.txt", 0, &handle), 80);
    EXPECT_EQ(drives.read('c', "a.txt"), "lower");
}

TEST(DosDirectories, MakeChangeRemoveAndTheCurrentDirectoryOfEachDrive) {
    TempDrives drives;
    EXPECT_EQ(DosGetDefaultDrive(), 2);
    EXPECT_EQ(DosMakeDirectory("C:\\work"), 0);
    EXPECT_TRUE(HostExists(drives.host('c', "work"))) << "made in the case given";
    EXPECT_EQ(DosMakeDirectory("C:\\WORK\\SUB"), 0);
    EXPECT_EQ(DosMakeDirectory("D:\\ELSE"), 0);

    EXPECT_EQ(DosChangeDirectory("C:\\WORK\\SUB"), 0);
    EXPECT_EQ(DosChangeDirectory("D:\\ELSE"), 0);
    EXPECT_EQ(DosGetDefaultDrive(), 2) << "changing D's directory keeps C the default";
    // Drives are counted from 1 here, with 0 for the default, but from 0 in DosGetDefaultDrive: C
    // is 3 in one and 2 in the other.
    EXPECT_EQ(CurrentDirectory(0), "WORK\\SUB");
    EXPECT_EQ(CurrentDirectory(3), "WORK\\SUB");
    EXPECT_EQ(CurrentDirectory(4), "ELSE");
    EXPECT_EQ(DosChangeDirectory(".."), 0);
    EXPECT_EQ(CurrentDirectory(0), "WORK");
    EXPECT_EQ(DosChangeDirectory("SUB"), 0);
    EXPECT_EQ(CurrentDirectory(0), "WORK\\SUB");

    EXPECT_EQ(DosSetDefaultDrive(3), 26);
    EXPECT_EQ(DosGetDefaultDrive(), 3);
    EXPECT_EQ(CurrentDirectory(0), "ELSE");
    // The return is 26 whether or not the drive is taken, so the default has to be asked for to
    // see the refusal. 16 is Q:.
    EXPECT_EQ(DosSetDefaultDrive(16), 26) << "a drive that does not exist is not taken";
    EXPECT_EQ(DosGetDefaultDrive(), 3);

    // A directory current on any drive cannot be removed; elsewhere it can.
    EXPECT_EQ(DosRemoveDirectory("C:\\WORK\\SUB"), 16);
    EXPECT_EQ(DosRemoveDirectory("D:\\ELSE"), 16);
    EXPECT_EQ(DosChangeDirectory("C:\\"), 0);
    EXPECT_EQ(DosRemoveDirectory("C:\\WORK\\SUB"), 0);
    EXPECT_FALSE(HostExists(drives.host('c', "work/SUB")));

    // A vanished current directory is told as its nearest existing ancestor, but with 3: no
    // relative name resolves there.
    ASSERT_EQ(DosMakeDirectory("C:\\A"), 0);
    ASSERT_EQ(DosMakeDirectory("C:\\A\\B"), 0);
    ASSERT_EQ(DosChangeDirectory("C:\\A\\B"), 0);
    // Removed on the host, behind the services, which would refuse with 16.
    ASSERT_EQ(rmdir(drives.host('c', "A/B").c_str()), 0);
    EXPECT_EQ(GoneDirectory(3), "A");
    WORD handle;
    EXPECT_EQ(DosCreateFile("C:new.txt", 0, &handle), 3);
    EXPECT_FALSE(HostExists(drives.host('c', "A/new.txt"))) << "relative names never follow it";
    ASSERT_EQ(DosChangeDirectory("C:\\A"), 0);

    // One replaced by a link to a directory, or by a file, is gone as well.
    for (bool link : {true, false}) {
        ASSERT_EQ(DosMakeDirectory("C:\\A\\L"), 0);
        ASSERT_EQ(DosChangeDirectory("C:\\A\\L"), 0);
        // Asked while the directory still stands, so that an answer kept from here would show up
        // as wrong after the swap.
        ASSERT_EQ(CurrentDirectory(3), "A\\L");
        ASSERT_EQ(rmdir(drives.host('c', "A/L").c_str()), 0);
        // The link leads to a real directory, C:'s root, so a lookup that followed it would
        // succeed.
        if (link)
            ASSERT_EQ(symlink(drives.host('c', "").c_str(), drives.host('c', "A/L").c_str()), 0);
        else
            drives.write('c', "A/L", "f");
        EXPECT_EQ(GoneDirectory(3), "A") << (link ? "a link" : "a file");
        ASSERT_EQ(unlink(drives.host('c', "A/L").c_str()), 0);
    }

    // Its name follows what others do to the directories on its way.
    ASSERT_EQ(DosMakeDirectory("C:\\A\\L"), 0);
    ASSERT_EQ(DosChangeDirectory("C:\\A\\L"), 0);
    ASSERT_EQ(CurrentDirectory(3), "A\\L");
    // A twin made by someone else takes an alias; the name shown keeps its directory.
    ASSERT_EQ(mkdir(drives.host('c', "A/l").c_str(), 0755), 0);
    EXPECT_EQ(CurrentDirectory(3), "A\\L");
    ASSERT_EQ(rename(drives.host('c', "A").c_str(), drives.host('c', "Z").c_str()), 0);
    // With A renamed to Z, the first step of A\L already fails. The nearest directory left is the
    // root, told as the empty string.
    EXPECT_EQ(GoneDirectory(3), "");
}

TEST(DosDirectories, ACurrentDirectoryHasAtMostSixtyThreeCharacters) {
    TempDrives drives;
    std::string dos = "C:";
    // Six steps of nine characters give 54, and with "C:" 56. The limit leaves out the "C:\" in
    // front, so 53 count so far; ten more reach 63 and eleven reach 64.
    for (int i = 0; i < 6; ++i) {
        dos += "\\ABCDEFGH";
        ASSERT_EQ(DosMakeDirectory(dos.c_str()), 0) << dos;
    }
    ASSERT_EQ(dos.size(), 2u + 6 * 9);                              // 53 characters after "C:\"
    EXPECT_EQ(DosMakeDirectory((dos + "\\ABCDEF.IJ").c_str()), 0);  // 63
    EXPECT_EQ(DosMakeDirectory((dos + "\\ABCDEFG.IJ").c_str()), 3); // 64: too deep to enter
    EXPECT_EQ(DosChangeDirectory((dos + "\\ABCDEF.IJ").c_str()), 0);
    // 63 characters and the terminating zero fill the 64 bytes exactly.
    char buffer[64];
    ASSERT_EQ(DosGetCurrentDirectory(3, buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 63u);
}

TEST(DosGetFileIdentity, SameFileThroughAnyName) {
    TempDrives drives;
    drives.write('c', "one.txt", "1");
    drives.write('c', "two.txt", "2");
    // The link's target is relative and is resolved from the directory holding the link, C:'s
    // root.
    ASSERT_EQ(symlink("one.txt", drives.host('c', "alias").c_str()), 0);
    drives.map('e', drives.root('c'));
    DosFileIdentity a, b, c, d;
    ASSERT_EQ(DosGetFileIdentity("C:\\ONE.TXT", &a), 0);
    ASSERT_EQ(DosGetFileIdentity("e:\\one.txt", &b), 0);
    ASSERT_EQ(DosGetFileIdentity("C:\\ALIAS", &c), 0);
    ASSERT_EQ(DosGetFileIdentity("C:\\TWO.TXT", &d), 0);
    // Inode numbers are unique within one filesystem, so a file is told by device and inode
    // together.
    EXPECT_TRUE(a.device == b.device && a.inode == b.inode);
    EXPECT_TRUE(a.device == c.device && a.inode == c.inode) << "a link to a file is the file";
    EXPECT_FALSE(a.device == d.device && a.inode == d.inode);
    EXPECT_EQ(DosGetFileIdentity("C:\\NONE.TXT", &a), 2);
}
