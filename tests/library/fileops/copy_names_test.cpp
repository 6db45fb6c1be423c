// Host names and times through COPYFILE and MOVEFILE on real temporary drives: a file copied or
// moved under the DOS name it shows under arrives under its own host name (long, spaced, dotted,
// in its case) with its exact time, wherever that name shows under the same DOS name in the
// destination; elsewhere it takes the DOS name, and never the place of another entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_file.h"
#include "host_tree.h"
#include "kernel.h"
#include "msdos.h"
#include "qorvutls.h"
#include "support/ntfs_mount.h"
#include "support/temp_drives.h"

namespace {

using Tree = std::map<std::string, std::string>;

// A time with nanoseconds, on an odd second: the packed DOS form can hold neither.
constexpr timespec SourceTime{1700000001, 123456789};

// What the destination holds when the copy has arrived.
enum class Arrives {
    AsItsHostName, // under the source's own host name
    AsItsDosName,  // under the DOS name, in the lower case the program gives it
    OverTheShown,  // in the place of the entry that showed under the DOS name, which keeps its name
};

struct Row {
    const char* label;
    std::vector<std::string> source; // host names in the source directory; the first is copied
    Tree destination;                // host names already there; "%D" is the DOS name itself
    Arrives arrives;
};

// The rows below, for any place the destination is.
const Row Rows[] = {
    {"a long name with spaces", {"Quarterly Report 2024.xlsx"}, {}, Arrives::AsItsHostName},
    {"numbered names side by side",
     {"file number 1.txt", "file number 2.txt", "file number 30.txt"},
     {},
     Arrives::AsItsHostName},
    {"several dots", {"archive.tar.gz"}, {}, Arrives::AsItsHostName},
    {"a leading dot", {".gitignore"}, {}, Arrives::AsItsHostName},
    {"UTF-8", {"Café Menü.txt"}, {}, Arrives::AsItsHostName},
    {"an 8.3 name in lower case", {"readme.md"}, {}, Arrives::AsItsHostName},
    {"an 8.3 name in mixed case", {"Makefile"}, {}, Arrives::AsItsHostName},
    {"255 bytes", {std::string(251, 'n') + ".txt"}, {}, Arrives::AsItsHostName},
    // Twins show under aliases: alone in the destination it would show under its own name.
    {"a case twin", {"Case.txt", "CASE.TXT"}, {}, Arrives::AsItsDosName},
    {"a long name over the entry shown under its alias",
     {"Quarterly Report 2024.xlsx"},
     {{"%D", "old"}},
     Arrives::OverTheShown},
    {"an 8.3 name over its upper-case twin", {"readme.md"}, {{"%D", "old"}}, Arrives::OverTheShown},
    // Its host name is taken there by an entry that shows under an alias beside its twin.
    {"a host name taken under another DOS name",
     {"Makefile"},
     {{"Makefile", "old"}, {"MAKEFILE", "old"}},
     Arrives::AsItsDosName},
};

std::string Replaced(const std::string& text, const std::string& dos) {
    return text == "%D" ? dos : text;
}

// The program's lower case: the letters A to Z only.
std::string LowerLetters(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The DOS name (ANSI) of each file of a directory, by its contents.
std::map<std::string, std::string> DosNamesByContent(const std::string& dosDir) {
    std::map<std::string, std::string> names;
    DosFindRecord record;
    DosFindRecord* previous = DosGetTransferArea();
    DosSetTransferArea(&record);
    std::vector<std::string> found;
    for (int16_t error = DosFindFirst((dosDir + "\\*.*").c_str(), 0x27); error == 0;
         error = DosFindNext())
        found.push_back(record.name);
    DosSetTransferArea(previous);
    for (const std::string& oem : found) {
        char ansi[14];
        OemToAnsi(oem.c_str(), ansi);
        WORD handle = 0;
        std::string content;
        if (DosOpenFile((dosDir + "\\" + oem).c_str(), 0, &handle) == 0) {
            char buffer[256];
            WORD done = 0;
            while (DosReadFile(handle, buffer, sizeof buffer, &done) == 0 && done > 0)
                content.append(buffer, done);
            DosCloseFile(handle);
        }
        names[content] = ansi;
    }
    return names;
}

timespec HostTime(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

ino_t HostInode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

// How a file gets to the destination.
enum class Way { Copy, MoveWithinTheDrive, MoveToAnotherDrive };

const char* Describe(Way way) {
    switch (way) {
    case Way::Copy:
        return "copy to another drive";
    case Way::MoveWithinTheDrive:
        return "move within the drive";
    case Way::MoveToAnotherDrive:
        return "move to another drive";
    }
    return "";
}

class CopyNamesTest : public ::testing::Test {
  protected:
    // Lays the row out in C:\SRC and in `destination`'s directory, sends the first source file
    // there as the program does (its listed name, the destination built in lower case), and
    // checks both directories, host names included, and what DOS shows.
    void Check(const Row& row, Way way, char drive, const std::string& hostDestination,
               bool exactTimes = true) {
        SCOPED_TRACE(std::string(row.label) + ", " + Describe(way));
        std::filesystem::remove_all(drives.host('c', "src"));
        std::filesystem::remove_all(hostDestination);
        std::filesystem::create_directories(hostDestination);
        Tree source;
        for (const std::string& name : row.source) {
            source[name] = name; // each file holds its own host name, to be told apart
            drives.write('c', "src/" + name, name);
        }
        const std::string copied = row.source.front();
        utimensat(AT_FDCWD, drives.host('c', "src/" + copied).c_str(),
                  std::array<timespec, 2>{SourceTime, SourceTime}.data(), 0);
        const ino_t inode = HostInode(drives.host('c', "src/" + copied));
        const std::string dos = DosNamesByContent("C:\\SRC")[copied];
        ASSERT_FALSE(dos.empty()) << copied << " shows under no name";

        Tree destination;
        for (const auto& [name, content] : row.destination) {
            destination[Replaced(name, dos)] = content;
            WriteHostFile(hostDestination + "/" + Replaced(name, dos), content);
        }
        std::string dosDestination = std::string(1, drive) + ":\\DST";
        std::string target = LowerLetters(dosDestination + "\\" + dos);
        std::string from = "C:\\SRC\\" + dos;
        int16_t result = way == Way::Copy ? COPYFILE(from.c_str(), target.c_str())
                                          : MOVEFILE(from.c_str(), target.c_str());
        ASSERT_EQ(result, 0) << from << " to " << target;

        std::string arrived = row.arrives == Arrives::AsItsHostName  ? copied
                              : row.arrives == Arrives::AsItsDosName ? LowerLetters(dos)
                                                                     : dos;
        destination[arrived] = copied;
        Tree expected;
        for (const auto& [name, content] : destination)
            expected[name] = "file:" + content;
        EXPECT_EQ(host_tree::Entries(hostDestination), expected);
        if (way != Way::Copy)
            source.erase(copied);
        Tree left;
        for (const auto& [name, content] : source)
            left[name] = "file:" + content;
        EXPECT_EQ(host_tree::Entries(drives.host('c', "src")), left);
        // The program sees what it always saw: the file under its DOS name.
        EXPECT_EQ(DosNamesByContent(dosDestination)[copied], dos);
        if (exactTimes) {
            timespec time = HostTime(hostDestination + "/" + arrived);
            EXPECT_EQ(time.tv_sec, SourceTime.tv_sec);
            EXPECT_EQ(time.tv_nsec, SourceTime.tv_nsec);
        }
        // A move within a drive is a rename where nothing stood under the name.
        if (way == Way::MoveWithinTheDrive && row.arrives != Arrives::OverTheShown) {
            EXPECT_EQ(HostInode(hostDestination + "/" + arrived), inode);
        }
    }

    TempDrives drives;
};

TEST_F(CopyNamesTest, CopiesAndMovesArriveUnderTheSourcesHostNameWhereItShowsTheSame) {
    for (const Row& row : Rows) {
        Check(row, Way::Copy, 'D', drives.host('d', "dst"));
        Check(row, Way::MoveWithinTheDrive, 'C', drives.host('c', "dst"));
        Check(row, Way::MoveToAnotherDrive, 'D', drives.host('d', "dst"));
    }
}

// A name the program gives is made as given, whatever the source was called.
TEST_F(CopyNamesTest, ANewNameIsMadeAsGiven) {
    drives.write('c', "src/Quarterly Report 2024.xlsx", "report");
    std::filesystem::create_directories(drives.host('d', "dst"));
    std::string dos = DosNamesByContent("C:\\SRC")["report"];
    EXPECT_EQ(COPYFILE(("C:\\SRC\\" + dos).c_str(), "d:\\dst\\report.xls"), 0);
    EXPECT_EQ(MOVEFILE(("C:\\SRC\\" + dos).c_str(), "c:\\src\\q2024.xls"), 0);
    EXPECT_EQ(RENAMEFILE("C:\\SRC\\Q2024.XLS", "c:\\src\\Final.xls"), 0);
    EXPECT_EQ(host_tree::Entries(drives.host('d', "dst")), (Tree{{"report.xls", "file:report"}}));
    EXPECT_EQ(host_tree::Entries(drives.host('c', "src")), (Tree{{"Final.xls", "file:report"}}));
}

// A disk with Windows' naming rules (as on a FAT disk) refuses some names that the host's own
// take: a name it refuses falls back to the DOS name; every other arrives as it was.
TEST_F(CopyNamesTest, WhereTheFilesystemRefusesTheNameTheCopyTakesTheDosName) {
    NtfsMount disk(drives.root('d'));
    if (!disk.mounted())
        GTEST_SKIP() << "no filesystem with Windows' naming rules to copy to: " << disk.why();
    drives.map('e', disk.root());
    const Row rows[] = {
        {"a long name", {"Quarterly Report 2024.xlsx"}, {}, Arrives::AsItsHostName},
        {"a colon", {"Notes: 2024.txt"}, {}, Arrives::AsItsDosName},
        {"a question mark", {"Why?.txt"}, {}, Arrives::AsItsDosName},
        {"a trailing dot", {"etc."}, {}, Arrives::AsItsDosName},
        {"a leading dot", {".gitignore"}, {}, Arrives::AsItsHostName},
        {"an 8.3 name in lower case", {"readme.md"}, {}, Arrives::AsItsHostName},
        {"over the entry shown", {"Notes: 2024.txt"}, {{"%D", "old"}}, Arrives::OverTheShown},
    };
    // Its times are kept to a tenth of a microsecond.
    for (const Row& row : rows) {
        Check(row, Way::Copy, 'E', disk.root() + "/dst", false);
        Check(row, Way::MoveToAnotherDrive, 'E', disk.root() + "/dst", false);
    }
}

} // namespace
