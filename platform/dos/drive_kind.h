// What a drive is behind the disk services: a host directory, or a FAT disk image. Each service
// of msdos.h finds the drive its request is for (the path's drive letter, else the default
// drive; the handle's file; the find record's drive byte) and hands the request to that drive's
// kind, which does the work its own way. No service asks which kind a drive is.
//
// Every method keeps the contract of the service of the same name in msdos.h: its arguments
// (paths as the caller gave them, OEM, with or without a drive letter), its results and its
// error numbers. `drive` is the drive already chosen, 0 = A.
#pragma once

#include "msdos.h"

#include <memory>
#include <string>

namespace dos {

// What a kind keeps for one of its open files beside the handle table's own fields
// (file_handles.h); the host kind keeps nothing here.
struct KindFile {
    virtual ~KindFile() = default;
    // The name the file carries beside its 8.3 name, spelt as a host name (a long name on a
    // disk image): a host copy made under the file's DOS name takes it as it takes a host
    // source's own name. Empty for none.
    virtual std::string LongName() const { return {}; }
};

class DriveKind {
  public:
    virtual ~DriveKind() = default;

    // Directories.
    virtual int16_t GetCurrentDirectory(int drive, char* buffer) = 0;
    virtual int16_t ChangeDirectory(int drive, const char* path) = 0;
    virtual int16_t MakeDirectory(int drive, const char* path) = 0;
    // `source` may be on another drive, of another kind.
    virtual int16_t MakeCopyDirectory(int drive, const char* path, const char* source) = 0;
    virtual int16_t RemoveDirectory(int drive, const char* path) = 0;
    virtual int16_t RememberDirectory(int drive, DosSavedDirectory* saved) = 0;
    virtual int16_t ReturnToDirectory(int drive, const DosSavedDirectory* saved) = 0;

    // Searches. The record's reserved byte 0 is the drive (1 = A), set by the kind; the other
    // reserved bytes are the kind's own.
    virtual int16_t FindFirst(int drive, const char* pattern, WORD attributes,
                              bool directoriesOnly, DosFindRecord* record) = 0;
    virtual int16_t FindNext(int drive, DosFindRecord* record) = 0;
    virtual uint64_t FoundSize(int drive, const DosFindRecord* record) = 0;

    // Entries.
    virtual int16_t GetAttributes(int drive, const char* path, WORD* attributes) = 0;
    virtual int16_t SetAttributes(int drive, const char* path, WORD attributes) = 0;
    virtual int16_t DeleteFile(int drive, const char* path) = 0;
    // Both paths on this drive (the services answer 17 for two drives).
    virtual int16_t RenameFile(int drive, const char* oldPath, const char* newPath) = 0;
    virtual int16_t GetFileIdentity(int drive, const char* path, DosFileIdentity* identity) = 0;
    // `source` is a host link (the library only asks this for one).
    virtual int16_t CopyLink(int drive, const char* source, const char* destination) = 0;

    // Opening files: the kind puts the file into the handle table (file_handles.h), marking it
    // as its own (OpenFile::kind), and gives the handle.
    virtual int16_t OpenFile(int drive, const char* path, BYTE mode, WORD* handle) = 0;
    virtual int16_t CreateFile(int drive, const char* path, WORD attributes, bool mustBeNew,
                               WORD* handle) = 0;
    // `source` may be a file of another kind.
    virtual int16_t CreateCopyFile(int drive, const char* destination, WORD source,
                                   WORD* handle) = 0;

    // Open files: `handle` is one of this kind's own.
    virtual int16_t ReadFile(WORD handle, void* buffer, WORD count, WORD* done) = 0;
    virtual int16_t WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) = 0;
    virtual int16_t CloseFile(WORD handle) = 0;
    virtual int16_t CloseCopyFile(WORD handle, BOOL keep) = 0;
    virtual int16_t GetFileDateTime(WORD handle, WORD* time, WORD* date) = 0;
    virtual int16_t SetFileDateTime(WORD handle, WORD time, WORD date) = 0;
    virtual int16_t SeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) = 0;
    // Both handles this kind's own; files of two kinds go through CopyBlockThroughBuffer.
    virtual int16_t CopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize,
                              DWORD* read, DWORD* written) = 0;

    // The drive itself.
    virtual WORD GetDiskFree(int drive, DosDiskFree* info) = 0;
    virtual BYTE GetMediaDescriptor(int drive, BYTE* media) = 0;
    virtual BYTE GetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) = 0;
    virtual UINT GetDriveType(int drive) = 0;
    // The volume label through an extended control block (the drive taken from it).
    virtual BYTE FcbDelete(int drive, BYTE* extendedFcb) = 0;
    virtual BYTE FcbRename(int drive, BYTE* extendedFcb) = 0;
};

// The kind behind a drive (0 = A): a mapped image drive's own, else the host kind (which also
// answers for drives not mapped).
DriveKind& KindOfDrive(int drive);

// One block from a file of one kind to a file of another, through `buffer`, by the services'
// own reads and writes: the same contract as DosCopyBlock.
int16_t CopyBlockThroughBuffer(WORD source, WORD target, void* buffer, WORD bufferSize,
                               DWORD* read, DWORD* written);

} // namespace dos
