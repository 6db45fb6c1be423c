// The disk services over drives of two kinds: a drive served by a small in-memory kind beside
// the host drives. The services hand its requests to it, and the host's copies take from it
// what such a file has (its bytes and the time given) and nothing it lacks (host bits or names).
#include "dos/dos_state.h"
#include "dos/drive_kind.h"
#include "dos/file_handles.h"
#include "msdos.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using dos::DriveKind;
using dos::KindFile;

// One open file of the memory kind: its bytes and the position in them.
struct MemoryFile : KindFile {
    std::string* bytes = nullptr;
    size_t at = 0;
};

// A drive held in memory: the directory SRC, the file NOTE.TXT in the root, and BUSY, which
// answers "not ready". Its files have no host file (no fd), as a disk image's have none.
class MemoryKind final : public DriveKind {
  public:
    std::map<std::string, std::string> files{{"F:\\NOTE.TXT", "a note from elsewhere"}};
    std::vector<int> drivesAsked; // the drive each request came with

    int16_t GetAttributes(int drive, const char* path, WORD* attributes) override {
        drivesAsked.push_back(drive);
        std::string name = path;
        if (name == "F:\\BUSY")
            return DOSERR_NOT_READY;
        if (name == "F:\\SRC")
            *attributes = DOS_ATTR_DIRECTORY;
        else if (files.count(name))
            *attributes = DOS_ATTR_ARCHIVE;
        else
            return DOSERR_FILE_NOT_FOUND;
        return 0;
    }
    int16_t OpenFile(int drive, const char* path, BYTE mode, WORD* handle) override {
        drivesAsked.push_back(drive);
        auto found = files.find(path);
        if (found == files.end())
            return DOSERR_FILE_NOT_FOUND;
        return Open(&found->second, mode, handle);
    }
    int16_t CreateFile(int drive, const char* path, WORD, bool, WORD* handle) override {
        drivesAsked.push_back(drive);
        std::string& bytes = files[path];
        bytes.clear();
        return Open(&bytes, 2, handle);
    }
    int16_t ReadFile(WORD handle, void* buffer, WORD count, WORD* done) override {
        MemoryFile& file = Of(handle);
        size_t n = std::min<size_t>(count, file.bytes->size() - file.at);
        std::memcpy(buffer, file.bytes->data() + file.at, n);
        file.at += n;
        *done = WORD(n);
        return 0;
    }
    int16_t WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) override {
        MemoryFile& file = Of(handle);
        file.bytes->replace(file.at, count, static_cast<const char*>(buffer), count);
        file.at += count;
        *done = count;
        return 0;
    }
    int16_t CloseFile(WORD handle) override {
        *dos::FileOf(handle) = dos::OpenFile();
        return 0;
    }
    int16_t FindNext(int drive, DosFindRecord* record) override {
        drivesAsked.push_back(drive);
        std::strcpy(record->name, "NOTE.TXT");
        return 0;
    }

    // What these tests do not ask of it.
    int16_t GetCurrentDirectory(int, char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t ChangeDirectory(int, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t MakeDirectory(int, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t MakeCopyDirectory(int, const char*, const char*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    int16_t RemoveDirectory(int, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t RememberDirectory(int, DosSavedDirectory*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t ReturnToDirectory(int, const DosSavedDirectory*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    int16_t FindFirst(int, const char*, WORD, bool, DosFindRecord*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    uint64_t FoundSize(int, const DosFindRecord*) override { return 0; }
    int16_t SetAttributes(int, const char*, WORD) override { return DOSERR_INVALID_FUNCTION; }
    int16_t DeleteFile(int, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t RenameFile(int, const char*, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t GetFileIdentity(int, const char*, DosFileIdentity*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    int16_t CopyLink(int, const char*, const char*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t CreateCopyFile(int, const char*, WORD, WORD*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    int16_t CloseCopyFile(WORD handle, BOOL) override { return CloseFile(handle); }
    int16_t GetFileDateTime(WORD, WORD*, WORD*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t SetFileDateTime(WORD, WORD, WORD) override { return DOSERR_INVALID_FUNCTION; }
    int16_t SeekFile(WORD, int64_t, BYTE, uint64_t*) override { return DOSERR_INVALID_FUNCTION; }
    int16_t CopyBlock(WORD, WORD, void*, WORD, DWORD*, DWORD*) override {
        return DOSERR_INVALID_FUNCTION;
    }
    WORD GetDiskFree(int, DosDiskFree*) override { return 0xFFFF; }
    BYTE GetMediaDescriptor(int, BYTE*) override { return 0xFF; }
    BYTE GetDriveParameterBlock(int, BYTE*) override { return 0xFF; }
    UINT GetDriveType(int) override { return 2; }
    BYTE FcbDelete(int, BYTE*) override { return 0xFF; }
    BYTE FcbRename(int, BYTE*) override { return 0xFF; }

  private:
    int16_t Open(std::string* bytes, BYTE mode, WORD* handle) {
        int slot = dos::FreeSlot();
        if (slot < 0)
            return DOSERR_TOO_MANY_OPEN_FILES;
        auto file = std::make_shared<MemoryFile>();
        file->bytes = bytes;
        dos::OpenFile open;
        open.canRead = mode != 1;
        open.canWrite = mode != 0;
        // Opened under a DOS name, as any kind's file is: a host copy must not take it for a
        // host name of its own.
        std::memcpy(open.dosName.data(), "NOTE    TXT", 11);
        open.kind = this;
        open.kindFile = file;
        *handle = dos::Register(slot, std::move(open));
        return 0;
    }
    static MemoryFile& Of(WORD handle) {
        return static_cast<MemoryFile&>(*dos::FileOf(handle)->kindFile);
    }
};

constexpr int MemoryDrive = 'F' - 'A';

class DriveKindsTest : public ::testing::Test {
  protected:
    DriveKindsTest() { dos::Dos().drives[MemoryDrive].image = kind_; }
    ~DriveKindsTest() override { umask(savedUmask_); }

    mode_t HostBits(const std::string& relative) const {
        struct stat st;
        EXPECT_EQ(stat(drives_.host('c', relative).c_str(), &st), 0) << relative;
        return st.st_mode & 07777;
    }

    // Copies F:\NOTE.TXT to `destination` by the copy services, block by block through a
    // buffer of `bufferSize`, giving it `time` and `date`: the sizes of the blocks read.
    std::vector<DWORD> CopyNote(const char* destination, WORD bufferSize, WORD time, WORD date) {
        std::vector<DWORD> blocks;
        WORD source = 0;
        WORD copy = 0;
        EXPECT_EQ(DosOpenFile("F:\\NOTE.TXT", 0, &source), 0);
        EXPECT_EQ(DosCreateCopyFile(destination, source, &copy), 0);
        std::vector<char> buffer(bufferSize);
        DWORD read = 0;
        DWORD written = 0;
        do {
            EXPECT_EQ(DosCopyBlock(source, copy, buffer.data(), bufferSize, &read, &written), 0);
            EXPECT_EQ(written, read);
            blocks.push_back(read);
        } while (read > 0);
        EXPECT_EQ(DosSetFileDateTime(copy, time, date), 0);
        EXPECT_EQ(DosCloseCopyFile(copy, TRUE), 0);
        EXPECT_EQ(DosCloseFile(source), 0);
        return blocks;
    }

    TempDrives drives_;
    std::shared_ptr<MemoryKind> kind_ = std::make_shared<MemoryKind>();
    mode_t savedUmask_ = umask(022);
};

TEST_F(DriveKindsTest, RequestsForTheDriveReachItsKindWithTheDrive) {
    WORD attributes = 0;
    EXPECT_EQ(DosGetAttributes("F:\\SRC", &attributes), 0);
    EXPECT_EQ(attributes, DOS_ATTR_DIRECTORY);
    // The default drive, by a name without a letter.
    dos::Dos().defaultDrive = MemoryDrive;
    EXPECT_EQ(DosGetAttributes("NOTE.TXT", &attributes), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosGetDriveType(MemoryDrive), 2u);
    // A search goes on where its record's drive byte says.
    DosFindRecord record{};
    record.reserved[0] = BYTE(MemoryDrive + 1);
    DosSetTransferArea(&record);
    EXPECT_EQ(DosFindNext(), 0);
    EXPECT_STREQ(record.name, "NOTE.TXT");
    DosSetTransferArea(nullptr);
    EXPECT_EQ(kind_->drivesAsked, (std::vector<int>{MemoryDrive, MemoryDrive, MemoryDrive}));
    // Another drive stays the host's.
    dos::Dos().defaultDrive = 'C' - 'A';
    EXPECT_EQ(DosGetAttributes("C:\\SRC", &attributes), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(kind_->drivesAsked.size(), 3u);
}

TEST_F(DriveKindsTest, ARenameBetweenDrivesOfTwoKindsIsAnotherDevice) {
    drives_.write('c', "here.txt", "host");
    EXPECT_EQ(DosRenameFile("F:\\NOTE.TXT", "C:\\NOTE.TXT"), DOSERR_NOT_SAME_DEVICE);
    EXPECT_EQ(DosRenameFile("C:\\HERE.TXT", "F:\\HERE.TXT"), DOSERR_NOT_SAME_DEVICE);
    EXPECT_EQ(drives_.read('c', "here.txt"), "host");
}

TEST_F(DriveKindsTest, AHostCopyOfAnotherKindsFileIsANewFileUnderTheNameGiven) {
    // Without host bits to carry, the copy has 0666 less the umask and the owner's write bit.
    struct Case {
        mode_t mask;
        mode_t bits;
    };
    for (Case c : {Case{022, 0644}, Case{0, 0666}, Case{077, 0600}, Case{0277, 0600}}) {
        SCOPED_TRACE(c.mask);
        std::filesystem::remove(drives_.host('c', "note.txt"));
        umask(c.mask);
        CopyNote("C:\\note.txt", 4096, 0x5A2A, 0x2B8E);
        EXPECT_EQ(HostBits("note.txt"), c.bits);
    }
    // Named as given: the DOS name the source was opened under is no host name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drives_.root('c')))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"note.txt"}));
    EXPECT_EQ(drives_.read('c', "note.txt"), "a note from elsewhere");
    // The time is the one given.
    WORD kept = 0;
    ASSERT_EQ(DosOpenFile("C:\\NOTE.TXT", 0, &kept), 0);
    WORD time = 0;
    WORD date = 0;
    EXPECT_EQ(DosGetFileDateTime(kept, &time, &date), 0);
    EXPECT_EQ(time, 0x5A2A);
    EXPECT_EQ(date, 0x2B8E);
    DosCloseFile(kept);
}

TEST_F(DriveKindsTest, BlocksBetweenTwoKindsGoThroughTheBufferInItsSize) {
    EXPECT_EQ(CopyNote("C:\\NOTE.TXT", 8, 0, 0x21), (std::vector<DWORD>{8, 8, 5, 0}));
    EXPECT_EQ(drives_.read('c', "NOTE.TXT"), "a note from elsewhere");

    // And back, from a host file to one of the other kind.
    drives_.write('c', "back.txt", "from the host");
    WORD source = 0;
    WORD target = 0;
    ASSERT_EQ(DosOpenFile("C:\\BACK.TXT", 0, &source), 0);
    ASSERT_EQ(DosCreateFile("F:\\BACK.TXT", 0, &target), 0);
    char buffer[64];
    DWORD read = 0;
    DWORD written = 0;
    do
        EXPECT_EQ(DosCopyBlock(source, target, buffer, sizeof buffer, &read, &written), 0);
    while (read > 0);
    EXPECT_EQ(DosCloseFile(target), 0);
    EXPECT_EQ(DosCloseFile(source), 0);
    EXPECT_EQ(kind_->files["F:\\BACK.TXT"], "from the host");
}

TEST_F(DriveKindsTest, AHostCopyOfAnotherKindsDirectoryIsMadeAsANewOne) {
    struct Case {
        const char* source;
        int16_t error;
    };
    for (Case c :
         {Case{"F:\\NOTE.TXT", DOSERR_PATH_NOT_FOUND}, Case{"F:\\NONE", DOSERR_PATH_NOT_FOUND},
          Case{"F:\\BUSY", DOSERR_NOT_READY}, Case{"F:\\SRC", 0}}) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(DosMakeCopyDirectory("C:\\copy", c.source), c.error);
        EXPECT_EQ(std::filesystem::exists(drives_.host('c', "copy")), c.error == 0);
    }
    EXPECT_EQ(HostBits("copy"), 0755);
    std::filesystem::remove(drives_.host('c', "copy"));
    // A umask that takes the owner's bits still leaves a directory the copy can fill.
    umask(0777);
    EXPECT_EQ(DosMakeCopyDirectory("C:\\copy", "F:\\SRC"), 0);
    EXPECT_EQ(HostBits("copy"), 0700);
}

} // namespace
