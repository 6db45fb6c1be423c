// The cache of directory views: our own changes keep a view exactly as a fresh reading would
// make it, and changes made by others are seen.
#include "dos/dir_view.h"
#include "dos/dos_aliases.h"
#include "dos_test_util.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The listing of a directory read again in this run.
std::vector<Found> Fresh(const char* pattern) {
    dos::DropDirViews();
    return List(pattern, 0x37);
}

std::string Alias(const std::string& host) {
    return dos::FcbText(dos::AliasName(host, 0));
}

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Waits until the directory's modification and change times lie more than a second behind the
// clock the cache reads: it waits for that state, however long a loaded host takes to get
// there, and gives up only after ten seconds of it never coming.
bool WaitUntilStampsAreOlderThanASecond(const std::string& hostDir) {
    constexpr int64_t Second = 1'000'000'000;
    for (int look = 0; look < 200; ++look) {
        struct stat st;
        timespec now;
        if (stat(hostDir.c_str(), &st) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        int64_t newest = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
        if (Nanoseconds(now) - newest > Second + Second / 10)
            return true;
        usleep(50'000);
    }
    return false;
}

} // namespace

TEST(DirViewCache, OurOwnChangesGiveTheViewAFreshReadingWouldGive) {
    TempDrives drives;
    drives.write('c', "t/readme.txt", "1");
    drives.write('c', "t/README.TXT", "2"); // twins
    drives.write('c', "t/Long File Name.html", "3");
    drives.write('c', "t/plain.txt", "4");
    std::string twinAlias = "C:\\T\\" + Alias("README.TXT");
    WORD handle;
    auto create = [&](const char* path) {
        return [&handle, path] {
            int16_t error = DosCreateFile(path, 0, &handle);
            if (error == 0)
                DosCloseFile(handle);
            return error;
        };
    };
    struct Step {
        const char* what;
        std::function<int16_t()> run;
        int16_t error;
    } steps[] = {
        {"create", create("C:\\T\\new.txt"), 0},
        {"create a third twin", create("C:\\T\\Readme.txt"), 0},
        {"make a directory", [] { return DosMakeDirectory("C:\\T\\SUB"); }, 0},
        {"rename a file", [] { return DosRenameFile("C:\\T\\PLAIN.TXT", "C:\\T\\renamed.txt"); },
         0},
        {"move into the subdirectory",
         [] { return DosRenameFile("C:\\T\\NEW.TXT", "C:\\T\\SUB\\NEW.TXT"); }, 0},
        {"delete a twin", [&] { return DosDeleteFile(twinAlias.c_str()); }, 0},
        {"delete the alias of the long name",
         [] { return DosDeleteFile(("C:\\T\\" + Alias("Long File Name.html")).c_str()); }, 0},
        {"rename a directory", [] { return DosRenameFile("C:\\T\\SUB", "C:\\T\\SUB2"); }, 0},
        {"create in place of the deleted", create("C:\\T\\plain.txt"), 0},
    };
    List("C:\\T\\*.*", 0x37); // the view is in the cache from here on
    for (const Step& step : steps) {
        ASSERT_EQ(step.run(), step.error) << step.what;
        std::vector<Found> cached = List("C:\\T\\*.*", 0x37);
        EXPECT_EQ(cached, Fresh("C:\\T\\*.*")) << "after: " << step.what;
        List("C:\\T\\SUB2\\*.*", 0x37);
    }
    // The two twins that are left are twins still; the file made last is reachable by its name.
    auto final = List("C:\\T\\*.*", 0x37);
    EXPECT_EQ(std::count(final.begin(), final.end(), Found{"PLAIN.TXT", 0x20}), 1);
}

TEST(DirViewCache, ATwinLeftAloneKeepsItsAliasForTheRestOfTheRun) {
    TempDrives drives;
    drives.write('c', "t/Case.txt", "first");
    drives.write('c', "t/CASE.TXT", "second");
    std::string first = "C:\\T\\" + Alias("Case.txt");
    std::string second = "C:\\T\\" + Alias("CASE.TXT");
    std::vector<std::string> both = {Alias("CASE.TXT"), Alias("Case.txt")};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0), both);
    ASSERT_EQ(DosDeleteFile(first.c_str()), 0);
    // Its twin's alias still means it, and its plain name stays unused, however often the
    // directory is read again in this run; the next run names it afresh.
    for (int reading = 0; reading < 2; ++reading) {
        EXPECT_EQ(ListNames("C:\\T\\*.*", 0), (std::vector<std::string>{Alias("CASE.TXT")}));
        WORD attributes = 0;
        EXPECT_EQ(DosGetAttributes(second.c_str(), &attributes), 0);
        EXPECT_EQ(DosGetAttributes("C:\\T\\CASE.TXT", &attributes), 2);
        dos::DropDirViews();
    }
    dos::ClearDirViews();
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0), (std::vector<std::string>{"CASE.TXT"}));
}

TEST(DirViewCache, ChangesMadeByOthersAreSeen) {
    TempDrives drives;
    // An old directory, whose stamps are more than a second old when it is read (its view is
    // trusted until they change), and a new one.
    drives.write('c', "old/a.txt", "a");
    if (!WaitUntilStampsAreOlderThanASecond(drives.host('c', "old")))
        GTEST_SKIP() << "the directory's times do not age by this host's clock";
    drives.write('c', "new/a.txt", "a");
    for (const char* dir : {"OLD", "NEW"}) {
        std::string pattern = std::string("C:\\") + dir + "\\*.*";
        std::string host = drives.host('c', std::string(dir == std::string("OLD") ? "old" : "new"));
        EXPECT_EQ(ListNames(pattern.c_str(), 0), (std::vector<std::string>{"A.TXT"}));
        drives.write('c', host.substr(drives.root('c').size() + 1) + "/b.txt", "b");
        EXPECT_EQ(ListNames(pattern.c_str(), 0), (std::vector<std::string>{"A.TXT", "B.TXT"}))
            << dir;
        ASSERT_EQ(unlink((host + "/a.txt").c_str()), 0);
        EXPECT_EQ(ListNames(pattern.c_str(), 0), (std::vector<std::string>{"B.TXT"})) << dir;
        // A twin made by someone else takes an alias: the name listed keeps its file.
        drives.write('c', host.substr(drives.root('c').size() + 1) + "/B.TXT", "B");
        EXPECT_EQ(ListNames(pattern.c_str(), 0),
                  (std::vector<std::string>{"B.TXT", Alias("B.TXT")}))
            << dir;
    }
}

TEST(DirViewCache, ChangesAboveACachedViewAreSeen) {
    TempDrives drives;
    drives.write('c', "top/mid/a.txt", "a");
    EXPECT_EQ(ListNames("C:\\TOP\\MID\\*.*", 0), (std::vector<std::string>{"A.TXT"}));
    // The directory above is renamed and another made in its place: the old views below it
    // must not answer for the new path.
    ASSERT_EQ(rename(drives.host('c', "top").c_str(), drives.host('c', "old").c_str()), 0);
    drives.write('c', "top/mid/b.txt", "b");
    EXPECT_EQ(ListNames("C:\\TOP\\MID\\*.*", 0), (std::vector<std::string>{"B.TXT"}));
    EXPECT_EQ(ListNames("C:\\OLD\\MID\\*.*", 0), (std::vector<std::string>{"A.TXT"}));
    // A directory that became a file is no directory any more.
    ASSERT_EQ(unlink(drives.host('c', "top/mid/b.txt").c_str()), 0);
    ASSERT_EQ(rmdir(drives.host('c', "top/mid").c_str()), 0);
    drives.write('c', "top/mid", "now a file");
    int16_t first = 0;
    EXPECT_TRUE(ListNames("C:\\TOP\\MID\\*.*", 0, &first).empty());
    EXPECT_EQ(first, 3);
}

TEST(DirViewCache, ADriveWhoseRootGoesAwayIsNotReady) {
    TempDrives drives;
    drives.write('c', "outer/inner/a.txt", "a");
    drives.map('n', drives.host('c', "outer/inner"));
    WORD attributes = 0;
    EXPECT_EQ(ListNames("N:\\*.*", 0), (std::vector<std::string>{"A.TXT"}));
    // Renaming a directory above the root takes the root away too.
    ASSERT_EQ(rename(drives.host('c', "outer").c_str(), drives.host('c', "moved").c_str()), 0);
    EXPECT_EQ(DosGetAttributes("N:\\A.TXT", &attributes), 21);
    ASSERT_EQ(rename(drives.host('c', "moved").c_str(), drives.host('c', "outer").c_str()), 0);
    EXPECT_EQ(DosGetAttributes("N:\\A.TXT", &attributes), 0);
    // So does removing the root itself.
    ASSERT_EQ(unlink(drives.host('c', "outer/inner/a.txt").c_str()), 0);
    ASSERT_EQ(rmdir(drives.host('c', "outer/inner").c_str()), 0);
    EXPECT_EQ(DosGetAttributes("N:\\", &attributes), 21);
}

namespace {

// What one exact-name search reports of a file: its attributes and size (0xFF when not found).
std::pair<BYTE, DWORD> Facts(const char* path) {
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record{};
    DosSetTransferArea(&record);
    int16_t error = DosFindFirst(path, 0x27);
    DosSetTransferArea(previous);
    BYTE attr = record.attr; // copied: the record is packed
    DWORD size = record.size;
    return error ? std::pair<BYTE, DWORD>{0xFF, 0} : std::pair{attr, size};
}

} // namespace

TEST(DirViewCache, FactsChangedByOthersAreSeenAtOnce) {
    TempDrives drives;
    drives.write('c', "t/a.txt", "one");
    const std::string host = drives.host('c', "t/a.txt");
    WORD attributes = 0;
    for (int i = 0; i < 2; i++) // the second look is answered from what was kept
        EXPECT_EQ(Facts("C:\\T\\A.TXT"), (std::pair<BYTE, DWORD>{0x20, 3}));
    drives.write('c', "t/a.txt", "longer"); // written by someone else
    EXPECT_EQ(Facts("C:\\T\\A.TXT").second, 6u);
    ASSERT_EQ(truncate(host.c_str(), 2), 0);
    EXPECT_EQ(Facts("C:\\T\\A.TXT").second, 2u);
    ASSERT_EQ(chmod(host.c_str(), 0444), 0);
    EXPECT_EQ(Facts("C:\\T\\A.TXT").first, 0x21);
    ASSERT_EQ(setxattr(host.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
    ASSERT_EQ(DosGetAttributes("C:\\T\\A.TXT", &attributes), 0);
    EXPECT_EQ(attributes, 0x03);
    // Replaced under the same name.
    ASSERT_EQ(unlink(host.c_str()), 0);
    drives.write('c', "t/a.txt", "replaced!");
    EXPECT_EQ(Facts("C:\\T\\A.TXT"), (std::pair<BYTE, DWORD>{0x20, 9}));
}

TEST(DirViewCache, ADirectoryRemovedAndMadeAgainWhileASearchHoldsItIsReadAfresh) {
    TempDrives drives;
    drives.write('c', "t/sub/old.txt", "a");
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record{};
    DosSetTransferArea(&record);
    ASSERT_EQ(DosFindFirst("C:\\T\\SUB\\*.*", 0), 0); // the search holds the directory open
    DosSetTransferArea(previous);
    ASSERT_EQ(unlink(drives.host('c', "t/sub/old.txt").c_str()), 0);
    ASSERT_EQ(rmdir(drives.host('c', "t/sub").c_str()), 0);
    drives.write('c', "t/sub/new.txt", "b");
    EXPECT_EQ(ListNames("C:\\T\\SUB\\*.*", 0), (std::vector<std::string>{"NEW.TXT"}));
}

// We remove a watched directory (its watch goes with it, and the word of that comes late),
// then it is made again under its name and filled by others, round after round: each new one
// is listed as it stands, and the changes made to it next are seen.
TEST(DirViewCache, ADirectoryWeRemovedAndOthersMadeAgainIsWatchedAfresh) {
    TempDrives drives;
    drives.write('c', "t/sub/old.txt", "a");
    const std::string sub = drives.host('c', "t/sub");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(ListNames("C:\\T\\SUB\\*.*", 0), (std::vector<std::string>{"OLD.TXT"}));
        ASSERT_EQ(DosDeleteFile("C:\\T\\SUB\\OLD.TXT"), 0);
        ASSERT_EQ(DosRemoveDirectory("C:\\T\\SUB"), 0);
        EXPECT_EQ(ListNames("C:\\T\\*.*", DOS_ATTR_DIRECTORY),
                  (std::vector<std::string>{".", ".."}));
        drives.write('c', "t/sub/new.txt", "b");
        EXPECT_EQ(ListNames("C:\\T\\SUB\\*.*", 0), (std::vector<std::string>{"NEW.TXT"}));
        drives.write('c', "t/sub/old.txt", "a");
        ASSERT_EQ(unlink((sub + "/new.txt").c_str()), 0);
    }
}

TEST(DirViewCache, FactsASearchReadAheadGiveWayToChangesMadeSince) {
    TempDrives drives;
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        drives.write('c', std::string("t/") + name + ".txt", "one");
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record{};
    DosSetTransferArea(&record);
    std::vector<std::string> names;
    ASSERT_EQ(DosFindFirst("C:\\T\\*.*", 0), 0);
    names.push_back(record.name);
    ASSERT_EQ(DosFindNext(), 0);
    names.push_back(record.name); // A.TXT, B.TXT, with C.TXT read ahead by now
    // Changed by someone else while the search holds what it read: C.TXT is found with that,
    // but a look of its own afterwards sees the change.
    drives.write('c', "t/c.txt", "three");
    EXPECT_EQ(Facts("C:\\T\\A.TXT").second, 3u); // takes the host's word of the change
    DosSetTransferArea(&record);
    while (DosFindNext() == 0)
        names.push_back(record.name);
    DosSetTransferArea(previous);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(Facts("C:\\T\\C.TXT").second, 5u);
    EXPECT_EQ(Facts("C:\\T\\F.TXT").second, 3u);
    drives.write('c', "t/f.txt", "fifty");
    EXPECT_EQ(Facts("C:\\T\\F.TXT").second, 5u);
}

TEST(DirViewCache, EachFileKeepsItsNameWhenManyTwinsArriveAtOnce) {
    // Another program puts a case twin beside each of many files: read again, every file still
    // shows under the name the run showed for it, and every twin takes an alias.
    TempDrives drives;
    constexpr int Files = 3000;
    auto lower = [](int i) { return "f" + std::to_string(10000 + i) + ".txt"; };
    auto upper = [](int i) { return "F" + std::to_string(10000 + i) + ".TXT"; };
    for (int i = 0; i < Files; ++i)
        drives.write('c', "t/" + lower(i), "");
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0).size(), size_t(Files));
    const std::string dir = drives.host('c', "t");
    for (int i = 0; i < Files; ++i) {
        int fd = open((dir + "/" + upper(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << upper(i);
        close(fd);
    }
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0).size(), size_t(2 * Files));
    int error = 0;
    std::shared_ptr<const dos::DirView> view = dos::GetDirView(dir, false, &error);
    ASSERT_TRUE(view) << error;
    for (int i = 0; i < Files; ++i) {
        const dos::ViewEntry* file = view->FindHost(lower(i));
        const dos::ViewEntry* twin = view->FindHost(upper(i));
        ASSERT_TRUE(file && twin) << upper(i);
        EXPECT_EQ(dos::FcbText(file->fcb), upper(i));
        EXPECT_GE(twin->level, 0) << upper(i) << " shows under an alias";
    }
}
