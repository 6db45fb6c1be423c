// Entries that other programs make and remove in a watched directory: taken into its view as
// they come, under the names a reading of the directory would give, with no reading.
#include "child_process.h"
#include "dos/dir_view.h"
#include "dos/dir_watch.h"
#include "dos/dos_aliases.h"
#include "dos_test_util.h"
#include "host_file.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// One entry as a view shows it.
using Shown = std::tuple<std::string, std::string, int>; // DOS name, host name, type

// Copies the entries in the view's own order, so comparing two snapshots also compares how the
// views are sorted, and a snapshot does not depend on the view staying alive.
std::vector<Shown> Snapshot(const dos::DirView& view) {
    std::vector<Shown> shown;
    for (size_t place = 0; place < view.size(); ++place)
        shown.emplace_back(dos::FcbText(view[place].fcb), view[place].host, view[place].type);
    return shown;
}

// A failure is only recorded here, because ASSERT cannot be used in a function that returns a
// value. The result may therefore be null, and callers check it before they use it.
std::shared_ptr<const dos::DirView> ViewOf(const std::string& dir) {
    int error = 0;
    auto view = dos::GetDirView(dir, false, &error);
    EXPECT_TRUE(view) << dir << ": " << error;
    return view;
}

// A change another program makes: what it does and to which name.
enum class Act { MakeFile, Remove, Rename, MakeDir, RemoveDir, Link, MakeFifo };
struct Change {
    Act act;
    std::string name;
    std::string other; // a rename's new name, a link's target
};

// Makes the changes in another process, with plain host calls; a change the directory refuses
// as it stands (a name taken, or not there) is passed over.
void MakeElsewhere(const std::string& dir, const std::vector<Change>& changes) {
    // The lambda's 0 says only that the list was worked through, not that each change took effect.
    // The ASSERT below leaves this helper alone; the calling test goes on after it fails.
    int result = child_process::Run([&] {
        for (const Change& c : changes) {
            std::string path = dir + "/" + c.name;
            switch (c.act) {
            case Act::MakeFile: {
                // O_EXCL makes a taken name fail, so fd is negative and nothing is closed; without
                // it the existing file would simply be opened.
                int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0)
                    close(fd);
                break;
            }
            case Act::Remove:
                unlink(path.c_str());
                break;
            case Act::Rename:
                // A rename onto a name that is taken replaces that file, so one call can take two
                // entries away and leave one. Renaming a file to its own name changes nothing.
                rename(path.c_str(), (dir + "/" + c.other).c_str());
                break;
            case Act::MakeDir:
                mkdir(path.c_str(), 0755);
                break;
            case Act::RemoveDir:
                rmdir(path.c_str());
                break;
            case Act::Link:
                // The target is stored as text and looked up from the link's own directory, so
                // "readme.txt" means the file beside the link, and it need not exist when the link
                // is made.
                symlink(c.other.c_str(), path.c_str());
                break;
            case Act::MakeFifo:
                mkfifo(path.c_str(), 0644);
                break;
            }
        }
        return 0;
    });
    ASSERT_EQ(result, 0);
}

// Host names whose first aliases are all one: the largest such crowd among many long names.
std::vector<std::string> OneAliasCrowd() {
    // References to a map's values stay good while other keys are added, so largest can point into
    // the map through the whole loop. The map dies with the function, so the crowd is returned as
    // a copy.
    std::map<std::string, std::vector<std::string>> byAlias;
    std::vector<std::string>* largest = nullptr;
    for (int i = 0; i < 40000; ++i) {
        std::string name = "Long file name " + std::to_string(i) + ".txt";
        auto& crowd = byAlias[dos::FcbText(dos::AliasName(name, 0))];
        crowd.push_back(name);
        if (!largest || crowd.size() > largest->size())
            largest = &crowd;
    }
    return *largest;
}

} // namespace

// Each round compares two views of one directory state: the kept view after it has taken in the
// changes, and one read anew after the kept one is dropped. The round ends with the new view, so
// the next round's changes are laid on a fresh reading.
TEST(DirViewOthers, EntriesOthersMakeAndRemoveShowAsAFreshReadingShowsThem) {
    TempDrives drives;
    drives.write('c', "t/plain.txt", "p");
    const std::string dir = drives.host('c', "t");
    ASSERT_TRUE(ViewOf(dir));
    if (!dos::IsWatched(dir))
        GTEST_SKIP() << "the host keeps no watch on directories for us";

    // The first four names differ only in case and so compete for one plain DOS name. The long
    // names and the crowd added below compete for aliases instead, which makes the result depend
    // on who holds a name already.
    std::vector<std::string> files = {"readme.txt", "README.TXT", "ReadMe.txt", "Readme.TXT",
                                      "a.txt"};
    for (int i = 0; i < 20; ++i)
        files.push_back("Long file name " + std::to_string(i) + ".txt");
    std::vector<std::string> crowd = OneAliasCrowd();
    ASSERT_GE(crowd.size(), 3u) << "names that share their first alias";
    files.insert(files.end(), crowd.begin(), crowd.end());
    const std::vector<std::string> dirs = {"Sub dir", "SUBDIR", "subdir"};
    // To a file, dangling while it is not there, nowhere at all, and to a pipe (never shown).
    const std::vector<Change> links = {{Act::Link, "to readme", "readme.txt"},
                                       {Act::Link, "Dangling", "nowhere"},
                                       {Act::Link, "to pipe", "pipe"}};

    // The fixed seed repeats the same changes on each run with the same standard library, so a
    // round that fails can be met again under its number.
    std::mt19937 random(20261221);
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Pipes, which hide the links that lead to them, come in the later rounds. Before that,
        // every third round only makes entries and removes files: no path can move.
        bool pipes = round >= 30;
        bool pathsStay = !pipes && round % 3 == 0;
        // The link to the pipe is last in links, so taking one off the count keeps it out of the
        // first thirty rounds.
        size_t linkKinds = pipes ? links.size() : links.size() - 1;
        std::vector<Change> changes;
        for (int n = 0; n < 12; ++n) {
            // Stopping at 5 leaves out the cases that remove directories, links and the pipe. File
            // renames stay in, as case 3 picks both names from files.
            int kind = std::uniform_int_distribution<int>(0, pathsStay ? 5 : 8)(random);
            switch (kind) {
            case 0:
            case 1:
                changes.push_back({Act::MakeFile, pick(files), {}});
                break;
            case 2:
                changes.push_back({Act::Remove, pick(files), {}});
                break;
            case 3:
                changes.push_back({Act::Rename, pick(files), pick(files)});
                break;
            case 4:
                changes.push_back({Act::MakeDir, pick(dirs), {}});
                break;
            case 5:
                // From round 30 on, odd rounds make the pipe and even rounds make links. The link
                // follows from the place in the round: with three kinds, n = 5 gives links[2], the
                // one to the pipe.
                changes.push_back(pipes && round % 2 ? Change{Act::MakeFifo, "pipe", {}}
                                                     : links[size_t(n) % linkKinds]);
                break;
            case 6:
                changes.push_back({Act::RemoveDir, pick(dirs), {}});
                break;
            case 7:
                changes.push_back({Act::Remove, links[size_t(n) % linkKinds].name, {}});
                break;
            default:
                changes.push_back({Act::Remove, "pipe", {}});
                break;
            }
        }
        MakeElsewhere(dir, changes);
        // Read after the changes are made and just before the view is asked for, so that only this
        // one request can account for a different epoch.
        uint64_t pathsBefore = dos::PathsEpoch();
        auto taken = ViewOf(dir);
        ASSERT_TRUE(taken);
        if (pathsStay) {
            EXPECT_EQ(dos::PathsEpoch(), pathsBefore) << "taken in place, with no reading";
        }
        // The snapshot has to be taken before the view is invalidated, while the names still come
        // from the changes taken in place.
        std::vector<Shown> inPlace = Snapshot(*taken);
        dos::InvalidateDirView(dir);
        auto fresh = ViewOf(dir);
        ASSERT_TRUE(fresh);
        ASSERT_EQ(inPlace, Snapshot(*fresh));
    }
}

TEST(DirViewOthers, AFileAnotherProgramMakesIsListedWithItsSizeAndTime) {
    TempDrives drives;
    for (const char* name : {"a.txt", "m.txt", "z.txt"})
        drives.write('c', std::string("t/") + name, "old");
    const std::string dir = drives.host('c', "t");
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0), (std::vector<std::string>{"A.TXT", "M.TXT", "Z.TXT"}));
    if (!dos::IsWatched(dir))
        GTEST_SKIP() << "the host keeps no watch on directories for us";
    const time_t stamp = LocalTime(2024, 2, 29, 13, 45, 10);
    // The time is set after the write, which would otherwise leave the file stamped with the
    // present. The child gives 0 only if all 1234 bytes were written and the stamp was set.
    ASSERT_EQ(child_process::Run([&] {
                  int fd = open((dir + "/New report.txt").c_str(), O_WRONLY | O_CREAT, 0644);
                  std::string content(1234, 'x');
                  bool written = fd >= 0 && write(fd, content.data(), content.size()) == 1234;
                  close(fd);
                  timeval times[2] = {{stamp, 0}, {stamp, 0}};
                  return written && utimes((dir + "/New report.txt").c_str(), times) == 0 ? 0 : 1;
              }),
              0);
    uint64_t pathsBefore = dos::PathsEpoch();
    const std::string alias = dos::FcbText(dos::AliasName("New report.txt", 0));
    std::vector<std::string> expected = {"A.TXT", "M.TXT", alias, "Z.TXT"};
    // The alias's text is worked out at run time, so its place among the other names is found by
    // sorting.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListNames("C:\\T\\*.*", 0), expected);
    EXPECT_EQ(dos::PathsEpoch(), pathsBefore) << "the directory was not read again";
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record{};
    DosSetTransferArea(&record);
    ASSERT_EQ(DosFindFirst("C:\\T\\*.*", 0), 0);
    bool found = false;
    do {
        // In a do-while loop, continue goes to the condition, so DosFindNext still moves the
        // search on past the other entries.
        if (record.name != alias)
            continue;
        found = true;
        EXPECT_EQ(DosFoundSize(&record), 1234u);
        // The date is the upper half: 44 << 9 | 2 << 5 | 29 = 22621. The lower half holds 13:45:10
        // as 13 << 11 | 45 << 5 | 5 = 28069, with the ten seconds stored as 5.
        EXPECT_EQ(record.time >> 16, ((2024 - 1980) << 9) | (2 << 5) | 29u);
        EXPECT_EQ(record.time & 0xFFFF, (13u << 11) | (45 << 5) | 5);
    } while (DosFindNext() == 0);
    // record lives on this function's stack, so the transfer area must stop pointing at it before
    // the test returns.
    DosSetTransferArea(previous);
    EXPECT_TRUE(found) << alias;
}

TEST(DirViewOthers, WhatAReadingPassesOverIsPassedOverAsItComes) {
    TempDrives drives;
    drives.write('c', "keep.txt", "k");
    drives.write('c', "t/keep.txt", "k");
    const std::string root = drives.host('c', "");
    const std::string sub = drives.host('c', "t");
    int error = 0;
    // The root is asked for with true as the second argument, which ViewOf never passes, so it
    // cannot go through that helper.
    ASSERT_TRUE(dos::GetDirView(root, true, &error));
    ASSERT_TRUE(ViewOf(sub));
    if (!dos::IsWatched(root) || !dos::IsWatched(sub))
        GTEST_SKIP() << "the host keeps no watch on directories for us";
    // Names are relative to the root, and "t/" puts a change in the subdirectory. What one case
    // makes stays for the next, so all cases share one expected list: the label file made in t by
    // the first must still show in the last.
    struct Case {
        const char* what;
        std::vector<Change> changes;
    } cases[] = {
        {"a label file shows only outside a drive's root",
         {{Act::MakeFile, dos::LabelFileName, {}}, {Act::MakeFile, "t/.windows-label", {}}}},
        {"a copy's work file never shows",
         {{Act::MakeFile, ".quorvel-copy-1-abcdefgh", {}},
          {Act::MakeFile, "t/.quorvel-copy-2", {}}}},
        {"an entry gone again before the word of it is taken",
         {{Act::MakeFile, "t/brief.txt", {}}, {Act::Remove, "t/brief.txt", {}}}},
        {"a pipe, and a link to one, never show",
         {{Act::MakeFifo, "t/pipe", {}}, {Act::Link, "t/to pipe", "pipe"}}},
    };
    const std::vector<std::string> rootShows = {"KEEP.TXT", "T"};
    std::vector<std::string> subShows = {"KEEP.TXT",
                                         dos::FcbText(dos::AliasName(".windows-label", 0))};
    std::sort(subShows.begin(), subShows.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeElsewhere(root, c.changes);
        uint64_t pathsBefore = dos::PathsEpoch();
        auto rootView = dos::GetDirView(root, true, &error);
        auto subView = ViewOf(sub);
        ASSERT_TRUE(rootView && subView);
        EXPECT_EQ(dos::PathsEpoch(), pathsBefore) << "nothing was read again";
        // The names are left in the view's order, so an entry put in the wrong place fails the
        // comparison too.
        auto names = [](const dos::DirView& view) {
            std::vector<std::string> shown;
            for (size_t i = 0; i < view.size(); ++i)
                shown.push_back(dos::FcbText(view[i].fcb));
            return shown;
        };
        EXPECT_EQ(names(*rootView), rootShows);
        EXPECT_EQ(names(*subView), subShows);
    }
}

TEST(DirViewOthers, ASearchUnderWayKeepsTheViewItStartedOnWhileOthersChangeIt) {
    TempDrives drives;
    for (int i = 0; i < 20; ++i)
        drives.write('c', "t/f" + std::to_string(100 + i), "x");
    const std::string dir = drives.host('c', "t");
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record{};
    DosSetTransferArea(&record);
    std::vector<std::string> seen;
    for (int16_t error = DosFindFirst("C:\\T\\*.*", 0); error == 0; error = DosFindNext()) {
        // The fifth name is F104. F115 and F1105, which sorts between F110 and F111, still lie
        // ahead of the search then, while F000 lies behind it.
        seen.push_back(record.name);
        // Another program removes one ahead and makes one ahead, and one behind.
        if (seen.size() == 5)
            MakeElsewhere(dir, {{Act::Remove, "f115", {}},
                                {Act::MakeFile, "f1105", {}},
                                {Act::MakeFile, "f000", {}}});
    }
    DosSetTransferArea(previous);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i)
        if (i != 15)
            expected.push_back("F" + std::to_string(100 + i));
    EXPECT_EQ(seen, expected) << "the one gone is passed over, none made since shows";
    std::vector<std::string> after = ListNames("C:\\T\\*.*", 0);
    expected.insert(expected.begin(), "F000");
    // With F000 in front, F100 is at index 1 and F110 at 11, so index 12 puts F1105 right after
    // F110.
    expected.insert(expected.begin() + 12, "F1105");
    EXPECT_EQ(after, expected);
}

TEST(DirViewOthers, AnEntryWhoseKindCannotBeLookedUpLeavesTheViewToBeReadAgain) {
    // A directory its user may read but not search: a new entry's kind cannot be looked up, so
    // the view is read again, and the reading has the kind from the directory itself.
    TempDrives drives;
    drives.write('c', "t/old.txt", "o");
    const std::string dir = drives.host('c', "t");
    // The child writes to ready once it has its first view, and the thread answers on made once
    // the file exists. This order makes sure the file is new to a view already kept.
    int ready[2], made[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(made), 0);
    // The other program, with every right: makes the file once the view has been read.
    std::thread other([&] {
        char byte = 0;
        pollfd wait = {ready[0], POLLIN, 0};
        // poll also wakes when the last writing end is closed; read then gives 0 instead of 1, and
        // go stays false. The time limit covers a child that hangs without writing.
        bool go = poll(&wait, 1, 60'000) == 1 && read(ready[0], &byte, 1) == 1;
        if (go)
            close(open((dir + "/new.txt").c_str(), O_WRONLY | O_CREAT, 0644));
        // An answer is sent even when nothing was made: a 0 lets a waiting child give up with 12
        // instead of blocking in read.
        byte = go ? 1 : 0;
        if (write(made[1], &byte, 1) != 1)
            return;
    });
    ASSERT_EQ(chmod(dir.c_str(), 0444), 0);
    child_process::Unprivileged outcome = child_process::AsNobody(
        [&] {
            int error = 0;
            auto before = dos::GetDirView(dir, false, &error);
            // The one entry is old.txt. The directory must be watched as well, or the second
            // request would not show how a reported entry is handled.
            if (!before || before->size() != 1 || !dos::IsWatched(dir))
                return 11;
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1 || read(made[0], &byte, 1) != 1 || byte != 1)
                return 12;
            uint64_t paths = dos::PathsEpoch();
            auto after = dos::GetDirView(dir, false, &error);
            if (!after || !after->FindHost("new.txt") || after->FindHost("new.txt")->type != DT_REG)
                return 13;
            // The reverse of the other tests: here the epoch has to move, since finding new.txt
            // with its type does not by itself show that the directory was read again.
            return dos::PathsEpoch() != paths ? 0 : 14;
        },
        std::filesystem::path(drives.home()).parent_path());
    close(ready[1]); // a child that never ran leaves the other program nothing to wait for
    // The thread uses both pipes, so the remaining ends are closed only after it has finished. The
    // skip below returns from the test, so it too has to come after the join.
    other.join();
    for (int fd : {ready[0], made[0], made[1]})
        close(fd);
    chmod(dir.c_str(), 0755);
    if (!outcome.ran)
        GTEST_SKIP() << outcome.why;
    EXPECT_EQ(outcome.status, 0) << "11 first view, 12 the other program, 13 the new "
                                    "file, 14 the view was not read again";
}
