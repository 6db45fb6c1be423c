// File, System and Drive Information through the whole program on temporary drives: what each
// dialog shows of real files, of this host and of real drives, and what OK writes back.
#include "app_state.h"
#include "imports.h"
#include "gone_directories.h"
#include "host_file.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "temp_drives.h"

#include "kernel.h"
#include "msdos.h"
#include "platformhooks.h"
#include "user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

HWND Dialog() {
    return GetActiveWindow();
}

// Makes `name` (as the file list shows it) the only selected item and the current one.
void SelectFile(const char* name) {
    HWND list = ProgramHarness::control(IDC_FILELIST);
    SendMessage(list, LB_SETSEL, FALSE, -1);
    LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
    ASSERT_GE(index, 0) << name;
    SendMessage(list, LB_SETSEL, TRUE, index);
    SendMessage(list, LB_SETCARETINDEX, WPARAM(index), 0);
}

// What File Information showed when it opened.
struct FileBox {
    std::string path, name, size, date, time;
    std::vector<UINT> boxes;
};

FileBox ReadFileBox() {
    FileBox box;
    HWND dialog = Dialog();
    box.path = ProgramHarness::text(IDC_INFO_PATH, dialog);
    box.name = ProgramHarness::text(IDC_FILENAME, dialog);
    box.size = ProgramHarness::text(IDC_INFO_SIZE, dialog);
    box.date = ProgramHarness::text(IDC_INFO_DATE, dialog);
    box.time = ProgramHarness::text(IDC_INFO_TIME, dialog);
    for (int16_t id = IDC_ATTR_FIRST; id < IDC_ATTR_FIRST + 4; id++)
        box.boxes.push_back(IsDlgButtonChecked(dialog, id));
    return box;
}

WORD AttributesOf(const char* dosPath) {
    WORD attributes = 0xFFFF;
    DosGetAttributes(dosPath, &attributes);
    return attributes;
}

// Gives a host file a last-write time in local time.
void Stamp(const std::string& hostPath, int year, int month, int day, int hour, int minute,
           int second) {
    const time_t when = LocalTime(year, month, day, hour, minute, second);
    utimbuf times{when, when};
    ASSERT_EQ(utime(hostPath.c_str(), &times), 0) << hostPath;
}

class FileInfoTest : public ::testing::Test {
  protected:
    explicit FileInfoTest(std::string_view winIni = "[windows]\n[Quorvel]\nUse Saved Dirs=0\n")
        : h_(winIni) {
        h_.dir("C:\\WORK");
        h_.enter("C:\\WORK");
    }
    screen::MemoryScreen& user() { return h_.user(); }
    // The user makes `name` current and opens File Information; what it showed.
    void Open(const char* name, FileBox* seen) {
        user().then([name] { SelectFile(name); });
        user().alt('f');
        user().then([seen] { *seen = ReadFileBox(); });
    }
    // Toggles an attribute box by its mnemonic, as the user does.
    void Toggle(char mnemonic) { user().alt(mnemonic); }
    void Run() {
        h_.closeWithAltF4();
        EXPECT_EQ(h_.run(), 0);
    }

    ProgramHarness h_;
};

TEST_F(FileInfoTest, SizesAndAttributeBoxesOfRealFiles) {
    h_.file("C:\\WORK\\EMPTY.TXT", "");
    h_.file("C:\\WORK\\HALF.BIN", std::string(1536, 'x'));
    h_.file("C:\\WORK\\KEEP.DOC", "kept");
    // A new file's archive bit is taken away so that every box is known.
    h_.attributes("C:\\WORK\\EMPTY.TXT", 0);
    h_.attributes("C:\\WORK\\HALF.BIN", 0);
    h_.attributes("C:\\WORK\\KEEP.DOC", 0x01 | 0x20);
    struct Case {
        const char* item;
        const char* name;
        const char* size;
        std::vector<UINT> boxes; // Hidden, System, Read-Only, Archive
    } cases[] = {
        {"empty.txt", "empty.txt", "0 Bytes", {0, 0, 0, 0}},
        {"half.bin", "half.bin", "1536 Bytes", {0, 0, 0, 0}},
        {"keep.doc", "keep.doc", "4 Bytes", {0, 0, 1, 1}},
    };
    std::vector<FileBox> seen(std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        Open(cases[i].item, &seen[i]);
        user().key(VK_ESCAPE);
    }
    Run();
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(seen[i].path, "c:\\work") << cases[i].item;
        EXPECT_EQ(seen[i].name, cases[i].name);
        EXPECT_EQ(seen[i].size, cases[i].size);
        EXPECT_EQ(seen[i].boxes, cases[i].boxes) << cases[i].item;
    }
}

TEST_F(FileInfoTest, AtARootThePathKeepsItsBackslash) {
    h_.file("C:\\TOP.TXT", "t");
    h_.enter("C:\\");
    FileBox seen;
    Open("top.txt", &seen);
    user().key(VK_ESCAPE);
    Run();
    EXPECT_EQ(seen.path, "c:\\");
    EXPECT_EQ(seen.size, "1 Bytes");
}

TEST_F(FileInfoTest, OkWritesExactlyTheFourBoxesAndCancelWritesNothing) {
    h_.file("C:\\WORK\\A.SYS", "a");
    WORD afterCancel = 0, afterOk = 0, afterUnchanged = 0;
    FileBox first, second;
    user().then([&] { h_.attributes("C:\\WORK\\A.SYS", 0x04 | 0x01 | 0x20); });
    // Listed although system: the list was filled before the bit was given.
    Open("a.sys", &first);
    Toggle('r'); // Read-Only off
    user().key(VK_ESCAPE);
    user().then([&] { afterCancel = AttributesOf("C:\\WORK\\A.SYS"); });
    Open("a.sys", &second);
    Toggle('s'); // System off: a bit the file had goes
    user().key(VK_RETURN);
    user().then([&] { afterOk = AttributesOf("C:\\WORK\\A.SYS"); });
    Open("a.sys", &second);
    user().key(VK_RETURN);
    user().then([&] { afterUnchanged = AttributesOf("C:\\WORK\\A.SYS"); });
    Run();
    EXPECT_EQ(first.boxes, (std::vector<UINT>{0, 1, 1, 1}));
    EXPECT_EQ(afterCancel, 0x04 | 0x01 | 0x20);
    EXPECT_EQ(afterOk, 0x01 | 0x20);
    EXPECT_EQ(afterUnchanged, 0x01 | 0x20);
    EXPECT_EQ(ErrorCode, 0);
}

TEST_F(FileInfoTest, HiddenTakesTheFileOutOfTheListAtTheNextRefreshOnly) {
    h_.file("C:\\WORK\\A.TXT", "a");
    h_.file("C:\\WORK\\B.TXT", "b");
    FileBox seen;
    Lines afterOk, afterRefresh;
    Open("a.txt", &seen);
    Toggle('h'); // Hidden on
    user().key(VK_RETURN);
    user().then([&] {
        afterOk = ProgramHarness::items(IDC_FILELIST);
        RefreshSource(MainWindow);
        afterRefresh = ProgramHarness::items(IDC_FILELIST);
    });
    Run();
    EXPECT_EQ(afterOk, (Lines{"a.txt", "b.txt"}));
    EXPECT_EQ(afterRefresh, (Lines{"b.txt"}));
}

TEST_F(FileInfoTest, AFileGoneSinceTheListWasFilledShowsUnknownAndOkFailsQuietly) {
    h_.file("C:\\WORK\\GONE.TXT", "g");
    FileBox seen;
    int16_t errorAfterOk = 0;
    bool closed = false;
    user().then([&] { std::remove(h_.drives().host('c', "WORK/GONE.TXT").c_str()); });
    Open("gone.txt", &seen);
    user().key(VK_RETURN);
    user().then([&] {
        errorAfterOk = ErrorCode;
        closed = GetActiveWindow() == MainWindow;
    });
    Run();
    EXPECT_EQ(seen.name, "gone.txt");
    EXPECT_EQ(seen.size, "Unknown");
    // The stamp 0 unpacked: year 1980, month 0, day 0, midnight.
    EXPECT_EQ(seen.date, "00/00/80");
    EXPECT_EQ(seen.time, "12:00:00 AM");
    EXPECT_EQ(seen.boxes, (std::vector<UINT>{0, 0, 0, 0}));
    EXPECT_NE(errorAfterOk, 0);
    EXPECT_TRUE(closed);
}

// The source directory goes after it was listed: the dialog finds nothing to show, and OK writes
// no attributes anywhere, not to the file of that name one level up nor to one in a directory
// put under the source's name.
TEST_F(FileInfoTest, ASourceThatWentAfterTheListingTakesNoAttributes) {
    for (Going how : EveryWayOfGoing()) {
        SCOPED_TRACE(Describe(how));
        std::string work = h_.drives().host('c', "WORK");
        std::filesystem::remove_all(work + ".moved");
        h_.dir("C:\\WORK");
        h_.file("C:\\WORK\\A.TXT", "listed");
        h_.file("C:\\A.TXT", "never seen");
        h_.enter("C:\\WORK");
        std::map<std::string, std::string> before, after;
        FileBox seen;
        user().then([&] {
            ASSERT_TRUE(GoInAnotherProcess(work, how, {{"A.TXT", "never seen"}}));
            before = h_.drives().tree('c');
        });
        Open("a.txt", &seen);
        Toggle('h');
        Toggle('r');
        user().key(VK_RETURN);
        user().then([&] { after = h_.drives().tree('c'); });
        Run();
        EXPECT_EQ(seen.size, "Unknown");
        EXPECT_EQ(after, before);
        EXPECT_EQ(ErrorCode, 3);
        std::filesystem::remove_all(work);
        std::filesystem::remove(h_.drives().host('c', "A.TXT"));
    }
}

// The date and time in the forms of [intl], from the WIN.INI the program starts with.
TEST(FileInfoIntl, DateAndTimeFollowTheIntlSettings) {
    struct Case {
        const char* intl;
        const char* date;
        const char* time;
    } cases[] = {
        {"", "03/07/05", "1:05:06 PM"},
        {"[intl]\niDate=1\nsDate=.\niTime=1\nsTime=.\niTLZero=1\n", "07.03.05", "13.05.06"},
        {"[intl]\niDate=2\nsDate=-\niTime=0\ns1159=am\ns2359=pm\n", "05-03-07", "1:05:06 pm"},
    };
    for (const Case& c : cases) {
        ProgramHarness h(std::string("[windows]\n[Quorvel]\nUse Saved Dirs=0\n") + c.intl);
        h.dir("C:\\WORK");
        h.file("C:\\WORK\\NOTE.TXT", "n");
        Stamp(h.drives().host('c', "WORK/NOTE.TXT"), 2005, 3, 7, 13, 5, 6);
        h.enter("C:\\WORK");
        FileBox seen;
        h.user().then([] { SelectFile("note.txt"); });
        h.user().alt('f');
        h.user().then([&] { seen = ReadFileBox(); });
        h.user().key(VK_ESCAPE);
        h.closeWithAltF4();
        EXPECT_EQ(h.run(), 0);
        EXPECT_EQ(seen.date, c.date) << c.intl;
        EXPECT_EQ(seen.time, c.time) << c.intl;
    }
}

TEST(SystemInfoNames, ModeProcessorAndCoprocessorFromTheFlagWord) {
    struct Case {
        DWORD flags;
        const char* mode;
        const char* processor;
        const char* coprocessor;
    } cases[] = {
        {0x0001 | 0x0020 | 0x0004 | 0x0400, "Enhanced", "80386", "Yes"},
        {0x0001 | 0x0010 | 0x0002, "Standard", "80286", "No"},
        {0x0040, "Real", "8086/88", "No"},
        {0x0080 | 0x0400, "Real", "80186", "Yes"},
        {0x0001 | 0x0008, "Unknown", "80486", "No"},
        // Enhanced before standard; the older processor first.
        {0x0001 | 0x0010 | 0x0020 | 0x0004 | 0x0002, "Enhanced", "80286", "No"},
        {0x0001 | 0x0040 | 0x0008, "Unknown", "8086/88", "No"},
        {0x0001 | 0xF800, "Unknown", "Unknown", "No"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(WindowsModeName(c.flags), c.mode) << std::hex << c.flags;
        EXPECT_STREQ(ProcessorName(c.flags), c.processor) << std::hex << c.flags;
        EXPECT_STREQ(CoprocessorName(c.flags), c.coprocessor) << std::hex << c.flags;
    }
}

TEST(SystemInfo, TheSevenFactsAsTheSystemReportsThem) {
    struct Case {
        DWORD flags;
        WORD windows;   // GetVersion's low word: the major version in the low byte
        uint64_t free;  // GetFreeSpace's bytes
        DWORD userHeap; // GetHeapSpaces: free bytes in the low word, size in the high word
        DWORD gdiHeap;
        Lines shown; // the seven values, the DOS version being this platform's 6.22
    } cases[] = {
        {WF_PMODE | WF_ENHANCED | WF_CPU386 | WF_80x87,
         0x0003,
         1048575,
         MAKELONG(31000, 50000),
         MAKELONG(40000, 50000),
         {"3.0", "6.22", "Enhanced", "80386", "Yes", "1023 Kb", "62%"}},
        // A heap that is fuller in GDI than in USER decides; a version x.10 measures nothing.
        {WF_PMODE | WF_STANDARD | WF_CPU286,
         0x0A03,
         1023,
         MAKELONG(100, 100),
         MAKELONG(0, 100),
         {"3.10", "6.22", "Standard", "80286", "No", "0 Kb", "0%"}},
        {0x0040 /* 8086 */,
         0x0003,
         5368709120ull,
         MAKELONG(50000, 50000),
         MAKELONG(4999, 50000),
         {"3.0", "6.22", "Real", "8086/88", "No", "5242880 Kb", "9%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[5]);
        ProgramHarness h("[windows]\n[Quorvel]\nUse Saved Dirs=0\n");
        KernelSetSystemFact(SystemFact::WinFlags, c.flags);
        KernelSetSystemFact(SystemFact::WindowsVersion, c.windows);
        KernelSetSystemFact(SystemFact::FreeSpace, c.free);
        KernelSetSystemFact(SystemFact::UserHeap, c.userHeap);
        KernelSetSystemFact(SystemFact::GdiHeap, c.gdiHeap);
        Lines values;
        h.user().alt('s');
        h.user().then([&] {
            for (int16_t id = IDC_SYSINFO_TEXT; id < IDC_SYSINFO_TEXT + 7; id++)
                values.push_back(ProgramHarness::text(id, Dialog()));
        });
        h.user().key(VK_RETURN);
        h.closeWithAltF4();
        ASSERT_EQ(h.run(), 0);
        EXPECT_EQ(values, c.shown);
    }
}

TEST(DriveInfoLines, SizesInKilobytesWithoutOverflowAndTheSubstituteLetter) {
    // The numbers are written by the library, bound as the program binds it.
    TempDrives drives;
    char error[256];
    ASSERT_TRUE(BindProgramImports(error, sizeof error)) << error;
    // A 1.44 MB floppy: 2847 clusters of one 512-byte sector.
    EXPECT_EQ(ClusterBytes(1, 512, 2847), 1457664);
    // 2 TB in 8-sector clusters: past 32 bits in the product.
    EXPECT_EQ(ClusterBytes(8, 512, 536870912ull), 2199023255552ll);
    char line[96];
    EXPECT_STREQ(DriveInfoLine(line, 'A', 1457664, 0, 3, 'A'), "A\t1423\t  0\t  1.44Mb floppy");
    EXPECT_STREQ(DriveInfoLine(line, 'C', 41943040, 12582912, 5, 'C'),
                 "C\t40960\t  12288\t  Hard disk");
    EXPECT_STREQ(DriveInfoLine(line, 'E', 41943040, 12582912, 7, 'C'),
                 "E\t40960\t  12288\t  SUBST - (C)");
    // A free space that could not be asked a second time shows 0.
    EXPECT_STREQ(DriveInfoLine(line, 'D', 2199023255552ll, -1, 12, 'D'),
                 "D\t2147483648\t  0\t  Invalid (Not ready)");
}

// The fields of a line: letter, size, free, type.
Lines Fields(const std::string& line) {
    Lines fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

long long HostKb(const std::string& hostPath) {
    struct statvfs vfs;
    if (statvfs(hostPath.c_str(), &vfs) != 0)
        return -1;
    return (long long)(vfs.f_blocks * (vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize) / 1024);
}

class DriveInfoTest : public ::testing::Test {
  protected:
    DriveInfoTest() : h_("[windows]\n[Quorvel]\nUse Saved Dirs=0\n") {
        char ram[] = "/dev/shm/quorvel-ram-XXXXXX";
        if (mkdtemp(ram))
            ram_ = ram;
    }
    ~DriveInfoTest() override {
        if (!ram_.empty())
            rmdir(ram_.c_str());
    }
    ProgramHarness h_;
    std::string ram_;
};

TEST_F(DriveInfoTest, ListsDrivesInOrderWithRamDiskAndSubstituteAndLeavesOutMissingOnes) {
    if (ram_.empty())
        GTEST_SKIP() << "no RAM filesystem at /dev/shm";
    h_.dir("C:\\SHARE");
    h_.drives().map('e', h_.drives().host('c', "SHARE"));
    h_.drives().map('f', h_.drives().home() + "/no-such-directory");
    h_.drives().map('r', ram_);
    Lines lines;
    h_.user().alt('v');
    h_.user().then([&] { lines = ProgramHarness::items(IDC_DRIVE_LIST, Dialog()); });
    h_.user().key(VK_RETURN);
    h_.closeWithAltF4();
    ASSERT_EQ(h_.run(), 0);

    std::string letters;
    for (const std::string& line : lines)
        letters += line.substr(0, 1);
    // Each letter once, in order; A and F have nothing behind them.
    EXPECT_NE(letters.find("CDE"), std::string::npos) << letters;
    EXPECT_NE(letters.find('R'), std::string::npos) << letters;
    EXPECT_EQ(letters.find('A'), std::string::npos) << letters;
    EXPECT_EQ(letters.find('F'), std::string::npos) << letters;
    for (size_t i = 1; i < letters.size(); i++)
        EXPECT_LT(letters[i - 1], letters[i]) << letters;

    for (const std::string& line : lines) {
        Lines f = Fields(line);
        ASSERT_EQ(f.size(), 4u) << line;
        ASSERT_EQ(f[2].substr(0, 2), "  ") << line;
        ASSERT_EQ(f[3].substr(0, 2), "  ") << line;
        std::string type = f[3].substr(2);
        if (f[0] == "E") {
            EXPECT_EQ(type, "SUBST - (C)");
            EXPECT_EQ(std::atoll(f[1].c_str()), HostKb(h_.drives().root('c')));
        } else if (f[0] == "R") {
            EXPECT_EQ(type, "RAM disk");
            EXPECT_EQ(std::atoll(f[1].c_str()), HostKb(ram_));
        }
        EXPECT_GT(std::atoll(f[1].c_str()), 0) << line;
        EXPECT_GE(std::atoll(f[2].c_str()), 0) << line;
    }
}

TEST_F(DriveInfoTest, ClicksAndKeysSelectNothingWhileTheScrollBarScrolls) {
    // Enough drives that the list must scroll.
    for (char letter = 'g'; letter <= 'p'; letter++)
        h_.drives().map(letter, h_.drives().root('c'));
    LRESULT selectedAfter = 0, topBefore = -1, topAfter = -1, count = 0;
    std::string screenText;
    h_.user().alt('v');
    // What the user does is added from inside the dialog, where the list's place is known; the
    // script goes on from there.
    h_.user().then([&] {
        HWND list = ProgramHarness::control(IDC_DRIVE_LIST, Dialog());
        count = SendMessage(list, LB_GETCOUNT, 0, 0);
        topBefore = SendMessage(list, LB_GETTOPINDEX, 0, 0);
        RECT rect;
        GetWindowRect(list, &rect);
        // An item, keys, then the arrow at the foot of the scroll bar.
        h_.user().click(rect.left + 2, rect.top + 1);
        h_.user().key(VK_DOWN).key(VK_END).type("c");
        h_.user().click(rect.right - 2, rect.bottom - 2);
        h_.user().click(rect.right - 2, rect.bottom - 2);
        h_.user().then([&] {
            HWND list = ProgramHarness::control(IDC_DRIVE_LIST, Dialog());
            selectedAfter = SendMessage(list, LB_GETCURSEL, 0, 0);
            topAfter = SendMessage(list, LB_GETTOPINDEX, 0, 0);
            screenText = h_.user().text();
        });
        h_.user().key(VK_RETURN);
        h_.closeWithAltF4();
    });
    ASSERT_EQ(h_.run(), 0);
    EXPECT_GE(count, 12);
    EXPECT_EQ(selectedAfter, LB_ERR);
    EXPECT_EQ(topBefore, 0);
    EXPECT_GT(topAfter, 0) << screenText;
}

} // namespace

namespace {

// Disks of today: 2 TB and 16 TB, their sizes eleven digits long in kilobytes. Each line is as
// the dialog builds it, and on the screen each column starts under its header, the type whole.
TEST_F(DriveInfoTest, TwoAndSixteenTerabyteDrivesLineUpUnderTheHeadersWithTheirTypeWhole) {
    constexpr uint64_t TB = 1024ull * 1024 * 1024 * 1024;
    Lines lines;
    std::string picture;
    std::vector<std::string> rows;
    h_.user().then([] {
        DosSetDriveSpace('C', 2 * TB, TB);
        DosSetDriveSpace('D', 16 * TB, 16 * TB - 32768);
    });
    h_.user().alt('v').then([&] {
        lines = ProgramHarness::items(IDC_DRIVE_LIST, Dialog());
        picture = h_.user().text();
        for (int y = 0; y < 24; ++y)
            rows.push_back(h_.user().row(y));
    });
    h_.user().key(VK_RETURN);
    h_.closeWithAltF4();
    ASSERT_EQ(h_.run(), 0);

    ASSERT_GE(lines.size(), 2u);
    Lines c = Fields(lines[0]);
    Lines d = Fields(lines[1]);
    ASSERT_EQ(c.size(), 4u);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(lines[0], "C\t2147483648\t  1073741824\t" + c[3]);
    EXPECT_EQ(lines[1], "D\t17179869184\t  17179869152\t" + d[3]);

    // Columns in cells: the screen rows are UTF-8, so find each text's cell by counting
    // characters before it.
    auto cellOf = [](const std::string& row, const std::string& text) {
        size_t at = row.find(text);
        if (at == std::string::npos)
            return -1;
        int cells = 0;
        for (size_t i = 0; i < at; ++i)
            cells += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
        return cells;
    };
    int header = -1;
    for (int y = 0; y < 24 && header < 0; ++y)
        if (cellOf(rows[size_t(y)], "Drive") >= 0 && cellOf(rows[size_t(y)], "Type") >= 0)
            header = y;
    ASSERT_GE(header, 0) << picture;
    const std::string& heads = rows[size_t(header)];
    for (const Lines& f : {c, d}) {
        SCOPED_TRACE(f[0]);
        int y = -1;
        for (int r = header + 1; r < 24 && y < 0; ++r)
            if (cellOf(rows[size_t(r)], f[1]) >= 0)
                y = r;
        ASSERT_GE(y, 0) << picture;
        const std::string& row = rows[size_t(y)];
        EXPECT_EQ(cellOf(row, f[0] + " "), cellOf(heads, "Drive")) << picture;
        EXPECT_EQ(cellOf(row, f[1]), cellOf(heads, "Size")) << picture;
        EXPECT_EQ(cellOf(row, f[2].substr(2)), cellOf(heads, "Free")) << picture;
        EXPECT_EQ(cellOf(row, f[3].substr(2)), cellOf(heads, "Type")) << "whole\n" << picture;
    }
}

// The wheel scrolls the display-only list as its scroll bar does.
TEST_F(DriveInfoTest, TheWheelScrollsTheList) {
    for (char letter = 'g'; letter <= 'p'; letter++)
        h_.drives().map(letter, h_.drives().root('c'));
    LRESULT top = -1, selected = 0;
    h_.user().alt('v').then([&] {
        RECT rect;
        GetWindowRect(ProgramHarness::control(IDC_DRIVE_LIST, Dialog()), &rect);
        h_.user().wheel(rect.left + 3, rect.top + 2, true).then([&] {
            HWND list = ProgramHarness::control(IDC_DRIVE_LIST, Dialog());
            top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
            selected = SendMessage(list, LB_GETCURSEL, 0, 0);
        });
        h_.user().key(VK_RETURN);
        h_.closeWithAltF4();
    });
    ASSERT_EQ(h_.run(), 0);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(selected, LB_ERR);
}

} // namespace
