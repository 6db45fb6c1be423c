// The host kind: drives that are host directories. Its services are the host bodies below, each
// kept in the file of its area; they take the same arguments as the services of msdos.h, the
// drive given as 0 = A where they need one.
#pragma once

#include "dos/drive_kind.h"

namespace dos {

// Implements the DriveKind interface for drives kept in host directories, with one override for
// each service and a free Host function behind each override. A call reaches an override through a
// DriveKind reference, and the override passes its arguments to the function declared below.
// Services on paths and drives take a drive number; those on open files take just the handle,
// whose table entry records the kind that serves it. The class adds no fields, so whatever must
// last between calls travels in the caller's records or lives behind the handle. A new service
// needs its override, its Host function and the forwarding body.
class HostDrive final : public DriveKind {
  public:
    int16_t GetCurrentDirectory(int drive, char* buffer) override;
    int16_t ChangeDirectory(int drive, const char* path) override;
    int16_t MakeDirectory(int drive, const char* path) override;
    int16_t MakeCopyDirectory(int drive, const char* path, const char* source) override;
    int16_t RemoveDirectory(int drive, const char* path) override;
    // Pairs with ReturnToDirectory: the caller owns the record and must keep it unchanged between
    // the two calls, which is why the second takes it as const.
    int16_t RememberDirectory(int drive, DosSavedDirectory* saved) override;
    int16_t ReturnToDirectory(int drive, const DosSavedDirectory* saved) override;

    int16_t FindFirst(int drive, const char* pattern, WORD attributes, bool directoriesOnly,
                      DosFindRecord* record) override;
    // Continues from the record that FindFirst filled and updates it in place, so each search
    // under way needs a record of its own.
    int16_t FindNext(int drive, DosFindRecord* record) override;
    // Gives 64 bits, so a size beyond the 4294967295 that a DWORD holds still fits.
    uint64_t FoundSize(int drive, const DosFindRecord* record) override;

    int16_t GetAttributes(int drive, const char* path, WORD* attributes) override;
    int16_t SetAttributes(int drive, const char* path, WORD attributes) override;
    int16_t DeleteFile(int drive, const char* path) override;
    int16_t RenameFile(int drive, const char* oldPath, const char* newPath) override;
    int16_t GetFileIdentity(int drive, const char* path, DosFileIdentity* identity) override;
    int16_t CopyLink(int drive, const char* source, const char* destination) override;

    // Inside this class the name hides the struct OpenFile of file_handles.h; a body that needs
    // the struct must write dos::OpenFile.
    int16_t OpenFile(int drive, const char* path, BYTE mode, WORD* handle) override;
    int16_t CreateFile(int drive, const char* path, WORD attributes, bool mustBeNew,
                       WORD* handle) override;
    // The new file's handle comes back through the last argument, while source is a handle that is
    // already open; swapping the two WORDs would still compile if the pointer were dereferenced.
    int16_t CreateCopyFile(int drive, const char* destination, WORD source, WORD* handle) override;

    // No drive is given from here to CopyBlock, because a handle already belongs to one kind. The
    // count is a WORD, so a single call asks for 65535 bytes at most.
    int16_t ReadFile(WORD handle, void* buffer, WORD count, WORD* done) override;
    int16_t WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) override;
    int16_t CloseFile(WORD handle) override;
    int16_t CloseCopyFile(WORD handle, BOOL keep) override;
    int16_t GetFileDateTime(WORD handle, WORD* time, WORD* date) override;
    int16_t SetFileDateTime(WORD handle, WORD time, WORD date) override;
    // The offset is signed, so that a seek can go backwards from the current position or the end,
    // while the resulting position is unsigned.
    int16_t SeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) override;
    int16_t CopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                      DWORD* written) override;

    WORD GetDiskFree(int drive, DosDiskFree* info) override;
    BYTE GetMediaDescriptor(int drive, BYTE* media) override;
    // The array bound in the parameter is only a note to the reader: C++ passes a pointer, so the
    // caller must supply DOS_DPB_SIZE bytes itself.
    BYTE GetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) override;
    UINT GetDriveType(int drive) override;
    BYTE FcbDelete(int drive, BYTE* extendedFcb) override;
    BYTE FcbRename(int drive, BYTE* extendedFcb) override;
};

// The one host kind, which serves every host drive and answers for drives not mapped.
HostDrive& HostKind();

// dos_directories.cpp
int16_t HostGetCurrentDirectory(int drive, char* buffer);
int16_t HostChangeDirectory(const char* path);
int16_t HostMakeDirectory(const char* path);
// Takes both paths without a drive, new directory first and source second, the reverse of
// HostCopyLink's order.
int16_t HostMakeCopyDirectory(const char* path, const char* source);
int16_t HostRemoveDirectory(const char* path);
int16_t HostRememberDirectory(int drive, DosSavedDirectory* saved);
int16_t HostReturnToDirectory(const DosSavedDirectory* saved);

// dos_search.cpp
int16_t HostFindFirst(const char* pattern, WORD attributes, bool directoriesOnly,
                      DosFindRecord* record);
int16_t HostFindNext(int drive, DosFindRecord* record);
uint64_t HostFoundSize(const DosFindRecord* record);

// dos_files.cpp
int16_t HostGetAttributes(const char* path, WORD* attributes);
int16_t HostSetAttributes(const char* path, WORD attributes);
int16_t HostDeleteFile(const char* path);
int16_t HostRenameFile(const char* oldPath, const char* newPath);
int16_t HostGetFileIdentity(const char* path, DosFileIdentity* identity);
// Source first, then destination; both are plain strings, so the compiler won't catch a swap.
int16_t HostCopyLink(const char* source, const char* destination);

// file_handles.cpp
int16_t HostOpenFile(const char* path, BYTE mode, WORD* handle);
int16_t HostCreateFile(const char* path, WORD attributes, bool mustBeNew, WORD* handle);
int16_t HostReadFile(WORD handle, void* buffer, WORD count, WORD* done);
int16_t HostWriteFile(WORD handle, const void* buffer, WORD count, WORD* done);
int16_t HostCloseFile(WORD handle);
int16_t HostGetFileDateTime(WORD handle, WORD* time, WORD* date);
int16_t HostSetFileDateTime(WORD handle, WORD time, WORD date);
int16_t HostSeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position);

// copy_targets.cpp
int16_t HostCreateCopyFile(const char* destination, WORD source, WORD* handle);
// Ends a handle made by HostCreateCopyFile, where HostCloseFile has no way to say whether the copy
// is kept.
int16_t HostCloseCopyFile(WORD handle, BOOL keep);

// block_copy.cpp
int16_t HostCopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                      DWORD* written);

// drive_facts.cpp
WORD HostGetDiskFree(int drive, DosDiskFree* info);
BYTE HostGetMediaDescriptor(int drive, BYTE* media);
BYTE HostGetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]);
UINT HostGetDriveType(int drive);

// fcb_labels.cpp
BYTE HostFcbDelete(BYTE* extendedFcb);
BYTE HostFcbRename(BYTE* extendedFcb);

} // namespace dos
