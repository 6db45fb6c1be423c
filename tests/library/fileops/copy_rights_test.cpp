// COPYFILE and who may read what it writes: a new copy has its source's permission bits (less
// the umask, with the owner's write bit) from the moment it exists; a replaced file keeps its
// owner, group and bits; a link at the destination stays and its file gets the contents; a file
// with other names shows the new contents under each; a directory that may not be written, as an
// unprivileged user, is reported as such; and links that lead to no file are copied as links.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "dos/dir_view.h"
#include "host_files.h"
#include "host_file.h"
#include "host_tree.h"
#include "msdos.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"
#include "user.h"

namespace {

// The files this process holds open in a directory that no listing shows yet: unnamed ones,
// and those under work names.
std::vector<struct stat> CopiesBeingWritten(const std::string& dir) {
    std::vector<struct stat> found;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return found;
    while (dirent* d = readdir(fds)) {
        std::string link = std::string("/proc/self/fd/") + d->d_name;
        char target[4096];
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        std::string path(target, size_t(length));
        if (path.compare(0, dir.size() + 1, dir + "/") != 0)
            continue;
        std::string name = path.substr(dir.size() + 1);
        struct stat st;
        if ((name[0] == '#' || dos::IsWorkFileName(name)) && stat(link.c_str(), &st) == 0)
            found.push_back(st);
    }
    closedir(fds);
    return found;
}

// Looks at the copies being written each time a posted message is dispatched during a copy.
struct Look {
    std::string dir;
    std::vector<struct stat> seen;
};
Look* looking = nullptr;

LRESULT LookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && looking) {
        for (const struct stat& st : CopiesBeingWritten(looking->dir))
            looking->seen.push_back(st);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class CopyRightsTest : public ::testing::Test {
  protected:
    CopyRightsTest() {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = LookProc;
        windowClass.lpszClassName = "CopyLook";
        RegisterClass(&windowClass);
        window_ =
            CreateWindow("CopyLook", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
        std::filesystem::create_directories(drives_.host('d', "out"));
    }
    ~CopyRightsTest() override {
        DestroyWindow(window_);
        looking = nullptr;
        DosClearFaults();
    }

    // COPYFILE, looking at the copy while it is written.
    int16_t CopyLooking(const char* source, const char* destination, Look* look) {
        looking = look;
        PostMessage(window_, WM_USER, 0, 0);
        int16_t result = COPYFILE(source, destination);
        looking = nullptr;
        return result;
    }

    static mode_t Bits(const std::string& path) {
        struct stat st = {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    TempDrives drives_;
    HWND window_;
};

TEST_F(CopyRightsTest, ANewCopyHasItsSourcesBitsFromTheStart) {
    const host_tree::BitsCase cases[] = {
        {0600, 022, 0600}, {0644, 022, 0644}, {0640, 022, 0640}, {0755, 022, 0755},
        {0444, 022, 0644}, {0000, 022, 0200}, {0666, 077, 0600}, {0777, 027, 0750},
    };
    for (bool unnamed : {true, false}) {
        for (const auto& c : cases) {
            if (!(c.source & S_IRUSR) && geteuid() != 0)
                continue; // a source its owner may not read is read only by root
            SCOPED_TRACE(host_tree::Describe(c) + (unnamed ? "" : ", under a work name"));
            drives_.write('c', "secret.key", "key material");
            chmod(drives_.host('c', "secret.key").c_str(), c.source);
            std::filesystem::remove(drives_.host('d', "out/secret.key"));
            if (!unnamed)
                DosInjectFault(DosFault::Unnamed, 1, 0);
            mode_t saved = umask(c.umask);
            Look look{drives_.host('d', "out"), {}};
            int16_t result = CopyLooking("C:\\SECRET.KEY", "D:\\OUT\\secret.key", &look);
            umask(saved);
            ASSERT_EQ(result, 0);
            EXPECT_EQ(Bits(drives_.host('d', "out/secret.key")), c.copy);
            ASSERT_EQ(look.seen.size(), 1u);
            EXPECT_EQ(look.seen[0].st_mode & 07777, c.copy);
            EXPECT_EQ(host_tree::WorkFiles(drives_.host('d', "out")), std::vector<std::string>{});
        }
    }
}

TEST_F(CopyRightsTest, AReplacedFileKeepsItsOwnerGroupAndBits) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    using child_process::NobodyGroup;
    using child_process::NobodyUser;
    struct Case {
        uid_t owner;
        gid_t group;
        mode_t bits;
    };
    const Case cases[] = {
        {NobodyUser, NobodyGroup, 0664},
        {NobodyUser, NobodyGroup, 0600},
        {0, NobodyGroup, 0640},
        {NobodyUser, 0, 02755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group) + " " +
                     std::to_string(c.bits));
        drives_.write('c', "new.txt", "the new contents");
        std::string old = drives_.host('d', "out/old.txt");
        WriteHostFile(old, "the old contents");
        ASSERT_EQ(chown(old.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(old.c_str(), c.bits), 0);
        struct stat before;
        stat(old.c_str(), &before);
        Look look{drives_.host('d', "out"), {}};
        ASSERT_EQ(CopyLooking("C:\\NEW.TXT", "D:\\OUT\\OLD.TXT", &look), 0);
        struct stat after;
        stat(old.c_str(), &after);
        EXPECT_EQ(ReadHostFile(old), "the new contents");
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.bits);
        // Replaced by a new file in one step, never written over.
        EXPECT_NE(after.st_ino, before.st_ino);
        // While it was written nobody could read it who could not read the old one.
        ASSERT_EQ(look.seen.size(), 1u);
        EXPECT_EQ(look.seen[0].st_uid, c.owner);
        EXPECT_EQ(look.seen[0].st_mode & 0777 & ~c.bits, 0u);
        EXPECT_EQ(HostEntries(drives_.host('d', "out")), (std::vector<std::string>{"old.txt"}));
    }
}

TEST_F(CopyRightsTest, ALinkAtTheDestinationStaysAndItsFileGetsTheContents) {
    drives_.write('c', "new.txt", "the new contents");
    drives_.write('d', "real/target.txt", "the old contents");
    chmod(drives_.host('d', "real/target.txt").c_str(), 0640);
    ASSERT_EQ(symlink("../real/target.txt", drives_.host('d', "out/link.txt").c_str()), 0);
    ASSERT_EQ(COPYFILE("C:\\NEW.TXT", "D:\\OUT\\LINK.TXT"), 0);
    auto out = host_tree::Entries(drives_.host('d', "out"));
    EXPECT_EQ(out["link.txt"], "link:../real/target.txt");
    EXPECT_EQ(ReadHostFile(drives_.host('d', "real/target.txt")), "the new contents");
    EXPECT_EQ(Bits(drives_.host('d', "real/target.txt")), 0640u);
    EXPECT_EQ(host_tree::WorkFiles(drives_.root('d')), std::vector<std::string>{});
}

TEST_F(CopyRightsTest, AFileWithOtherNamesShowsTheNewContentsUnderEach) {
    const std::string content = host_tree::Pattern(300000, 3);
    drives_.write('c', "new.dat", content);
    const time_t when = LocalTime(1999, 12, 31, 23, 59, 58);
    SetHostTime(drives_.host('c', "new.dat"), when);
    drives_.write('d', "out/a.dat", host_tree::Pattern(500000, 4));
    std::filesystem::create_directories(drives_.host('d', "elsewhere"));
    ASSERT_EQ(
        link(drives_.host('d', "out/a.dat").c_str(), drives_.host('d', "elsewhere/b.dat").c_str()),
        0);
    ASSERT_EQ(COPYFILE("C:\\NEW.DAT", "D:\\OUT\\A.DAT"), 0);
    struct stat a;
    struct stat b;
    stat(drives_.host('d', "out/a.dat").c_str(), &a);
    stat(drives_.host('d', "elsewhere/b.dat").c_str(), &b);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_TRUE(ReadHostFile(drives_.host('d', "out/a.dat")) == content);
    EXPECT_TRUE(ReadHostFile(drives_.host('d', "elsewhere/b.dat")) == content);
    EXPECT_EQ(a.st_mtime, when);
    EXPECT_EQ(HostEntries(drives_.host('d', "out")), (std::vector<std::string>{"a.dat"}));
}

// As the user nobody, who may write the old file but not the directory that holds it.
TEST_F(CopyRightsTest, ADirectoryThatMayNotBeWrittenIsSaidSoAndKeepsTheOldFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming the user nobody needs root";
    drives_.write('c', "new.txt", "the new contents");
    std::string old = drives_.host('d', "out/old.txt");
    WriteHostFile(old, "the old contents");
    // nobody reaches the drives, reads the source, writes the old file, not its directory.
    // Only the test's own directories are opened to it, never those above them.
    const std::string base = std::filesystem::path(drives_.home()).parent_path();
    for (const std::string& dir : {base, drives_.home(), drives_.root('c'), drives_.root('d')})
        chmod(dir.c_str(), 0755);
    chmod(drives_.host('c', "new.txt").c_str(), 0644);
    ASSERT_EQ(chown(old.c_str(), child_process::NobodyUser, child_process::NobodyGroup), 0);
    chmod(drives_.host('d', "out").c_str(), 0755);
    std::string reach = drives_.host('c', "new.txt");
    using child_process::AsNobody;
    child_process::Unprivileged reaches =
        AsNobody([&reach] { return access(reach.c_str(), R_OK) == 0 ? 0 : 1; });
    if (!reaches.ran)
        GTEST_SKIP() << reaches.why;
    if (reaches.status != 0)
        GTEST_SKIP() << "the user nobody cannot reach the temporary directory";
    child_process::Unprivileged replaced =
        AsNobody([] { return COPYFILE("C:\\NEW.TXT", "D:\\OUT\\OLD.TXT"); });
    child_process::Unprivileged created =
        AsNobody([] { return COPYFILE("C:\\NEW.TXT", "D:\\OUT\\other.txt"); });
    ASSERT_TRUE(replaced.ran && created.ran) << replaced.why << created.why;
    EXPECT_EQ(replaced.status, 5); // File or directory access denied
    EXPECT_EQ(created.status, 65); // a new file that cannot be made, as ever
    EXPECT_EQ(ReadHostFile(old), "the old contents");
    EXPECT_EQ(HostEntries(drives_.host('d', "out")), (std::vector<std::string>{"old.txt"}));
}

// As the user nobody, in a directory of its own: a new copy is named and an old file replaced
// as for the superuser, whose rights name an unnamed file by any way.
TEST_F(CopyRightsTest, AnUnprivilegedUserNamesItsCopiesAndReplacesItsFiles) {
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming the user nobody needs root";
    drives_.write('c', "new.txt", "the new contents");
    std::string out = drives_.host('d', "out");
    WriteHostFile(out + "/old.txt", "the old contents");
    const std::string base = std::filesystem::path(drives_.home()).parent_path();
    for (const std::string& dir : {base, drives_.home(), drives_.root('c'), drives_.root('d')})
        chmod(dir.c_str(), 0755);
    chmod(drives_.host('c', "new.txt").c_str(), 0644);
    using child_process::AsNobody;
    child_process::Unprivileged copied = AsNobody(
        [] {
            int16_t created = COPYFILE("C:\\NEW.TXT", "D:\\OUT\\made.txt");
            int16_t replaced = COPYFILE("C:\\NEW.TXT", "D:\\OUT\\OLD.TXT");
            return created != 0 ? 1 : replaced != 0 ? 2 : 0;
        },
        out);
    if (!copied.ran)
        GTEST_SKIP() << copied.why;
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(ReadHostFile(out + "/made.txt"), "the new contents");
    EXPECT_EQ(ReadHostFile(out + "/old.txt"), "the new contents");
    EXPECT_EQ(HostEntries(out), (std::vector<std::string>{"made.txt", "old.txt"}));
}

// Links that lead to no file are copied as the same links; a link to a file is its file.
TEST_F(CopyRightsTest, LinksThatLeadToNoFileAreCopiedAsTheSameLinks) {
    std::filesystem::create_directories(drives_.host('c', "dir"));
    drives_.write('c', "file.txt", "file contents");
    struct Case {
        const char* name;
        const char* target;
        const char* copied; // what the destination holds afterwards
    };
    const Case cases[] = {
        {"todir", "dir", "link:dir"},
        {"dangling", "nowhere/at/all", "link:nowhere/at/all"},
        {"loop", "loop", "link:loop"},
        {"tofile", "file.txt", "file:file contents"},
    };
    for (const Case& c : cases) {
        for (bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replacing ? ", over a file" : ""));
            std::string source = drives_.host('c', c.name);
            std::filesystem::remove(source);
            ASSERT_EQ(symlink(c.target, source.c_str()), 0);
            std::filesystem::remove(drives_.host('d', std::string("out/") + c.name));
            if (replacing)
                drives_.write('d', std::string("out/") + c.name, "old");
            std::string from = std::string("C:\\") + c.name;
            std::string to = std::string("D:\\OUT\\") + c.name;
            EXPECT_EQ(COPYFILE(from.c_str(), to.c_str()), 0);
            EXPECT_EQ(host_tree::Entries(drives_.host('d', "out"))[c.name], c.copied);
            EXPECT_EQ(host_tree::WorkFiles(drives_.host('d', "out")), std::vector<std::string>{});
        }
    }
    // Across drives a move copies the link and removes it from the source.
    EXPECT_EQ(MOVEFILE("C:\\DANGLING", "D:\\OUT\\moved"), 0);
    EXPECT_EQ(host_tree::Entries(drives_.host('d', "out"))["moved"], "link:nowhere/at/all");
    EXPECT_FALSE(std::filesystem::is_symlink(drives_.host('c', "dangling")));
    // A directory of the name is not replaced.
    std::filesystem::create_directories(drives_.host('d', "out/taken"));
    EXPECT_EQ(COPYFILE("C:\\TODIR", "D:\\OUT\\TAKEN"), 65);
    EXPECT_TRUE(std::filesystem::is_directory(drives_.host('d', "out/taken")));
}

} // namespace
