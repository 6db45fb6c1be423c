// A drive that is a FAT12 or FAT16 disk image: every disk service worked on the image itself,
// through the volume's own directories and allocation table. The image is locked while the
// drive holds it; one that may not be written is a write-protected disk (19 from every service
// that would change it).
#pragma once

#include "dos/drive_kind.h"
#include "dos/fat_directory.h"
#include "dos/fat_volume.h"

#include <memory>
#include <string>
#include <vector>

namespace dos {

// A path on the image, resolved: the names from the root, and the entry the last one names.
struct ImagePath {
    std::vector<Fcb> names;     // from the root, the last one included
    bool isRoot = false;
    bool isCurrent = false;     // the drive's current directory itself
    bool wild = false;          // the last name is a pattern (nothing looked up)
    std::string lastGiven;      // the last name as given, cut to 8.3
    uint32_t parentCluster = 0; // the directory holding the last name (0: the root)
    bool exists = false;
    FatEntry entry;             // the last name's entry, when it exists
};

struct ImageFile;

class ImageDrive final : public DriveKind {
  public:
    ImageDrive(int drive, std::unique_ptr<FatVolume> volume, uint64_t device);
    ~ImageDrive() override;

    const FatVolume& volume() const { return *volume_; }

    int16_t GetCurrentDirectory(int drive, char* buffer) override;
    int16_t ChangeDirectory(int drive, const char* path) override;
    int16_t MakeDirectory(int drive, const char* path) override;
    int16_t MakeCopyDirectory(int drive, const char* path, const char* source) override;
    int16_t RemoveDirectory(int drive, const char* path) override;
    int16_t RememberDirectory(int drive, DosSavedDirectory* saved) override;
    int16_t ReturnToDirectory(int drive, const DosSavedDirectory* saved) override;

    int16_t FindFirst(int drive, const char* pattern, WORD attributes, bool directoriesOnly,
                      DosFindRecord* record) override;
    int16_t FindNext(int drive, DosFindRecord* record) override;
    uint64_t FoundSize(int drive, const DosFindRecord* record) override;

    int16_t GetAttributes(int drive, const char* path, WORD* attributes) override;
    int16_t SetAttributes(int drive, const char* path, WORD attributes) override;
    int16_t DeleteFile(int drive, const char* path) override;
    int16_t RenameFile(int drive, const char* oldPath, const char* newPath) override;
    int16_t GetFileIdentity(int drive, const char* path, DosFileIdentity* identity) override;
    int16_t CopyLink(int drive, const char* source, const char* destination) override;

    int16_t OpenFile(int drive, const char* path, BYTE mode, WORD* handle) override;
    int16_t CreateFile(int drive, const char* path, WORD attributes, bool mustBeNew,
                       WORD* handle) override;
    int16_t CreateCopyFile(int drive, const char* destination, WORD source,
                           WORD* handle) override;

    int16_t ReadFile(WORD handle, void* buffer, WORD count, WORD* done) override;
    int16_t WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) override;
    int16_t CloseFile(WORD handle) override;
    int16_t CloseCopyFile(WORD handle, BOOL keep) override;
    int16_t GetFileDateTime(WORD handle, WORD* time, WORD* date) override;
    int16_t SetFileDateTime(WORD handle, WORD time, WORD date) override;
    int16_t SeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) override;
    int16_t CopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                      DWORD* written) override;

    WORD GetDiskFree(int drive, DosDiskFree* info) override;
    BYTE GetMediaDescriptor(int drive, BYTE* media) override;
    BYTE GetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) override;
    UINT GetDriveType(int drive) override;
    BYTE FcbDelete(int drive, BYTE* extendedFcb) override;
    BYTE FcbRename(int drive, BYTE* extendedFcb) override;

  private:
    int16_t Resolve(const char* path, bool allowWild, ImagePath* out) const;
    // The cluster of the directory the names lead to (0: the root); 3 where they lead nowhere.
    int16_t DirectoryOf(const std::vector<Fcb>& names, uint32_t* cluster) const;
    // The open file of a handle, when it is this drive's own.
    ImageFile* Own(WORD handle) const;
    // Whether a handle holds the entry at a directory's slot (one that may write, with
    // `writersOnly`).
    bool IsOpen(uint32_t dirCluster, size_t slot, bool writersOnly = false) const;
    // Whether the directory the names lead to is, or holds, the current directory.
    bool HoldsCurrent(const std::vector<Fcb>& names) const;
    int16_t Register(std::shared_ptr<ImageFile> file, WORD* handle, const Fcb& dosName = Fcb{});
    int16_t CreateLabel(const ImagePath& where, WORD* handle);
    int16_t WriteBootLabel(const Fcb& label);
    // Fills the gap between a file's end and its position with zeros.
    int16_t FillTo(ImageFile& file, uint64_t end);
    // Gives a file's entry its chain, size, time and bits (data and table first).
    int16_t Commit(ImageFile& file);
    void Discard(ImageFile& file);
    // The drive goes: its open files are closed as a close would, so no handle outlives it.
    void CloseOwnFiles();
    int16_t KeepCopy(ImageFile& file);
    int16_t WriteEntry(uint32_t dirCluster, const FatEntry& entry);
    uint64_t EntryIdentity(const ImagePath& where) const;

    int drive_;
    std::unique_ptr<FatVolume> volume_;
    uint64_t device_;
    std::vector<Fcb> currentDir_;
    bool currentGone_ = false;
};

// The drive (0 = A) for an image file: locked (21 when another holds the lock), opened for
// reading alone when it may not be written, and 21 for a file that is no FAT12/16 volume.
std::shared_ptr<DriveKind> OpenImageDrive(int drive, const std::string& imagePath,
                                          int16_t* error);

} // namespace dos
