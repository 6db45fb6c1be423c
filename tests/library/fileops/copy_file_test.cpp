// COPYFILE on real temporary drives: contents, dates and attributes, replacing, refusals, and
// every failure leaving the old destination as it was.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "host_files.h"
#include "kernel.h"
#include "msdos.h"
#include "platformhooks.h"
#include "qorvutls.h"
#include "support/temp_drives.h"
#include "user.h"

namespace {

using Names = std::vector<std::string>;

std::string Pattern(size_t size, char seed) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; i++) {
        text[i] = char(seed + i % 251);
    }
    return text;
}

class CopyFileTest : public ::testing::Test {
  protected:
    ~CopyFileTest() override { DosClearFaults(); }
    TempDrives drives;
};

TEST_F(CopyFileTest, OntoItselfIs6000AndTouchesNothing) {
    drives.write('c', "autoexec.bat", "keep");
    for (const char* other : {"c:\\autoexec.bat", "AUTOEXEC.BAT", "C:\\.\\AUTOEXEC.BAT"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(6000, COPYFILE("C:\\AUTOEXEC.BAT", other));
        EXPECT_EQ("keep", drives.read('c', "autoexec.bat"));
        EXPECT_EQ((Names{"autoexec.bat"}), HostEntries(drives.root('c')));
    }
}

TEST_F(CopyFileTest, CopiesContentsAndDateButNotAttributes) {
    struct Case {
        size_t size;
        bool readOnly;
    };
    // Around the 32000-byte block, and a read-only source.
    const Case cases[] = {{0, false},     {1, false},     {31999, false},
                          {32000, false}, {32001, false}, {100000, true}};
    const time_t when = LocalTime(1995, 6, 15, 10, 20, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        std::string content = Pattern(c.size, 'a');
        drives.write('c', "src/file.dat", content);
        SetHostTime(drives.host('c', "src/file.dat"), when);
        if (c.readOnly) {
            MakeReadOnly(drives.host('c', "src/file.dat"));
        }
        drives.write('d', "dst/keep", "");
        ASSERT_EQ(0, COPYFILE("C:\\SRC\\FILE.DAT", "D:\\DST\\copy.dat"));
        EXPECT_EQ(content, drives.read('d', "dst/copy.dat"));
        EXPECT_EQ(when, HostTime(drives.host('d', "dst/copy.dat")));
        EXPECT_FALSE(IsReadOnly(drives.host('d', "dst/copy.dat")));
        EXPECT_EQ((Names{"copy.dat", "keep"}), HostEntries(drives.host('d', "dst")));
        std::filesystem::remove_all(drives.host('c', "src"));
        std::filesystem::remove_all(drives.host('d', "dst"));
    }
}

TEST_F(CopyFileTest, ReplacesAnExistingFileWholly) {
    const time_t when = LocalTime(2001, 2, 3, 4, 5, 6);
    drives.write('c', "new.txt", "short");
    SetHostTime(drives.host('c', "new.txt"), when);
    drives.write('c', "dir/old.txt", Pattern(70000, 'x'));
    EXPECT_EQ(0, COPYFILE("NEW.TXT", "c:\\dir\\old.txt"));
    EXPECT_EQ("short", drives.read('c', "dir/old.txt"));
    EXPECT_EQ(when, HostTime(drives.host('c', "dir/old.txt")));
    EXPECT_EQ((Names{"old.txt"}), HostEntries(drives.host('c', "dir")));
}

TEST_F(CopyFileTest, ADestinationThatCannotBeAFileIsRefusedWith65) {
    drives.write('c', "new.txt", "new");
    drives.write('c', "locked.txt", "old");
    MakeReadOnly(drives.host('c', "locked.txt"));
    drives.write('c', "folder/inside", "");
    EXPECT_EQ(65, COPYFILE("NEW.TXT", "LOCKED.TXT"));
    EXPECT_EQ("old", drives.read('c', "locked.txt"));
    EXPECT_EQ(65, COPYFILE("NEW.TXT", "FOLDER"));
    EXPECT_EQ(65, COPYFILE("NEW.TXT", "NODIR\\X.TXT"));
    EXPECT_EQ(65, COPYFILE("MISSING.TXT", "OTHER.TXT"));
    EXPECT_EQ((Names{"folder", "locked.txt", "new.txt"}), HostEntries(drives.root('c')));
    EXPECT_EQ((Names{"inside"}), HostEntries(drives.host('c', "folder")));
}

TEST_F(CopyFileTest, FailuresLeaveTheOldDestinationAsItWas) {
    struct Case {
        const char* what;
        DosFault fault;
        int count;
        int16_t error;
        // A replace tells why the new file could not be made or filled beside the old one.
        int16_t replacing;
    };
    const Case cases[] = {
        {"source open", DosFault::Open, 1, 5, 65},
        {"create", DosFault::Create, 1, 5, 5},
        {"read", DosFault::Read, 1, 29, 65},
        {"write", DosFault::Write, 1, 30, 65},
        {"full disk", DosFault::Write, 1, 0, 39},
        // A copy whose close failed may not be whole: it never gets the name.
        {"destination close", DosFault::Close, 1, 6, 65},
        {"both closes", DosFault::Close, 2, 6, 65},
    };
    const std::string source = Pattern(100000, 's');
    drives.write('c', "source.dat", source);
    for (const Case& c : cases) {
        for (bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (replacing ? ", replacing" : ", new file"));
            std::filesystem::remove_all(drives.host('d', "out"));
            drives.write('d', "out/other", "");
            if (replacing) {
                drives.write('d', "out/dest.dat", "the old contents");
            }
            DosInjectFault(c.fault, c.count, c.error);
            EXPECT_EQ(replacing ? c.replacing : 65,
                      COPYFILE("C:\\SOURCE.DAT", "d:\\out\\dest.dat"));
            DosClearFaults();
            if (replacing) {
                EXPECT_EQ("the old contents", drives.read('d', "out/dest.dat"));
                EXPECT_EQ((Names{"dest.dat", "other"}), HostEntries(drives.host('d', "out")));
            } else {
                EXPECT_EQ((Names{"other"}), HostEntries(drives.host('d', "out")));
            }
            EXPECT_EQ(source, drives.read('c', "source.dat"));
        }
    }
}

TEST_F(CopyFileTest, NoTransferBufferIs8AndTheBufferIsGivenBack) {
    drives.write('c', "a.txt", Pattern(50000, 'a'));
    KernelSetDosPoolSize(15999);
    EXPECT_EQ(8, COPYFILE("A.TXT", "b.txt"));
    EXPECT_EQ((Names{"a.txt"}), HostEntries(drives.root('c')));
    // Room for the second request only.
    KernelSetDosPoolSize(20000);
    EXPECT_EQ(0, COPYFILE("A.TXT", "b.txt"));
    EXPECT_EQ(drives.read('c', "a.txt"), drives.read('c', "b.txt"));
    // Room for one first request: a buffer that was not freed would starve the next copy.
    KernelSetDosPoolSize(40000);
    for (const char* name : {"C.TXT", "D.TXT", "E.TXT"}) {
        EXPECT_EQ(0, COPYFILE("A.TXT", name)) << name;
    }
}

// A small tmpfs of its own, mounted for the test as drive E.
class SmallDiskTest : public CopyFileTest {
  protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        mountPoint = drives.host('c', "small");
        std::filesystem::create_directories(mountPoint);
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here";
        }
        mounted = true;
        drives.map('e', mountPoint);
    }
    void TearDown() override {
        if (mounted) {
            drives.unmap('e');
            PlatformReset();
            umount(mountPoint.c_str());
        }
    }
    std::string mountPoint;
    bool mounted = false;
};

TEST_F(SmallDiskTest, AFullDiskIs65AndLeavesNoPartialFile) {
    drives.write('c', "big.dat", Pattern(200000, 'b'));
    EXPECT_EQ(65, COPYFILE("C:\\BIG.DAT", "E:\\BIG.DAT"));
    EXPECT_EQ((Names{}), HostEntries(mountPoint));
}

TEST_F(SmallDiskTest, AFullDiskLeavesTheOldDestination) {
    const std::string old = Pattern(20000, 'o');
    drives.write('c', "big.dat", Pattern(60000, 'b'));
    drives.write('c', "small.dat", Pattern(10000, 's'));
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "under a work name");
        drives.write('e', "old.dat", old);
        if (!unnamed) {
            DosInjectFault(DosFault::Unnamed, 2, 0);
        }
        // No room for the new file beside the old one: said as it is, and the old one stays.
        EXPECT_EQ(39, COPYFILE("C:\\BIG.DAT", "e:\\old.dat"));
        char text[256];
        EXPECT_STREQ("Disk is full", ERRORMESSAGE(text, 255, 39));
        EXPECT_EQ(old, drives.read('e', "old.dat"));
        EXPECT_EQ((Names{"old.dat"}), HostEntries(mountPoint));
        EXPECT_EQ(0, COPYFILE("C:\\SMALL.DAT", "e:\\old.dat"));
        EXPECT_EQ(drives.read('c', "small.dat"), drives.read('e', "old.dat"));
        EXPECT_EQ((Names{"old.dat"}), HostEntries(mountPoint));
    }
}

// A window of a class of its own, for a procedure that acts when the copy dispatches messages.
HWND WindowOfClass(const char* className, WNDPROC proc) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    return CreateWindow(className, "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
}

// Messages posted before the copy are dispatched while it runs; nothing stands under the
// destination's name until the copy is whole.
struct Watch {
    std::string destination;
    int dispatched = 0;
    bool destinationThere = false;
};
Watch* watched = nullptr;

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        watched->dispatched++;
        watched->destinationThere = std::filesystem::exists(watched->destination);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(CopyFileTest, DispatchesMessagesWhileItCopies) {
    HWND window = WindowOfClass("CopyWatch", WatchProc);
    ASSERT_TRUE(bool(window));
    drives.write('c', "a.txt", Pattern(40000, 'a'));
    Watch watch;
    watch.destination = drives.host('c', "b.txt");
    watched = &watch;
    PostMessage(window, WM_USER, 0, 0);
    EXPECT_EQ(0, COPYFILE("A.TXT", "b.txt"));
    EXPECT_EQ(1, watch.dispatched);
    EXPECT_FALSE(watch.destinationThere);
    EXPECT_TRUE(std::filesystem::exists(watch.destination));
    DestroyWindow(window);
    watched = nullptr;
}

// Another program cuts the source short while the copy yields: the copy is not the file, so
// it is refused with 30 and nothing of it stays; an old destination is kept.
std::string ShrinkingSource;

LRESULT ShrinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        EXPECT_EQ(truncate(ShrinkingSource.c_str(), 10), 0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(CopyFileTest, ASourceCutShortDuringTheCopyIs30AndLeavesNoCopy) {
    HWND window = WindowOfClass("Shrinker", ShrinkProc);
    ASSERT_TRUE(bool(window));
    ShrinkingSource = drives.host('c', "source.dat");
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new file");
        drives.write('c', "source.dat", Pattern(100000, 's'));
        std::filesystem::remove_all(drives.host('d', "out"));
        drives.write('d', "out/other", "");
        if (replacing) {
            drives.write('d', "out/dest.dat", "the old contents");
        }
        // Dispatched at the first yield, after the first block is read.
        PostMessage(window, WM_USER, 0, 0);
        EXPECT_EQ(30, COPYFILE("C:\\SOURCE.DAT", "d:\\out\\dest.dat"));
        if (replacing) {
            EXPECT_EQ("the old contents", drives.read('d', "out/dest.dat"));
            EXPECT_EQ((Names{"dest.dat", "other"}), HostEntries(drives.host('d', "out")));
        } else {
            EXPECT_EQ((Names{"other"}), HostEntries(drives.host('d', "out")));
        }
    }
    DestroyWindow(window);
}

// Another program puts a different file under the source's name while the copy yields: the
// copy is measured against the file it read, which it holds whole, so it stands.
std::string ReplacedSource;

LRESULT ReplaceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        std::string other = ReplacedSource + ".new";
        std::ofstream(other) << "short";
        EXPECT_EQ(rename(other.c_str(), ReplacedSource.c_str()), 0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(CopyFileTest, ASourceReplacedByNameDuringTheCopyIsCopiedAsRead) {
    HWND window = WindowOfClass("Replacer", ReplaceProc);
    ASSERT_TRUE(bool(window));
    ReplacedSource = drives.host('c', "source.dat");
    drives.write('c', "source.dat", Pattern(100000, 's'));
    PostMessage(window, WM_USER, 0, 0);
    EXPECT_EQ(0, COPYFILE("C:\\SOURCE.DAT", "d:\\dest.dat"));
    EXPECT_EQ(Pattern(100000, 's'), drives.read('d', "dest.dat"));
    EXPECT_EQ("short", drives.read('c', "source.dat"));
    DestroyWindow(window);
}

} // namespace
