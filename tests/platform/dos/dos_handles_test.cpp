// File handles on real temporary drives: open, create, read, write, close, dates, the bound of
// the table, and injected faults.
#include "dos/file_handles.h"
#include "dos_test_util.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace {

// The small buffer forces several reads: "hello, disk" comes as 7 bytes, then 4, then 0, which
// ends the loop. An error ends it as well, so the caller gets what was read until then and cannot
// tell the two apart.
std::string ReadAll(WORD handle) {
    std::string content;
    char buffer[7];
    WORD done = 0;
    while (DosReadFile(handle, buffer, sizeof buffer, &done) == 0 && done > 0)
        content.append(buffer, done);
    return content;
}

// The length is narrowed to a WORD, so texts must stay below 65,536 bytes. An empty text would not
// be harmless either, since a write of nothing cuts the file.
int16_t WriteText(WORD handle, const std::string& text, WORD* done) {
    return DosWriteFile(handle, text.data(), WORD(text.size()), done);
}

} // namespace

TEST(DosHandles, CreateWriteReopenRead) {
    TempDrives drives;
    WORD handle = 0;
    ASSERT_EQ(DosCreateFile("C:\\new.txt", 0, &handle), 0);
    EXPECT_GE(handle, 5) << "0 to 4 are the standard devices";
    WORD done = 0;
    ASSERT_EQ(WriteText(handle, "hello, disk", &done), 0);
    EXPECT_EQ(done, 11);
    ASSERT_EQ(DosCloseFile(handle), 0);
    EXPECT_EQ(drives.read('c', "new.txt"), "hello, disk") << "the host name keeps the case given";

    ASSERT_EQ(DosOpenFile("C:\\NEW.TXT", 0, &handle), 0);
    EXPECT_EQ(ReadAll(handle), "hello, disk");
    EXPECT_EQ(WriteText(handle, "x", &done), 5) << "opened for reading";
    ASSERT_EQ(DosCloseFile(handle), 0);
    EXPECT_EQ(DosCloseFile(handle), 6) << "closed already";
    // The handle is checked before the buffer is touched: 999 gives error 6 although the buffer is
    // null.
    EXPECT_EQ(DosReadFile(999, nullptr, 1, &done), 6);

    // Create truncates an existing file; write-only opens cannot read.
    ASSERT_EQ(DosCreateFile("C:\\NEW.TXT", 0, &handle), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    EXPECT_EQ(drives.read('c', "new.txt"), "");
    ASSERT_EQ(DosOpenFile("C:\\NEW.TXT", 1, &handle), 0);
    char byte;
    EXPECT_EQ(DosReadFile(handle, &byte, 1, &done), 5);
    ASSERT_EQ(WriteText(handle, "abcdef", &done), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);

    // A write of nothing cuts the file where the handle stands.
    ASSERT_EQ(DosOpenFile("C:\\NEW.TXT", 2, &handle), 0);
    // Reading one byte moves the handle to position 1, so the empty write cuts "abcdef" down to
    // "a".
    ASSERT_EQ(DosReadFile(handle, &byte, 1, &done), 0);
    ASSERT_EQ(DosWriteFile(handle, nullptr, 0, &done), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    EXPECT_EQ(drives.read('c', "new.txt"), "a");

    // Unlike DosCreateFile, this call refuses an existing name, with error 80. The open below it
    // fails with 12 because modes stop at 2: read, write, both.
    EXPECT_EQ(DosCreateNewFile("C:\\NEW.TXT", 0, &handle), 80);
    EXPECT_EQ(DosOpenFile("C:\\NEW.TXT", 3, &handle), 12);
}

TEST(DosHandles, ReadOnlyDirectoriesAndMissingFilesAreRefused) {
    TempDrives drives;
    drives.write('c', "ro.txt", "keep");
    ASSERT_EQ(chmod(drives.host('c', "ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(drives.host('c', "dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("dir", drives.host('c', "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("gone", drives.host('c', "dangling").c_str()), 0);
    WORD handle;
    // Error 5 stands for something that exists but may not be opened this way, 2 for a missing
    // file, 3 for a missing directory on the path and 15 for a missing drive. A link to a
    // directory gives 5 like the directory itself, although a search lists it as a file.
    struct Case {
        const char* path;
        BYTE mode;
        int16_t error;
    } opens[] = {
        {"C:\\RO.TXT", 0, 0},   {"C:\\RO.TXT", 1, 5},   {"C:\\RO.TXT", 2, 5},
        {"C:\\DIR", 0, 5},      {"C:\\DIRLINK", 0, 5},  {"C:\\DANGLING", 0, 2},
        {"C:\\NOPE.TXT", 0, 2}, {"C:\\NODIR\\X", 0, 3}, {"C:\\", 0, 5},
        {"Q:\\X", 0, 15},
    };
    for (const Case& c : opens) {
        int16_t error = DosOpenFile(c.path, c.mode, &handle);
        EXPECT_EQ(error, c.error) << c.path << " mode " << int(c.mode);
        if (error == 0)
            DosCloseFile(handle);
    }
    EXPECT_EQ(DosCreateFile("C:\\RO.TXT", 0, &handle), 5);
    EXPECT_EQ(DosCreateFile("C:\\DIR", 0, &handle), 5);
    EXPECT_EQ(DosCreateFile("C:\\NODIR\\X", 0, &handle), 3);
    EXPECT_EQ(DosCreateFile("C:\\A*.TXT", 0, &handle), 3);
    // Create empties existing files, so the refusal has to come before the host file is opened for
    // truncation.
    EXPECT_EQ(drives.read('c', "ro.txt"), "keep");
    // The loop closed the one open that worked, so any handle left here would come from a refused
    // call.
    EXPECT_EQ(dos::OpenFileCount(), 0u);
}

TEST(DosHandles, CreateWithAttributes) {
    TempDrives drives;
    WORD handle, done;
    ASSERT_EQ(DosCreateFile("C:\\RO.TXT", 0x01, &handle), 0);
    EXPECT_EQ(WriteText(handle, "still writable", &done), 0) << "the handle keeps writing";
    EXPECT_EQ(done, 14);
    ASSERT_EQ(DosCloseFile(handle), 0);
    WORD attributes;
    ASSERT_EQ(DosGetAttributes("C:\\RO.TXT", &attributes), 0);
    // 0x21 is the read-only bit asked for plus the archive bit 0x20 set by the write. HID.TXT
    // below is created without a write and shows just its 0x02.
    EXPECT_EQ(attributes, 0x21);

    ASSERT_EQ(DosCreateFile("C:\\HID.TXT", 0x02, &handle), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    ASSERT_EQ(DosGetAttributes("C:\\HID.TXT", &attributes), 0);
    EXPECT_EQ(attributes, 0x02);

    // Truncating through create makes a normal file of it again; a write marks it archive.
    ASSERT_EQ(DosCreateFile("C:\\HID.TXT", 0, &handle), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    ASSERT_EQ(DosGetAttributes("C:\\HID.TXT", &attributes), 0);
    EXPECT_EQ(attributes, 0x20);
    // The archive bit is cleared first, so that the 0x20 at the end can come from nothing but the
    // write.
    ASSERT_EQ(DosSetAttributes("C:\\HID.TXT", 0x00), 0);
    ASSERT_EQ(DosOpenFile("C:\\HID.TXT", 1, &handle), 0);
    ASSERT_EQ(WriteText(handle, "changed", &done), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    ASSERT_EQ(DosGetAttributes("C:\\HID.TXT", &attributes), 0);
    EXPECT_EQ(attributes, 0x20);
}

TEST(DosHandles, DateAndTimeByHandle) {
    TempDrives drives;
    drives.write('c', "src.txt", "source");
    WORD source, copy, time, date, done;
    ASSERT_EQ(DosOpenFile("C:\\SRC.TXT", 0, &source), 0);
    ASSERT_EQ(DosCreateFile("C:\\COPY.TXT", 0, &copy), 0);
    // Seconds are stored halved, so 30 becomes 15. The date below counts years from 1980, which
    // makes 2001 the year 21.
    const WORD wantTime = (13 << 11) | (45 << 5) | 15; // 13:45:30
    const WORD wantDate = ((2001 - 1980) << 9) | (9 << 5) | 9;
    // Set before the data is written: the time must still be the file's after close.
    ASSERT_EQ(DosSetFileDateTime(copy, wantTime, wantDate), 0);
    // A host write moves the file's modification time to the present. The time set before must
    // outlast that, both while the handle is open and after it is closed, as the search further
    // down checks.
    ASSERT_EQ(WriteText(copy, "source", &done), 0);
    ASSERT_EQ(DosGetFileDateTime(copy, &time, &date), 0);
    EXPECT_EQ(time, wantTime);
    EXPECT_EQ(date, wantDate);
    ASSERT_EQ(DosCloseFile(copy), 0);
    ASSERT_EQ(DosCloseFile(source), 0);

    DosFindRecord record;
    DosSetTransferArea(&record);
    ASSERT_EQ(DosFindFirst("C:\\COPY.TXT", 0), 0);
    EXPECT_EQ(DWORD(record.time), DWORD(wantDate) << 16 | wantTime);
    EXPECT_EQ(DosGetFileDateTime(77, &time, &date), 6);
}

TEST(DosHandles, TheTableIsBounded) {
    TempDrives drives;
    drives.write('c', "f.txt", "x");
    std::vector<WORD> handles;
    WORD handle;
    int16_t error;
    // The loop ends just because the table is bounded. Its count can reach MaxOpenFiles only if no
    // handle was left open before the test.
    while ((error = DosOpenFile("C:\\F.TXT", 0, &handle)) == 0)
        handles.push_back(handle);
    EXPECT_EQ(error, 4);
    EXPECT_EQ(handles.size(), size_t(dos::MaxOpenFiles));
    // Create draws on the same table as open and gets the same error 4.
    EXPECT_EQ(DosCreateFile("C:\\G.TXT", 0, &handle), 4);
    ASSERT_EQ(DosCloseFile(handles.back()), 0);
    handles.pop_back();
    EXPECT_EQ(DosOpenFile("C:\\F.TXT", 0, &handle), 0) << "a closed handle is free again";
    handles.push_back(handle);
    for (WORD h : handles)
        ASSERT_EQ(DosCloseFile(h), 0);
    PlatformReset();
    EXPECT_EQ(dos::OpenFileCount(), 0u);
}

TEST(DosHandles, InjectedFaults) {
    TempDrives drives;
    drives.write('c', "f.txt", "content");
    WORD handle, done;
    // The numbers are how many calls fail and with which error. Each failing call uses one up, and
    // after the second the calls work normally again.
    DosInjectFault(DosFault::Open, 2, 5);
    EXPECT_EQ(DosOpenFile("C:\\F.TXT", 0, &handle), 5);
    EXPECT_EQ(DosOpenFile("C:\\F.TXT", 0, &handle), 5);
    ASSERT_EQ(DosOpenFile("C:\\F.TXT", 2, &handle), 0) << "two faults, then the real thing";

    char buffer[16];
    DosInjectFault(DosFault::Read, 1, 30);
    EXPECT_EQ(DosReadFile(handle, buffer, sizeof buffer, &done), 30);
    // The failed read did not move the handle, so this one still starts at the beginning and gets
    // "con".
    ASSERT_EQ(DosReadFile(handle, buffer, 3, &done), 0);
    EXPECT_EQ(std::string(buffer, done), "con");

    // An error code of 0 makes the write report success with 0 bytes done. Callers must compare
    // the count with what they asked for, because the return value alone does not show a full
    // disk.
    DosInjectFault(DosFault::Write, 1, 0);
    EXPECT_EQ(WriteText(handle, "more", &done), 0) << "a full disk reports success";
    EXPECT_EQ(done, 0) << "with a short count";
    DosInjectFault(DosFault::Write, 1, 29);
    EXPECT_EQ(WriteText(handle, "more", &done), 29);

    DosInjectFault(DosFault::Close, 1, 5);
    EXPECT_EQ(DosCloseFile(handle), 5);
    EXPECT_EQ(dos::OpenFileCount(), 0u) << "a failed close still gives the handle back";
    // Neither of the two faulted writes reached the host file.
    EXPECT_EQ(drives.read('c', "f.txt"), "content");

    DosInjectFault(DosFault::Create, 1, 39);
    EXPECT_EQ(DosCreateFile("C:\\NEW.TXT", 0, &handle), 39);
    WORD attributes;
    // A faulted create leaves no file behind, so asking for its attributes gives 2, not found.
    EXPECT_EQ(DosGetAttributes("C:\\NEW.TXT", &attributes), 2);
    DosInjectFault(DosFault::Create, 5, 39);
    // Five faults are waiting here. Without this call the create below would fail with 39.
    DosClearFaults();
    ASSERT_EQ(DosCreateFile("C:\\NEW.TXT", 0, &handle), 0);
    EXPECT_EQ(DosCloseFile(handle), 0);
}

TEST(DosHandles, AVolumeLabelMadeThroughCreate) {
    TempDrives drives;
    // The label is created by a bare name, which lands in the current directory, so that has to be
    // the root.
    ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
    WORD handle;
    ASSERT_EQ(DosCreateFile("SYSTEMDI.SK1", 0x08, &handle), 0);
    ASSERT_EQ(DosCloseFile(handle), 0);
    // The dot from the 8.3 form is taken out again and a line break is added, the reverse of what
    // a label search does.
    EXPECT_EQ(drives.read('c', ".windows-label"), "SYSTEMDISK1\n");
    EXPECT_EQ(DosCreateFile("C:\\OTHER", 0x08, &handle), 5) << "one label per drive";
    ASSERT_EQ(DosMakeDirectory("C:\\SUB"), 0);
    // SUB was made on C but not on D, so here the path itself is missing and the answer is 3. On C
    // the directory exists, and the label is refused with 5.
    EXPECT_EQ(DosCreateFile("D:\\SUB\\LABEL", 0x08, &handle), 3);
    EXPECT_EQ(DosCreateFile("C:\\SUB\\LABEL", 0x08, &handle), 5) << "labels live in roots";
}
