// ENUMFILES on real temporary drives: the order of reports in both directions, the pattern and
// attribute filters, stopping, what is restored afterwards, the walks that end in errors, and a
// walk over a FAT image mapped as a drive.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kernel.h"
#include "msdos.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/child_process.h"
#include "support/fat_images.h"
#include "support/host_file.h"
#include "support/mapped_images.h"
#include "support/temp_drives.h"

namespace {

// What one walk saw: each reported name with the directory that was current at the time.
struct Seen {
    std::vector<std::string> names;
    std::vector<std::string> directories;
    std::vector<uint8_t> attributes;
    int stopAt = 0;           // the call that returns false; 0 for never
    bool leaveStatus = false; // end every call with a failed library query behind it
};

std::string CurrentDirectory() {
    char directory[64];
    if (DosGetCurrentDirectory(0, directory) != 0) {
        return "?";
    }
    return std::string(1, char('A' + DosGetDefaultDrive())) + ":\\" + directory;
}

uint8_t Record(SearchRec* entry, intptr_t data) {
    Seen* seen = reinterpret_cast<Seen*>(data);
    seen->names.push_back(entry->Name);
    seen->directories.push_back(CurrentDirectory());
    seen->attributes.push_back(entry->Attr);
    if (seen->leaveStatus) {
        int16_t error = 0;
        GETFILESIZE("NOSUCH.FIL", &error);
    }
    return seen->stopAt != 0 && int(seen->names.size()) == seen->stopAt ? 0 : 1;
}

using Names = std::vector<std::string>;

// C:\T with A.TXT, B.DOC and SUB holding C.TXT.
class EnumFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drives.write('c', "t/a.txt", "a");
        drives.write('c', "t/b.doc", "bb");
        drives.write('c', "t/sub/c.txt", "ccc");
    }
    TempDrives drives;
};

TEST_F(EnumFilesTest, ReportsTheTreeInBothOrders) {
    struct Case {
        const char* path;
        uint16_t attrs;
        uint8_t recurse;
        uint8_t before;
        Names names;
        Names directories;
    };
    const Case cases[] = {
        {"C:\\T",
         0x37,
         1,
         1,
         {".", "..", "A.TXT", "B.DOC", "SUB", ".", "..", "C.TXT"},
         {"C:\\T", "C:\\T", "C:\\T", "C:\\T", "C:\\T", "C:\\T\\SUB", "C:\\T\\SUB", "C:\\T\\SUB"}},
        {"C:\\T",
         0x37,
         1,
         0,
         {".", "..", "A.TXT", "B.DOC", ".", "..", "C.TXT", "SUB"},
         {"C:\\T", "C:\\T", "C:\\T", "C:\\T", "C:\\T\\SUB", "C:\\T\\SUB", "C:\\T\\SUB", "C:\\T"}},
        // The pattern filters at every depth, but every subdirectory is entered.
        {"C:\\T\\*.TXT", 0x37, 1, 1, {"A.TXT", "C.TXT"}, {"C:\\T", "C:\\T\\SUB"}},
        // A relative start, and a lower-case one.
        {"t\\*.doc", 0x37, 1, 0, {"B.DOC"}, {"C:\\T"}},
        // Attributes 0: normal files only, and still the whole tree.
        {"C:\\T", 0, 1, 1, {"A.TXT", "B.DOC", "C.TXT"}, {"C:\\T", "C:\\T", "C:\\T\\SUB"}},
        // Without recursion: a pattern, a single file, and a directory's contents.
        {"C:\\T\\*.*", 0, 0, 1, {"A.TXT", "B.DOC"}, {"C:\\T", "C:\\T"}},
        {"C:\\T\\B.DOC", 0x37, 0, 1, {"B.DOC"}, {"C:\\T"}},
        {"C:\\T",
         0x37,
         0,
         1,
         {".", "..", "A.TXT", "B.DOC", "SUB"},
         {"C:\\T", "C:\\T", "C:\\T", "C:\\T", "C:\\T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " recurse " + std::to_string(c.recurse) + " before " +
                     std::to_string(c.before) + " attrs " + std::to_string(c.attrs));
        Seen seen;
        EXPECT_EQ(0, ENUMFILES(c.path, c.attrs, c.recurse, c.before, Record,
                               reinterpret_cast<intptr_t>(&seen)));
        EXPECT_EQ(c.names, seen.names);
        EXPECT_EQ(c.directories, seen.directories);
        EXPECT_EQ("C:\\", CurrentDirectory());
    }
}

TEST_F(EnumFilesTest, HiddenEntriesOnlyWithTheirBit) {
    // A dot-file is hidden.
    drives.write('c', "t/.secret", "s");
    Seen all;
    Seen normal;
    ASSERT_EQ(0, ENUMFILES("C:\\T\\*.*", 0x37, 0, 1, Record, reinterpret_cast<intptr_t>(&all)));
    ASSERT_EQ(0, ENUMFILES("C:\\T\\*.*", 0, 0, 1, Record, reinterpret_cast<intptr_t>(&normal)));
    EXPECT_EQ(all.names.size(), normal.names.size() + 4) << "., .., SUB and the hidden file";
    int hidden = 0;
    for (uint8_t attr : all.attributes) {
        hidden += (attr & DOS_ATTR_HIDDEN) != 0;
    }
    EXPECT_EQ(1, hidden);
    for (uint8_t attr : normal.attributes) {
        EXPECT_EQ(0, attr & (DOS_ATTR_HIDDEN | DOS_ATTR_DIRECTORY));
    }
}

TEST_F(EnumFilesTest, StopsAtOnceAndRestoresEveryDirectory) {
    drives.write('c', "other/x", "");
    drives.write('d', "away/y", "");
    // Stop on the second call, at the top, and on C.TXT, one level down.
    for (int stopAt : {2, 8}) {
        SCOPED_TRACE("stop at call " + std::to_string(stopAt));
        ASSERT_EQ(0, DosChangeDirectory("C:\\OTHER"));
        DosSetDefaultDrive(3);
        ASSERT_EQ(0, DosChangeDirectory("D:\\AWAY"));
        SetErrorMode(1);
        Seen seen;
        seen.stopAt = stopAt;
        EXPECT_EQ(-1, ENUMFILES("C:\\T", 0x37, 1, 1, Record, reinterpret_cast<intptr_t>(&seen)));
        EXPECT_EQ(size_t(stopAt), seen.names.size());
        EXPECT_EQ("D:\\AWAY", CurrentDirectory());
        char startDrive[64];
        ASSERT_EQ(0, DosGetCurrentDirectory(3, startDrive));
        EXPECT_STREQ("OTHER", startDrive);
        EXPECT_EQ(0u, DosGetErrorMode());
    }
}

TEST_F(EnumFilesTest, AStatusLeftByTheCallbackDoesNotEndTheWalk) {
    Seen seen;
    seen.leaveStatus = true;
    EXPECT_EQ(0, ENUMFILES("C:\\T", 0x37, 1, 0, Record, reinterpret_cast<intptr_t>(&seen)));
    EXPECT_EQ(8u, seen.names.size());
}

TEST_F(EnumFilesTest, MissingStartsWalkNothing) {
    for (const char* path : {"C:\\NOPE", "C:\\NOPE\\X.TXT", "C:\\T\\NOPE.TXT", "Q:\\"}) {
        for (uint8_t recurse : {0, 1}) {
            SCOPED_TRACE(std::string(path) + " recurse " + std::to_string(recurse));
            Seen seen;
            EXPECT_EQ(0,
                      ENUMFILES(path, 0x37, recurse, 1, Record, reinterpret_cast<intptr_t>(&seen)));
            EXPECT_TRUE(seen.names.empty());
            EXPECT_EQ("C:\\", CurrentDirectory());
        }
    }
}

// What the tree deletion does: each entry removed when it is reported, directories last.
uint8_t DeleteEntry(SearchRec* entry, intptr_t) {
    if (std::strcmp(entry->Name, ".") == 0 || std::strcmp(entry->Name, "..") == 0) {
        return 1;
    }
    char oemName[13];
    AnsiToOem(entry->Name, oemName);
    int16_t error = (entry->Attr & DOS_ATTR_DIRECTORY) != 0 ? DosRemoveDirectory(oemName)
                                                            : DELETEFILE(entry->Name);
    return error == 0 ? 1 : 0;
}

TEST_F(EnumFilesTest, ABottomUpWalkCanDeleteWhatItReports) {
    for (int i = 0; i < 30; i++) {
        drives.write('c', "t/sub/more/f" + std::to_string(i), "x");
    }
    EXPECT_EQ(0, ENUMFILES("C:\\T", 0x37, 1, 0, DeleteEntry, 0));
    EXPECT_TRUE(std::filesystem::is_empty(drives.host('c', "t")));
}

uint8_t RemoveSubOnReport(SearchRec* entry, intptr_t data) {
    auto* drives = reinterpret_cast<TempDrives*>(data);
    if (std::strcmp(entry->Name, "SUB") == 0) {
        std::filesystem::remove_all(drives->host('c', "t/sub"));
    }
    return 1;
}

TEST_F(EnumFilesTest, ASubdirectoryThatCannotBeEnteredEndsTheWalkWith3) {
    // Reported, then gone before the walk can go in.
    EXPECT_EQ(
        3, ENUMFILES("C:\\T", 0x37, 1, 1, RemoveSubOnReport, reinterpret_cast<intptr_t>(&drives)));
    EXPECT_EQ("C:\\", CurrentDirectory());
}

// A directory that cannot be listed or entered, or whose entries cannot be read, ends the walk
// with the host's refusal, never as a walk that ran to its end with that directory left out.
// Permission bits do not bite as root, so the walk runs in a child that drops to nobody.
TEST_F(EnumFilesTest, AnUnreadableSubdirectoryEndsTheWalkWithTheRefusal) {
    drives.write('c', "t/sub/zzz/deep.txt", "");
    struct Case {
        mode_t mode;
        const char* what;
    } cases[] = {
        {0, "neither listed nor searched"},
        {0644, "listed, its entries not readable"},
        {0311, "searched, not listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, chmod(drives.host('c', "t/sub").c_str(), c.mode));
        child_process::Unprivileged child = child_process::AsNobody(
            [] {
                Seen seen;
                int16_t result =
                    ENUMFILES("C:\\T", 0x37, 1, 1, Record, reinterpret_cast<intptr_t>(&seen));
                bool inside =
                    std::find(seen.names.begin(), seen.names.end(), "C.TXT") != seen.names.end();
                bool restored = CurrentDirectory() == "C:\\";
                return inside || !restored ? 100 : result;
            },
            std::filesystem::path(drives.home()).parent_path());
        chmod(drives.host('c', "t/sub").c_str(), 0755);
        if (!child.ran) {
            GTEST_SKIP() << child.why;
        }
        EXPECT_EQ(DOSERR_ACCESS_DENIED, child.status) << "100: an entry inside was reported";
    }
}

// A walk whose directories another program moves while it runs. Each file is deleted when it is
// reported; after the trigger's own deletion the other program does its work.
struct Moving {
    const char* trigger;
    std::function<void()> meanwhile;
    std::vector<std::string> reported;
};

uint8_t DeleteFilesAndMove(SearchRec* entry, intptr_t data) {
    Moving* moving = reinterpret_cast<Moving*>(data);
    if ((entry->Attr & DOS_ATTR_DIRECTORY) != 0) {
        return 1;
    }
    moving->reported.push_back(entry->Name);
    if (DELETEFILE(entry->Name) != 0) {
        return 0;
    }
    if (std::strcmp(entry->Name, moving->trigger) == 0) {
        child_process::Run([&] {
            moving->meanwhile();
            return 0;
        });
    }
    return 1;
}

TEST_F(EnumFilesTest, ADirectoryThatGoesUnderTheWalkStopsItAndNothingElseIsTouched) {
    namespace fs = std::filesystem;
    std::string t = drives.host('c', "t");
    // Whatever stands next to the walk, or comes to stand in its place, holds the same names.
    auto impostor = [&](const std::string& dir) {
        fs::create_directories(dir + "/sub");
        for (const char* name : {"a.txt", "d.txt", "z1.txt", "z2.txt", "sub/d.txt"}) {
            std::ofstream(dir + "/" + name) << "not walked";
        }
    };
    struct Case {
        const char* what;
        const char* trigger;
        std::function<void()> meanwhile;
        int planted; // the files that it puts in the walk's place
    };
    const Case cases[] = {
        {"the subdirectory is renamed away", "C.TXT", [&] { fs::rename(t + "/sub", t + "/gone"); },
         0},
        {"the start directory is renamed away", "C.TXT", [&] { fs::rename(t, t + ".gone"); }, 0},
        {"the start directory is replaced", "C.TXT",
         [&] {
             fs::rename(t, t + ".old");
             impostor(t);
         },
         5},
        {"the way back up leads into another directory", "D.TXT",
         [&] {
             fs::rename(t, t + ".old");
             impostor(t);
             fs::remove_all(t + "/sub");
             fs::rename(t + ".old/sub", t + "/sub");
         },
         4},
    };
    // How many files below the root hold this content.
    auto count = [&](const char* content) {
        std::string ending = std::string(" file ") + content;
        std::map<std::string, std::string> tree = drives.tree('c');
        return std::count_if(tree.begin(), tree.end(), [&](const auto& entry) {
            return entry.second.size() >= ending.size() &&
                   entry.second.compare(entry.second.size() - ending.size(), ending.size(),
                                        ending) == 0;
        });
    };
    for (const Case& c : cases) {
        for (uint8_t before : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", top-down" : ", bottom-up"));
            for (const char* old : {"t", "t.gone", "t.old"}) {
                fs::remove_all(drives.host('c', old));
            }
            const char* walked[] = {"t/a.txt",  "t/b.doc",     "t/sub/c.txt",
                                    "t/z1.txt", "t/sub/d.txt", "t/z2.txt"};
            for (const char* name : walked) {
                drives.write('c', name, "walked");
            }
            // The root holds the same names, for a walk that would go on one level up.
            impostor(drives.root('c'));
            Moving moving{c.trigger, c.meanwhile, {}};
            EXPECT_EQ(3, ENUMFILES("C:\\T", 0x37, 1, before, DeleteFilesAndMove,
                                   reinterpret_cast<intptr_t>(&moving)));
            ASSERT_FALSE(moving.reported.empty());
            EXPECT_EQ(moving.reported.back(), c.trigger) << "nothing is reported after it";
            EXPECT_EQ("C:\\", CurrentDirectory());
            // Whatever the walk had not reached is there, and so is all that it never saw.
            EXPECT_EQ(count("walked"), ptrdiff_t(std::size(walked) - moving.reported.size()));
            EXPECT_EQ(count("not walked"), 5 + c.planted);
            fs::remove_all(drives.root('c'));
            fs::create_directory(drives.root('c'));
            PlatformReset();
        }
    }
}

TEST_F(EnumFilesTest, ADirectoryBeyondThePathLimitEndsTheWalkWith3) {
    // C:\T and eight 8-character levels make 76 characters; the ninth level is out of reach.
    std::string host = "t";
    for (int level = 0; level < 9; level++) {
        host += "/dddddddd";
    }
    drives.write('c', host + "/x.txt", "");
    drives.write('c', "t/zz.txt", "");
    Seen seen;
    EXPECT_EQ(3, ENUMFILES("C:\\T", 0, 1, 1, Record, reinterpret_cast<intptr_t>(&seen)));
    // The walk ended in the first subdirectory, before SUB and ZZ.TXT.
    EXPECT_EQ((Names{"A.TXT", "B.DOC"}), seen.names);
    EXPECT_EQ("C:\\", CurrentDirectory());
}

TEST_F(EnumFilesTest, ARootWalkHasNoDotEntriesAtTheTop) {
    Seen seen;
    drives.write('d', "f.txt", "");
    drives.write('d', "s/g.txt", "");
    EXPECT_EQ(0, ENUMFILES("D:\\", 0x37, 1, 1, Record, reinterpret_cast<intptr_t>(&seen)));
    EXPECT_EQ((Names{"F.TXT", "S", ".", "..", "G.TXT"}), seen.names);
    EXPECT_EQ("C:\\", CurrentDirectory());
}

TEST_F(EnumFilesTest, AnEmptyRootEndsWith2) {
    Seen seen;
    EXPECT_EQ(2, ENUMFILES("D:\\", 0x37, 1, 1, Record, reinterpret_cast<intptr_t>(&seen)));
    EXPECT_TRUE(seen.names.empty());
}

uint8_t CheckReachable(SearchRec* entry, intptr_t data) {
    Seen* seen = reinterpret_cast<Seen*>(data);
    seen->names.push_back(entry->Name);
    // The name the callback gets is ANSI; handed back through the library it finds the entry.
    int16_t error = -1;
    GETFILESIZE(entry->Name, &error);
    seen->directories.push_back(error == 0 ? "found" : "lost");
    return 1;
}

TEST_F(EnumFilesTest, NamesOutsideAsciiAreReportedInAnsiAndEntered) {
    drives.write('c', "t/caf\xc3\xa9/\xc3\xa9t\xc3\xa9.txt", "x");
    Seen seen;
    EXPECT_EQ(0, ENUMFILES("C:\\T", 0, 1, 1, CheckReachable, reinterpret_cast<intptr_t>(&seen)));
    ASSERT_EQ(4u, seen.names.size());
    for (size_t i = 0; i < seen.names.size(); i++) {
        EXPECT_EQ("found", seen.directories[i]) << seen.names[i];
    }
    // Not in the OEM set, where e-acute is 0x82 and its capital 0x90.
    EXPECT_EQ(std::string::npos, seen.names[2].find_first_of("\x82\x90")) << seen.names[2];
}

// On a FAT image mapped as A:, the same walk over the image's own directories.
TEST(ImageWalkTest, ReportsTheImagesTreeInBothOrders) {
    std::string missing;
    if (!fat_images::ToolsAvailable(&missing))
        GTEST_SKIP() << missing;
    TempDrives drives;
    std::string image = fat_images::MapFloppy(drives, 'A');
    ASSERT_FALSE(image.empty());
    // An image lists in the order of its slots: made in name order, they hold that order.
    std::string host = drives.home() + "/put";
    WriteHostFile(host, "x");
    for (std::string made : {"::T/", "::T/A.TXT", "::T/B.DOC", "::T/SUB/", "::T/SUB/C.TXT",
                             "::T/SUB/INNER/", "::T/SUB/INNER/D.TXT"}) {
        if (made.back() == '/')
            ASSERT_TRUE(fat_images::Mtool("mmd", image, {made.substr(0, made.size() - 1)}));
        else
            ASSERT_TRUE(fat_images::Mcopy(image, host, made));
    }
    ASSERT_EQ(DosChangeDirectory("A:\\T"), 0);

    struct Case {
        const char* path;
        uint8_t before;
        Names names;
        Names directories;
    };
    const std::string t = "A:\\T", sub = "A:\\T\\SUB", inner = "A:\\T\\SUB\\INNER";
    const Case cases[] = {
        {"A:\\T", 1,
         {".", "..", "A.TXT", "B.DOC", "SUB", ".", "..", "C.TXT", "INNER", ".", "..", "D.TXT"},
         {t, t, t, t, t, sub, sub, sub, sub, inner, inner, inner}},
        {"A:\\T", 0,
         {".", "..", "A.TXT", "B.DOC", ".", "..", "C.TXT", ".", "..", "D.TXT", "INNER", "SUB"},
         {t, t, t, t, sub, sub, sub, inner, inner, inner, sub, t}},
        {"A:\\T\\*.TXT", 1, {"A.TXT", "C.TXT", "D.TXT"}, {t, sub, inner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " before " + std::to_string(c.before));
        Seen seen;
        EXPECT_EQ(ENUMFILES(c.path, 0x37, 1, c.before, Record, reinterpret_cast<intptr_t>(&seen)),
                  0);
        EXPECT_EQ(seen.names, c.names);
        EXPECT_EQ(seen.directories, c.directories);
        char directory[64] = "?";
        EXPECT_EQ(DosGetCurrentDirectory(1, directory), 0);
        EXPECT_STREQ(directory, "T");
    }
    std::string report;
    EXPECT_TRUE(fat_images::CleanOnceLetGo(image, &report)) << report;
}

} // namespace
