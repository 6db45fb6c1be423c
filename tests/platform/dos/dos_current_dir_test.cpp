// A current directory that goes while it is current, on real temporary drives: another process
// removes it, renames it away, or puts another directory under its name. From then on every
// service given a relative name refuses with 3 and changes nothing, the directory is told as
// gone, and a directory made current anew (by its full path) is used again.
#include "msdos.h"
#include "child_process.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Current(BYTE drive, int16_t* error) {
    char buffer[64] = "";
    *error = DosGetCurrentDirectory(drive, buffer);
    return buffer;
}

// How the current directory C:\PROJ\BUILD goes, done by another process.
struct Fate {
    const char* name;
    std::function<void(const std::string& proj)> act;
    bool sameNameAfter; // a directory stands under the old name afterwards
};

void Host(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A directory under BUILD's name holding the same names as BUILD, to tempt a lookup.
void Impostor(const std::string& dir) {
    fs::create_directory(dir);
    fs::create_directory(dir + "/SUB");
    Host(dir + "/MAKEFILE", "impostor");
}

const std::vector<Fate>& Fates() {
    static const std::vector<Fate> fates = {
        {"removed", [](const std::string& proj) { fs::remove_all(proj + "/BUILD"); }, false},
        {"renamed away",
         [](const std::string& proj) { fs::rename(proj + "/BUILD", proj + "/MOVED"); }, false},
        {"replaced by a directory of its name",
         [](const std::string& proj) {
             fs::rename(proj + "/BUILD", proj + "/OLD");
             Impostor(proj + "/BUILD");
         },
         true},
        // Made off the drive, so that the drive hears of nothing but an entry of a name that
        // its parent knows.
        {"emptied, and another directory renamed over it",
         [](const std::string& proj) {
             for (const auto& entry : fs::directory_iterator(proj + "/BUILD"))
                 fs::remove_all(entry.path());
             std::string elsewhere = fs::path(proj).parent_path().parent_path() / "NEW";
             Impostor(elsewhere);
             fs::rename(elsewhere, proj + "/BUILD");
         },
         true},
        {"its parent renamed and rebuilt",
         [](const std::string& proj) {
             fs::rename(proj, proj + ".OLD");
             fs::create_directory(proj);
             Impostor(proj + "/BUILD");
         },
         true},
        {"replaced by a link to a directory",
         [](const std::string& proj) {
             fs::rename(proj + "/BUILD", proj + "/OLD");
             Impostor(proj + "/ELSE");
             fs::create_directory_symlink(proj + "/ELSE", proj + "/BUILD");
         },
         false},
        {"replaced by a file",
         [](const std::string& proj) {
             fs::rename(proj + "/BUILD", proj + "/OLD");
             Host(proj + "/BUILD", "a file");
         },
         false},
    };
    return fates;
}

// A service given a relative name, and what it must answer.
struct Relative {
    const char* what;
    std::function<int16_t()> call;
};

// What opening a file answers; a file that did open is closed again.
int16_t Opening(int16_t (*open)(WORD* handle)) {
    WORD handle = 0;
    int16_t error = open(&handle);
    if (error == 0)
        DosCloseFile(handle);
    return error;
}

const std::vector<Relative>& RelativeServices() {
    static const std::vector<Relative> services = {
        {"delete", [] { return DosDeleteFile("MAKEFILE"); }},
        {"delete with the drive", [] { return DosDeleteFile("C:MAKEFILE"); }},
        {"rename", [] { return DosRenameFile("MAKEFILE", "OTHER"); }},
        {"rename out", [] { return DosRenameFile("MAKEFILE", "C:\\PROJ\\TAKEN"); }},
        {"set attributes", [] { return DosSetAttributes("MAKEFILE", DOS_ATTR_READONLY); }},
        {"get attributes",
         [] {
             WORD attributes;
             return DosGetAttributes("MAKEFILE", &attributes);
         }},
        {"make directory", [] { return DosMakeDirectory("NEW"); }},
        {"remove directory", [] { return DosRemoveDirectory("SUB"); }},
        {"enter", [] { return DosChangeDirectory("SUB"); }},
        {"go up", [] { return DosChangeDirectory(".."); }},
        {"create", [] { return Opening([](WORD* h) { return DosCreateFile("NEW.TXT", 0, h); }); }},
        {"open", [] { return Opening([](WORD* h) { return DosOpenFile("MAKEFILE", 2, h); }); }},
        {"find", [] { return DosFindFirst("*.*", 0x37); }},
        {"find one", [] { return DosFindFirst("MAKEFILE", 0x37); }},
        {"identity",
         [] {
             DosFileIdentity identity;
             return DosGetFileIdentity(".", &identity);
         }},
    };
    return services;
}

class GoneCurrentDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file the user never saw stands in the parent, under the same name.
        drives.write('c', "PROJ/MAKEFILE", "parent");
        drives.write('c', "PROJ/SUB/KEEP", "parent's");
        drives.write('c', "PROJ/BUILD/MAKEFILE", "build");
        drives.write('c', "PROJ/BUILD/SUB/KEEP", "build's");
        proj = drives.host('c', "PROJ");
        DosSetTransferArea(&record);
    }
    void TearDown() override { DosSetTransferArea(nullptr); }
    TempDrives drives;
    std::string proj;
    DosFindRecord record;
};

TEST_F(GoneCurrentDirectory, EveryRelativeServiceRefusesAndChangesNothing) {
    // Listed first, or only told, the drive answers from what it worked out and kept while
    // nothing changed; else it looks at the disk.
    enum Looked { Listed, Told, Nothing };
    for (const Fate& fate : Fates()) {
        for (Looked looked : {Listed, Told, Nothing}) {
            const char* how[] = {", listed first", ", told first", ", not looked at"};
            SCOPED_TRACE(std::string(fate.name) + how[looked]);
            fs::remove_all(proj);
            fs::remove_all(proj + ".OLD");
            SetUp();
            ASSERT_EQ(DosChangeDirectory("C:\\PROJ\\BUILD"), 0);
            if (looked == Listed) {
                ASSERT_EQ(DosFindFirst("*.*", 0x37), 0);
                WORD attributes;
                ASSERT_EQ(DosGetAttributes("MAKEFILE", &attributes), 0);
            }
            int16_t error = 0;
            if (looked == Told) {
                ASSERT_EQ(Current(3, &error), "PROJ\\BUILD");
                ASSERT_EQ(error, 0);
            }
            ASSERT_EQ(child_process::Run([&] {
                          fate.act(proj);
                          return 0;
                      }),
                      0);
            std::map<std::string, std::string> before = drives.tree('c');

            std::string told = Current(3, &error);
            EXPECT_EQ(error, DOSERR_PATH_NOT_FOUND) << "told as " << told;
            for (const Relative& service : RelativeServices())
                EXPECT_EQ(service.call(), DOSERR_PATH_NOT_FOUND) << service.what;
            EXPECT_EQ(drives.tree('c'), before);

            // Made current anew by its full path, whatever stands there now is current.
            int16_t again = DosChangeDirectory("C:\\PROJ\\BUILD");
            EXPECT_EQ(again == 0, fate.sameNameAfter);
            if (again == 0) {
                WORD attributes;
                EXPECT_EQ(DosGetAttributes("MAKEFILE", &attributes), 0);
                EXPECT_EQ(Current(3, &error), "PROJ\\BUILD");
                EXPECT_EQ(error, 0);
            }
            ASSERT_EQ(DosChangeDirectory("C:\\PROJ"), 0);
            drives.write('c', "PROJ/LAST", "x");
            EXPECT_EQ(DosDeleteFile("LAST"), 0) << "a directory made current is used again";
        }
    }
}

TEST_F(GoneCurrentDirectory, AnotherDrivesCurrentDirectoryGoesOnItsOwn) {
    drives.write('d', "WORK/F.TXT", "d");
    ASSERT_EQ(DosChangeDirectory("C:\\PROJ\\BUILD"), 0);
    ASSERT_EQ(DosChangeDirectory("D:\\WORK"), 0);
    ASSERT_EQ(child_process::Run([&] {
                  fs::rename(drives.host('d', "WORK"), drives.host('d', "AWAY"));
                  return 0;
              }),
              0);
    WORD attributes;
    EXPECT_EQ(DosGetAttributes("D:F.TXT", &attributes), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosGetAttributes("MAKEFILE", &attributes), 0) << "C's own stays";
    EXPECT_EQ(DosGetAttributes("D:\\AWAY\\F.TXT", &attributes), 0);
}

TEST_F(GoneCurrentDirectory, ACurrentDirectoryThatHasGoneNoLongerHoldsItsName) {
    // While it is current, neither it nor its parent can go through the disk; once it has gone,
    // what stands under its name is an ordinary directory.
    ASSERT_EQ(DosChangeDirectory("C:\\PROJ\\BUILD"), 0);
    EXPECT_EQ(DosRenameFile("C:\\PROJ", "C:\\OTHER"), DOSERR_CURRENT_DIRECTORY);
    ASSERT_EQ(child_process::Run([&] {
                  fs::rename(proj + "/BUILD", proj + "/OLD");
                  fs::create_directory(proj + "/BUILD");
                  return 0;
              }),
              0);
    EXPECT_EQ(DosRemoveDirectory("C:\\PROJ\\BUILD"), 0);
    EXPECT_EQ(DosRenameFile("C:\\PROJ", "C:\\OTHER"), 0);
}

TEST_F(GoneCurrentDirectory, ReturningToARememberedDirectoryNeverEntersAnother) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        int16_t returned;
    };
    const Case cases[] = {
        {"left alone", [] {}, 0},
        {"renamed and back again",
         [&] {
             fs::rename(proj + "/BUILD", proj + "/AWAY");
             fs::rename(proj + "/AWAY", proj + "/BUILD");
         },
         0},
        {"replaced",
         [&] {
             fs::rename(proj + "/BUILD", proj + "/OLD");
             Impostor(proj + "/BUILD");
         },
         DOSERR_PATH_NOT_FOUND},
        {"removed", [&] { fs::remove_all(proj + "/BUILD"); }, DOSERR_PATH_NOT_FOUND},
        {"its whole way removed", [&] { fs::remove_all(proj); }, DOSERR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(proj);
        SetUp();
        ASSERT_EQ(DosChangeDirectory("C:\\PROJ\\BUILD"), 0);
        DosSavedDirectory saved;
        ASSERT_EQ(DosRememberDirectory(0, &saved), 0);
        EXPECT_STREQ(saved.path, "C:\\PROJ\\BUILD");
        DosSetDefaultDrive(3);
        ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
        ASSERT_EQ(child_process::Run([&] {
                      c.meanwhile();
                      return 0;
                  }),
                  0);
        EXPECT_EQ(DosReturnToDirectory(&saved), c.returned);
        EXPECT_EQ(DosGetDefaultDrive(), 2) << "its drive is the default again";
        int16_t error = 0;
        Current(0, &error);
        EXPECT_EQ(error, c.returned);
        WORD attributes;
        EXPECT_EQ(DosGetAttributes("MAKEFILE", &attributes), c.returned);

        // Remembered while gone, it stays gone when returned to.
        DosSavedDirectory gone;
        EXPECT_EQ(DosRememberDirectory(0, &gone), c.returned);
        ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
        EXPECT_EQ(DosReturnToDirectory(&gone), c.returned);
        EXPECT_EQ(DosGetAttributes("MAKEFILE", &attributes), c.returned);
    }
}

} // namespace

// A walk climbs back into a directory it listed before and asks for it again at once: the
// directory was seen at its place a moment ago, and only word of a change on its way makes the
// next service look again. Whatever another process does to it in between is seen.
TEST_F(GoneCurrentDirectory, ADirectoryClimbedBackIntoIsSeenGoingBeforeTheNextService) {
    for (const Fate& fate : Fates()) {
        SCOPED_TRACE(fate.name);
        fs::remove_all(proj);
        fs::remove_all(proj + ".OLD");
        SetUp();
        ASSERT_EQ(DosChangeDirectory("C:\\PROJ\\BUILD\\SUB"), 0);
        ASSERT_EQ(DosFindFirst("*.*", 0x37), 0);
        ASSERT_EQ(DosChangeDirectory(".."), 0);
        ASSERT_EQ(child_process::Run([&] {
                      fate.act(proj);
                      return 0;
                  }),
                  0);
        std::map<std::string, std::string> before = drives.tree('c');
        DosFileIdentity identity;
        EXPECT_EQ(DosGetFileIdentity(".", &identity), DOSERR_PATH_NOT_FOUND);
        EXPECT_EQ(DosFindFirst("*.*", 0x37), DOSERR_PATH_NOT_FOUND);
        EXPECT_EQ(DosDeleteFile("MAKEFILE"), DOSERR_PATH_NOT_FOUND);
        EXPECT_EQ(drives.tree('c'), before);
    }
}
