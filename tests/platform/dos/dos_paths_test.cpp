// DOS paths on real temporary drives: what host file each names, the errors on the way, the
// crossing back from host paths, and where the platform starts.
#include "dos/dos_aliases.h"
#include "dos/dos_paths.h"
#include "dos/host_paths.h"
#include "child_process.h"
#include "gone_directories.h"
#include "msdos.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Callers that check only the error leave `out` null, and the result goes into a scratch object.
int16_t Resolve(const char* path, dos::ResolvedPath* out = nullptr) {
    dos::ResolvedPath scratch;
    return dos::ResolveDosPath(path, false, out ? out : &scratch);
}

// The buffer holds the longest DOS path, 79 characters, and its terminator. It is filled with 0xCC
// first, so a missing terminator shows up as garbage in the comparison and isn't hidden by stray
// zeros.
std::string DosOf(const std::string& host) {
    char buffer[80];
    std::memset(buffer, 0xCC, sizeof buffer);
    return HostPathToDos(host, buffer, sizeof buffer) ? buffer : "<none>";
}

} // namespace

TEST(DosPathToHost, NamesTheHostFileThroughTheDosView) {
    TempDrives drives;
    drives.write('c', "readme.txt", "r");
    drives.write('c', "Docs/Guide.md", "g");
    drives.write('c', "Docs/Long Name.html", "l");
    drives.write('d', "data/x.dat", "x");
    // The test pins only the front of the alias. The whole alias then serves as an input below,
    // which checks that the name given out for a host file leads back to that file.
    std::string longAlias = DosOf(drives.host('c', "Docs/Long Name.html"));
    ASSERT_EQ(longAlias.rfind("C:\\DOCS\\LONG~", 0), 0u) << longAlias;

    // Names without a leading backslash start at the drive's current directory, here the root.
    // Existing names are found whatever their case, and the host spelling comes back. A missing
    // last name is built from the text given, cut to eight and three: NEWFILENAME.TEXT becomes
    // NEWFILEN.TEX.
    struct Case {
        std::string dos;
        std::string host;
    } cases[] = {
        {"C:\\README.TXT", drives.host('c', "readme.txt")},
        {"readme.txt", drives.host('c', "readme.txt")},
        {"c:ReadMe.Txt", drives.host('c', "readme.txt")},
        {"\\DOCS\\GUIDE.MD", drives.host('c', "Docs/Guide.md")},
        {"C:\\DOCS\\..\\.\\README.TXT", drives.host('c', "readme.txt")},
        {"C:\\DOCS\\", drives.host('c', "Docs")},
        {"C:\\", drives.root('c')},
        {longAlias, drives.host('c', "Docs/Long Name.html")},
        {"D:\\DATA\\X.DAT", drives.host('d', "data/x.dat")},
        {"d:\\data\\new.txt", drives.host('d', "data/new.txt")}, // a new name keeps its case
        {"C:\\DOCS\\NEWFILENAME.TEXT", drives.host('c', "Docs/NEWFILEN.TEX")},
    };
    for (const Case& c : cases) {
        auto host = DosPathToHost(c.dos.c_str());
        ASSERT_TRUE(host.has_value()) << c.dos;
        EXPECT_EQ(*host, c.host) << c.dos;
    }
    // A missing last name still has a host path, but a missing directory on the way or an unmapped
    // drive has none.
    EXPECT_FALSE(DosPathToHost("C:\\NODIR\\X.TXT"));
    EXPECT_FALSE(DosPathToHost("Q:\\X.TXT"));
}

TEST(ResolveDosPath, ErrorsOnTheWay) {
    TempDrives drives;
    drives.write('c', "file.txt", "f");
    drives.write('c', "dir/inner.txt", "i");
    // The link leads to a real directory that holds INSIDE.TXT, so the error expected for LINKDIR
    // can come only from the link and not from a missing file.
    ASSERT_EQ(mkdir(drives.host('c', "real").c_str(), 0755), 0);
    ASSERT_EQ(symlink(drives.host('c', "real").c_str(), drives.host('c', "linkdir").c_str()), 0);
    drives.write('c', "real/inside.txt", "x");
    // N: is mapped, but to a host directory that doesn't exist. That sets it apart from Q:, which
    // has no mapping: the first gives 21, the second 15.
    drives.map('n', drives.host('c', "missing-target"));

    // Each round adds nine characters to the first two, so the length passes from 74 to 83, beyond
    // the limit of 79.
    std::string tooLong = "C:";
    while (tooLong.size() < 76)
        tooLong += "\\ABCDEFGH";
    // Starts at 11 characters and grows by nine to 74, where another nine would pass 79. The last
    // component then takes a backslash and four X to reach 79 exactly.
    std::string longest = "C:\\" + std::string(8, 'A');
    while (longest.size() + 9 <= 79)
        longest += "\\ABCDEFGH";
    longest += "\\" + std::string(79 - longest.size() - 1, 'X');
    ASSERT_EQ(longest.size(), 79u);

    // Error 3 is path not found, 15 an invalid drive and 21 a drive not ready. The path errors
    // cover an empty component, a step above the root, a wildcard before the last component, a
    // forward slash and names that don't parse.
    struct Case {
        std::string path;
        int16_t error;
    } cases[] = {
        {"C:\\FILE.TXT", 0},
        {"C:\\MISSING.TXT", 0}, // a missing last name is for the caller to judge
        {"C:\\NODIR\\FILE.TXT", 3},
        {"C:\\FILE.TXT\\X", 3},         // a file on the way
        {"C:\\LINKDIR\\INSIDE.TXT", 3}, // links to directories are files: no way through
        {"C:\\DIR\\\\INNER.TXT", 3},
        {"C:\\..", 3},
        {"C:\\A*\\X", 3},
        {"C:\\BAD+NAME", 3},
        {"C:\\A.B.C", 3},
        {"C:/FILE.TXT", 3},
        {"", 3},
        {"Q:\\X", 15},
        {"1:\\X", 15},
        {"N:\\X", 21},
        {tooLong, 3},
        {longest.substr(0, 78), 3}, // the directory "AAAAAAAA" is missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.path.c_str()), c.error) << c.path;
}

TEST(ResolveDosPath, SeventyNineCharactersIsTheLimit) {
    TempDrives drives;
    std::string dos = "C:";
    std::string host;
    // Eight levels of nine characters after "C:" give 74, which leaves five for the last component
    // and its backslash.
    for (int i = 0; i < 8; ++i) {
        dos += "\\ABCDEFGH";
        host += "ABCDEFGH/";
    }
    ASSERT_EQ(mkdir(drives.host('c', "").c_str(), 0755) == 0 || errno == EEXIST, true);
    std::string dir = drives.root('c');
    // mkdir makes one level at a time, so the parents must come first.
    for (int i = 0; i < 8; ++i) {
        dir += "/ABCDEFGH";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    }
    ASSERT_EQ(dos.size(), 74u);
    EXPECT_EQ(Resolve((dos + "\\A.TX").c_str()), 0);  // 79 characters
    EXPECT_EQ(Resolve((dos + "\\AB.TX").c_str()), 3); // 80
    // As typed this has 82 characters, but `..` takes A.TX off again and leaves the 74 of the
    // directory. A.TX was never made, and the path resolves all the same.
    EXPECT_EQ(Resolve((dos + "\\A.TX\\..").c_str()), 0) << "the limit is on the full path";
}

// Names in one directory are resolved one after another as a walk does; each must still follow
// the directory that stands under the path now, whatever came between two of them.
TEST(ResolveDosPath, ANameFollowsItsDirectoryWhenAnotherProcessTakesIt) {
    // Each way of going is tried on the directory itself and on its parent, with fresh drives each
    // time so that no case sees what the one before left behind.
    for (Going how : EveryWayOfGoing())
        for (bool above : {false, true}) {
            SCOPED_TRACE(std::string(Describe(how)) + (above ? ", the directory above" : ""));
            TempDrives drives;
            drives.write('c', "top/mid/f1.txt", "1");
            drives.write('c', "top/mid/f2.txt", "2");
            dos::ResolvedPath where;
            ASSERT_EQ(Resolve("C:\\TOP\\MID\\F1.TXT", &where), 0);
            ASSERT_TRUE(where.exists);
            // The second name in the same directory comes straight after the first, so that
            // anything remembered about the directory is in use before the other process acts.
            ASSERT_EQ(Resolve("C:\\TOP\\MID\\F2.TXT", &where), 0);
            ASSERT_TRUE(where.exists);

            // Planted names are relative to the directory that goes. When `top` is replaced, `mid`
            // must be planted with the file, or the path would end in error 3.
            std::map<std::string, std::string> planted;
            planted[above ? "mid/other.txt" : "other.txt"] = "o";
            ASSERT_TRUE(GoInAnotherProcess(drives.host('c', above ? "top" : "top/mid"), how, planted));

            int16_t error = Resolve("C:\\TOP\\MID\\F2.TXT", &where);
            // Without a replacement nothing stands under the path, so the directory itself is
            // missing and the error is 3.
            if (how != Going::Replaced) {
                EXPECT_EQ(error, 3);
                continue;
            }
            // The replacement has no f2.txt. Success with `exists` false shows that the new
            // directory was searched, since the old one would still have had the file. OTHER.TXT
            // then confirms it from the other side.
            ASSERT_EQ(error, 0);
            EXPECT_FALSE(where.exists);
            ASSERT_EQ(Resolve("C:\\TOP\\MID\\OTHER.TXT", &where), 0);
            EXPECT_TRUE(where.exists);
            EXPECT_EQ(where.hostPath, drives.host('c', "top/mid/other.txt"));
        }

    // Replaced by one of the same DOS name under another host name: the path leads there now.
    TempDrives drives;
    drives.write('c', "top/mid/f1.txt", "1");
    drives.write('c', "top/mid/f2.txt", "2");
    dos::ResolvedPath where;
    ASSERT_EQ(Resolve("C:\\TOP\\MID\\F1.TXT", &where), 0);
    ASSERT_EQ(Resolve("C:\\TOP\\MID\\F2.TXT", &where), 0);
    // On the host `top` and `TOP` are two names, but both read as TOP in DOS. The old one is moved
    // to `top.moved` before the twin is made, so only one directory answers to TOP.
    std::string top = drives.host('c', "top");
    std::string twin = drives.host('c', "TOP");
    ASSERT_EQ(child_process::Run([&] {
                  bool done = rename(top.c_str(), (top + ".moved").c_str()) == 0 &&
                              mkdir(twin.c_str(), 0755) == 0 &&
                              mkdir((twin + "/mid").c_str(), 0755) == 0;
                  // A failed write isn't part of the exit code, but it would show below, where
                  // F2.TXT must exist.
                  std::ofstream(twin + "/mid/f2.txt") << "new";
                  return done ? 0 : 1;
              }),
              0);
    ASSERT_EQ(Resolve("C:\\TOP\\MID\\F2.TXT", &where), 0);
    EXPECT_TRUE(where.exists);
    EXPECT_EQ(where.hostPath, twin + "/mid/f2.txt");
}

TEST(ResolveDosPath, ANameFollowsTheCurrentDirectoryAndOurOwnChanges) {
    TempDrives drives;
    drives.write('c', "a/sub/f.txt", "a");
    drives.write('c', "b/sub/f.txt", "b");
    drives.write('c', "dir/f.txt", "d");
    drives.write('c', "dir/g.txt", "d");
    std::string other = drives.home() + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((other + "/sub").c_str(), 0755), 0);
    // D: is mapped inside C:, so the same host directory can be reached through two drives, until
    // D: is mapped elsewhere further down.
    drives.map('d', drives.root('c') + "/a");
    dos::ResolvedPath where;
    // Folds the three outcomes into one string: an error, a resolved name with no file, or the
    // host path. `where` keeps the last result for checks made after the call.
    auto hostOf = [&](const char* path) {
        int16_t error = Resolve(path, &where);
        return error ? "error " + std::to_string(error) : where.exists ? where.hostPath : "<none>";
    };

    // The same relative text is resolved twice and then again after the directory changes, so an
    // answer kept under the text alone would lead to the wrong file.
    ASSERT_EQ(DosChangeDirectory("C:\\A"), 0);
    EXPECT_EQ(hostOf("SUB\\F.TXT"), drives.host('c', "a/sub/f.txt"));
    EXPECT_EQ(hostOf("SUB\\F.TXT"), drives.host('c', "a/sub/f.txt"));
    ASSERT_EQ(DosChangeDirectory("C:\\B"), 0);
    EXPECT_EQ(hostOf("SUB\\F.TXT"), drives.host('c', "b/sub/f.txt"));
    // The replacement also has sub/f.txt, so looking the current directory up again by name would
    // succeed. Error 3 is right because the current directory is the one that was moved away, not
    // whatever bears its name.
    ASSERT_TRUE(GoInAnotherProcess(drives.host('c', "b"), Going::Replaced, {{"sub/f.txt", "n"}}));
    EXPECT_EQ(hostOf("SUB\\F.TXT"), "error 3") << "the current directory has gone";

    EXPECT_EQ(hostOf("C:\\DIR\\F.TXT"), drives.host('c', "dir/f.txt"));
    // The rename goes through the service in this process. The old name must stop resolving at
    // once, and the new one appears on the host in capitals as given, while the file inside keeps
    // its lower case.
    ASSERT_EQ(DosRenameFile("C:\\DIR", "C:\\MOVED"), 0);
    EXPECT_EQ(hostOf("C:\\DIR\\G.TXT"), "error 3");
    EXPECT_EQ(hostOf("C:\\MOVED\\G.TXT"), drives.host('c', "MOVED/g.txt"));
    // The new DIR is empty: the path to it resolves again, so G.TXT is merely absent and no longer
    // an error.
    ASSERT_EQ(DosMakeDirectory("C:\\DIR"), 0);
    EXPECT_EQ(hostOf("C:\\DIR\\G.TXT"), "<none>");

    EXPECT_EQ(hostOf("D:\\SUB\\F.TXT"), drives.host('c', "a/sub/f.txt"));
    drives.map('d', other);
    EXPECT_EQ(hostOf("D:\\SUB\\F.TXT"), "<none>");
    EXPECT_EQ(where.hostParent, other + "/sub");
}

TEST(HostPathToDos, ThroughTheClosestDriveWithAliases) {
    TempDrives drives;
    drives.write('c', "Sub/Deeper/file.txt", "x");
    drives.write('c', "Sub/a very long name.txt", "x");
    // Files under Sub now lie on both C: and E:. The closest drive, the one whose root is deepest,
    // must win, which also gives the shorter DOS path.
    drives.map('e', drives.host('c', "Sub"));

    EXPECT_EQ(DosOf(drives.host('c', "Sub/Deeper/file.txt")), "E:\\DEEPER\\FILE.TXT");
    EXPECT_EQ(DosOf(drives.root('c')), "C:\\");
    EXPECT_EQ(DosOf(drives.host('d', "new.txt")), "D:\\NEW.TXT") << "a name yet to be made";
    // A new last name is accepted above because its directory exists; here the directory itself is
    // missing.
    EXPECT_EQ(DosOf(drives.host('d', "no such dir/x")), "<none>");
    std::string alias = DosOf(drives.host('c', "Sub/a very long name.txt"));
    // The blanks are left out of the alias, so "a very long name" begins with AVER. The rest of it
    // isn't pinned, only carried back through DosPathToHost.
    ASSERT_EQ(alias.rfind("E:\\AVER~", 0), 0u) << alias;
    EXPECT_EQ(*DosPathToHost(alias.c_str()), drives.host('c', "Sub/a very long name.txt"));
    EXPECT_EQ(DosOf("/definitely/not/on/a/drive"), "<none>");
    // The path E:\DEEPER\FILE.TXT needs 18 characters and a terminator, so eight bytes must make
    // the call fail.
    char small[8];
    EXPECT_FALSE(HostPathToDos(drives.host('c', "Sub/Deeper/file.txt"), small, sizeof small));
}

TEST(StartDirectory, IsTheWorkingDirectoryThroughTheClosestDrive) {
    TempDrives drives;
    drives.write('d', "work/inner/f.txt", "x");
    // The working directory must be set before PlatformReset, because the reset takes the start
    // directory from it.
    ASSERT_EQ(chdir(drives.host('d', "work/inner").c_str()), 0);
    PlatformReset();
    dos::ResolvedPath here;
    ASSERT_EQ(Resolve(".", &here), 0);
    EXPECT_EQ(here.dosPath, "D:\\WORK\\INNER");
    ASSERT_EQ(Resolve("C:.", &here), 0);
    EXPECT_EQ(here.dosPath, "C:\\") << "other drives start at their roots";
    ASSERT_EQ(Resolve("F.TXT", &here), 0);
    EXPECT_TRUE(here.exists);

    // The start directory is the working directory itself: when it vanishes, no relative name
    // stands for its nearest existing ancestor, nor for a directory put under its name.
    ASSERT_EQ(unlink(drives.host('d', "work/inner/f.txt").c_str()), 0);
    ASSERT_EQ(rmdir(drives.host('d', "work/inner").c_str()), 0);
    // An F.TXT in the parent makes a wrong fallback visible: resolving from the nearest ancestor
    // would find this file and return 0.
    drives.write('d', "work/f.txt", "ancestor");
    EXPECT_EQ(Resolve("."), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(Resolve("F.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(Resolve("..\\F.TXT"), DOSERR_PATH_NOT_FOUND);
    // This makes work/inner again under its old name, but as another directory. Relative names
    // must go on failing, while the full path, looked up by name, finds the new file.
    drives.write('d', "work/inner/f.txt", "impostor");
    EXPECT_EQ(Resolve("F.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(Resolve("D:\\WORK\\INNER\\F.TXT", &here), 0) << "a full path still means it";
    EXPECT_TRUE(here.exists);
}

namespace {

// Every listed name, with the content of the file it opens.
std::map<std::string, std::string> OpenEveryListedName() {
    std::map<std::string, std::string> contents;
    // The search writes its results to the transfer area, here a local record. The caller's area
    // must be put back before returning, or later searches would write to a dead stack object.
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    for (int16_t error = DosFindFirst("C:\\*.*", 0x37); error == 0; error = DosFindNext()) {
        WORD handle;
        // A name that is listed but doesn't open stays in the map with this marker, so the
        // comparison of contents catches it.
        std::string content = "<cannot open>";
        if (DosOpenFile(record.name, 0, &handle) == 0) {
            char buffer[64];
            WORD done = 0;
            DosReadFile(handle, buffer, sizeof buffer, &done);
            content.assign(buffer, done);
            DosCloseFile(handle);
        }
        // A name listed twice would take one entry, and the callers' counts would come out too
        // small.
        contents[record.name] = content;
    }
    DosSetTransferArea(previous);
    return contents;
}

} // namespace

// Builds the directory up in stages and lists it after each one. The contents identify the files,
// so a DOS name that moved to another file shows as a changed content.
TEST(HostNames, EveryFileIsReachableAndNoNameComesToMeanAnother) {
    TempDrives drives;
    // Each file holds its own host name, so that the test sees which file a name opens.
    std::vector<std::string> hosts = {"readme.txt",
                                      "Long File Name.html",
                                      "bad\xff\xfe.txt",
                                      "\xce\xbb-lambda.txt",
                                      ".profile",
                                      "a.b.c",
                                      "con"};
    for (const std::string& host : hosts)
        drives.write('c', host, host);
    auto before = OpenEveryListedName();
    // With equal counts, and every host content reached below, no two names can lead to the same
    // file.
    ASSERT_EQ(before.size(), hosts.size());
    std::set<std::string> reached;
    for (const auto& [dos, content] : before)
        reached.insert(content);
    EXPECT_EQ(reached, std::set<std::string>(hosts.begin(), hosts.end()))
        << "each host file is reached through exactly one listed name";
    EXPECT_EQ(before["README.TXT"], "readme.txt");

    // A name listed before a change opens the same file after it, or nothing.
    auto expectNoNameMovedSince = [](const std::map<std::string, std::string>& earlier) {
        // Lists the directory afresh and then opens each earlier name. If a name opens but isn't
        // listed, `now[dos]` adds an empty entry, which fails the comparison too.
        auto now = OpenEveryListedName();
        for (const auto& [dos, content] : earlier) {
            WORD handle;
            int16_t error = DosOpenFile(dos.c_str(), 0, &handle);
            if (error != 0) {
                // Only file not found is accepted; any other error fails the test.
                EXPECT_EQ(error, 2) << dos << " may come to mean nothing";
                continue;
            }
            DosCloseFile(handle);
            EXPECT_EQ(now[dos], content) << dos << " must not come to mean another file";
        }
        return now;
    };

    // Neighbours arrive: a case twin of one file and many long names.
    drives.write('c', "README.TXT", "README.TXT");
    // The new names share their long beginning with a file already listed, so their aliases
    // compete with its alias.
    for (int i = 0; i < 400; ++i)
        drives.write('c', "Long File Name " + std::to_string(i) + ".html", "neighbour");
    auto after = expectNoNameMovedSince(before);
    EXPECT_EQ(after["README.TXT"], "readme.txt") << "the twin that arrives takes an alias";
    EXPECT_EQ(after.size(), hosts.size() + 1 + 400);

    // A rival arrives whose alias is that of a file already listed (the pair found by a
    // birthday search among names like them).
    std::map<std::string, std::string> byAlias;
    std::string listed, rival;
    // Computes the first-choice alias of one candidate after another until two agree. The earlier
    // becomes `listed` and the later `rival`, and setting `rival` ends the loop.
    for (int i = 0; rival.empty(); ++i) {
        std::string candidate = "rival " + std::to_string(i) + ".txt";
        std::string alias = dos::FcbText(dos::AliasName(candidate, 0));
        if (auto it = byAlias.find(alias); it != byAlias.end()) {
            listed = it->second;
            rival = candidate;
        }
        byAlias[alias] = candidate;
    }
    std::string sharedAlias = dos::FcbText(dos::AliasName(rival, 0));
    drives.write('c', listed, listed);
    // The listing is taken again with `listed` present and `rival` not yet made, so it records who
    // held the alias first.
    before = OpenEveryListedName();
    // Without this the next stage could pass with no contest at all: `listed` must really hold the
    // alias that both names would choose.
    ASSERT_EQ(before[sharedAlias], listed);
    drives.write('c', rival, rival);
    after = expectNoNameMovedSince(before);
    EXPECT_EQ(after[sharedAlias], listed) << "the rival that arrives takes a longer alias";
    // Seven first files, the twin, 400 neighbours and this pair make 410 names.
    EXPECT_EQ(after.size(), hosts.size() + 1 + 400 + 2);
    reached.clear();
    for (const auto& [dos, content] : after)
        reached.insert(content);
    // A set counts each content as 0 or 1, so the sum is 2 only if both files can be opened.
    EXPECT_EQ(reached.count(listed) + reached.count(rival), 2u) << "both stay reachable";
}
