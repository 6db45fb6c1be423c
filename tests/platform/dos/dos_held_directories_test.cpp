// Directories held open for the services: a service works relative to the directory its path
// led to, and what another process does to that directory is seen exactly as by path.
#include "child_process.h"
#include "dos/dir_view.h"
#include "dos_test_util.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadWhole(const char* path) {
    WORD handle = 0;
    if (DosOpenFile(path, 0, &handle) != 0)
        return "<not opened>";
    char buffer[64];
    WORD done = 0;
    DosReadFile(handle, buffer, sizeof buffer, &done);
    DosCloseFile(handle);
    return std::string(buffer, done);
}

// Whether this process has a descriptor open on the file or directory with this identity.
bool HoldsOpen(dev_t device, ino_t inode) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool held = false;
    while (dirent* d = readdir(fds)) {
        struct stat st;
        if (d->d_name[0] != '.' && fstatat(dirfd(fds), d->d_name, &st, 0) == 0 &&
            st.st_dev == device && st.st_ino == inode && S_ISDIR(st.st_mode))
            held = true;
    }
    closedir(fds);
    return held;
}

// Copies an open file's bytes to a new copy under `destination`, kept when whole; the first
// failing service's error, or 0.
int16_t CopyInto(const char* source, const char* destination) {
    WORD from = 0, copy = 0;
    if (int16_t error = DosOpenFile(source, 0, &from))
        return error;
    int16_t error = DosCreateCopyFile(destination, from, &copy);
    if (error == 0) {
        char buffer[64];
        DWORD read = 0, written = 0;
        error = DosCopyBlock(from, copy, buffer, sizeof buffer, &read, &written);
        int16_t closed = DosCloseCopyFile(copy, error == 0);
        error = error ? error : closed;
    }
    DosCloseFile(from);
    return error;
}

// Another process's work on the host, done before the test goes on.
void ByAnotherProcess(const std::function<int()>& work) {
    ASSERT_EQ(child_process::Run(work, 30), 0);
}

struct Replacement {
    const char* what;
    std::function<void()> act; // a service on C:\D\A.TXT
    std::string newFile;       // what D\A.TXT holds afterwards ("" for gone)
};

// Another process moves the directory away and makes a new one under its name between two
// services: the second acts in the new one, never in the one it held open.
TEST(HeldDirectories, ADirectoryReplacedBetweenTwoServicesIsActedOnUnderItsNameNow) {
    const Replacement cases[] = {
        {"open", [] { EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "new"); }, "new"},
        {"delete", [] { EXPECT_EQ(DosDeleteFile("C:\\D\\A.TXT"), 0); }, ""},
        {"create",
         [] {
             WORD handle = 0;
             ASSERT_EQ(DosCreateFile("C:\\D\\A.TXT", 0, &handle), 0);
             DosCloseFile(handle);
         },
         "<empty>"},
        {"copy", [] { EXPECT_EQ(CopyInto("C:\\SRC.TXT", "C:\\D\\A.TXT"), 0); }, "copied"},
    };
    for (const Replacement& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrives drives;
        drives.write('c', "SRC.TXT", "copied");
        drives.write('c', "D/A.TXT", "old");
        EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "old"); // the directory is now held
        ASSERT_EQ(rename(drives.host('c', "D").c_str(), drives.host('c', "OLD").c_str()), 0);
        drives.write('c', "D/A.TXT", "new");
        c.act();
        EXPECT_EQ(drives.read('c', "OLD/A.TXT"), "old");
        struct stat st;
        bool present = stat(drives.host('c', "D/A.TXT").c_str(), &st) == 0;
        std::string now = !present ? "" : st.st_size == 0 ? "<empty>" : drives.read('c', "D/A.TXT");
        EXPECT_EQ(now, c.newFile);
    }
}

// The copies made in a held directory share one descriptor of it; another process moves the
// directory away and makes a new one under its name between two copies: the second goes into
// the new one, and the one moved away is left as it was.
TEST(HeldDirectories, ACopyIntoADirectoryReplacedSinceTheLastCopyGoesIntoTheNewOne) {
    TempDrives drives;
    drives.write('c', "SRC.TXT", "copied");
    drives.write('c', "D/KEEP.TXT", "kept");
    ASSERT_EQ(CopyInto("C:\\SRC.TXT", "C:\\D\\A.TXT"), 0);
    const std::string dir = drives.host('c', "D");
    const std::string old = drives.host('c', "OLD");
    ByAnotherProcess([&] {
        return rename(dir.c_str(), old.c_str()) == 0 && mkdir(dir.c_str(), 0755) == 0 ? 0 : 1;
    });
    ASSERT_EQ(CopyInto("C:\\SRC.TXT", "C:\\D\\B.TXT"), 0);
    EXPECT_EQ(drives.read('c', "D/B.TXT"), "copied");
    struct stat st;
    EXPECT_NE(stat(drives.host('c', "OLD/B.TXT").c_str(), &st), 0);
    EXPECT_EQ(drives.read('c', "OLD/A.TXT"), "copied");
}

// Another process empties and removes the held directory and makes a new one of its name: the
// directory held stays alive while it is held, but every name is looked up in the new one.
TEST(HeldDirectories, ADirectoryRemovedAndMadeAgainIsLookedUpAnew) {
    TempDrives drives;
    drives.write('c', "D/A.TXT", "old");
    drives.write('c', "D/GONE.TXT", "gone");
    EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "old"); // the directory is now held and its view kept
    const std::string dir = drives.host('c', "D");
    ByAnotherProcess([&] {
        bool ok = unlink((dir + "/A.TXT").c_str()) == 0 &&
                  unlink((dir + "/GONE.TXT").c_str()) == 0 && rmdir(dir.c_str()) == 0 &&
                  mkdir(dir.c_str(), 0755) == 0;
        for (const char* name : {"/A.TXT", "/NEW.TXT"}) {
            FILE* f = ok ? fopen((dir + name).c_str(), "w") : nullptr;
            ok = f && fputs("new", f) >= 0 && fclose(f) == 0;
        }
        return ok ? 0 : 1;
    });
    EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "new");
    EXPECT_EQ(ReadWhole("C:\\D\\NEW.TXT"), "new");
    WORD attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\D\\GONE.TXT", &attributes), DOSERR_FILE_NOT_FOUND);
}

// Renamed away and nothing in its place: the name means nothing now.
TEST(HeldDirectories, ADirectoryRenamedAwayIsNotFoundUnderItsOldName) {
    TempDrives drives;
    drives.write('c', "D/A.TXT", "old");
    EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "old");
    ASSERT_EQ(rename(drives.host('c', "D").c_str(), drives.host('c', "OLD").c_str()), 0);
    WORD handle = 0;
    EXPECT_EQ(DosOpenFile("C:\\D\\A.TXT", 0, &handle), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDeleteFile("C:\\D\\A.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(drives.read('c', "OLD/A.TXT"), "old");
}

// The descriptor goes with the view: by the next service, nothing stays open on a directory
// that another process renamed or removed.
TEST(HeldDirectories, NoDescriptorOutlivesTheViewOfItsDirectory) {
    const struct {
        bool copied; // held for a copy made in it, else for a read
        bool removed;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (auto [copied, removed] : cases) {
        SCOPED_TRACE(std::string(copied ? "copied into, " : "read, ") +
                     (removed ? "removed" : "renamed"));
        TempDrives drives;
        drives.write('c', "SRC.TXT", "copied");
        drives.write('c', "D/A.TXT", "old");
        struct stat dir;
        ASSERT_EQ(stat(drives.host('c', "D").c_str(), &dir), 0);
        if (copied) {
            ASSERT_EQ(CopyInto("C:\\SRC.TXT", "C:\\D\\B.TXT"), 0);
        } else {
            EXPECT_EQ(ReadWhole("C:\\D\\A.TXT"), "old");
        }
        ASSERT_TRUE(HoldsOpen(dir.st_dev, dir.st_ino)) << "the directory was never held";
        if (removed) {
            ASSERT_EQ(unlink(drives.host('c', "D/A.TXT").c_str()), 0);
            if (copied) {
                ASSERT_EQ(unlink(drives.host('c', "D/B.TXT").c_str()), 0);
            }
            ASSERT_EQ(rmdir(drives.host('c', "D").c_str()), 0);
        } else {
            ASSERT_EQ(rename(drives.host('c', "D").c_str(), drives.host('c', "OLD").c_str()), 0);
        }
        WORD attributes = 0;
        DosGetAttributes("C:\\ELSE.TXT", &attributes);
        EXPECT_FALSE(HoldsOpen(dir.st_dev, dir.st_ino));
    }
}

// Released, the held directories keep no filesystem busy, nor do the copies made in them: a
// disk can be unmounted.
TEST(HeldDirectories, ReleasedTheyLetTheirFilesystemBeUnmounted) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDrives drives;
    const std::string where = drives.host('c', "mnt");
    ScopedMount mount(where, "tmpfs", "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    drives.map('e', where);
    drives.write('e', "A.TXT", "on the disk");
    EXPECT_EQ(ReadWhole("E:\\A.TXT"), "on the disk");
    ASSERT_EQ(CopyInto("E:\\A.TXT", "E:\\B.TXT"), 0);
    struct stat root;
    ASSERT_EQ(stat(where.c_str(), &root), 0);
    ASSERT_TRUE(HoldsOpen(root.st_dev, root.st_ino)) << "the root was never held";
    dos::ReleaseHeldDirectories();
    EXPECT_FALSE(HoldsOpen(root.st_dev, root.st_ino));
    EXPECT_EQ(umount(where.c_str()), 0) << "busy: " << errno;
}

} // namespace
