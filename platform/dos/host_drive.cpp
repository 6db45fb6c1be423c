// The host kind's methods: each hands its request to the host body of its service. Those find
// the drive again from the path themselves, as they always have.
#include "dos/host_drive.h"

namespace dos {

// Passes calls made through the DriveKind interface on to the free Host functions and returns
// their results unchanged. Where a call carries a path, the drive number is dropped and the path
// alone says which drive is meant. Calls on an open file carry only its handle. The methods keep
// no state here, so one function-local static, built at the first HostKind call, serves them all;
// its address also identifies the kind, as OnDriveWithoutHostPaths compares against it.
HostDrive& HostKind() {
    static HostDrive kind;
    return kind;
}

int16_t HostDrive::GetCurrentDirectory(int drive, char* buffer) {
    return HostGetCurrentDirectory(drive, buffer);
}

// The unnamed drive argument has no effect: called with drive 2 and "D:\WORK", the body sees only
// "D:\WORK". A caller must therefore choose the kind from the same path it passes.
int16_t HostDrive::ChangeDirectory(int, const char* path) {
    return HostChangeDirectory(path);
}

int16_t HostDrive::MakeDirectory(int, const char* path) {
    return HostMakeDirectory(path);
}

int16_t HostDrive::MakeCopyDirectory(int, const char* path, const char* source) {
    return HostMakeCopyDirectory(path, source);
}

int16_t HostDrive::RemoveDirectory(int, const char* path) {
    return HostRemoveDirectory(path);
}

int16_t HostDrive::RememberDirectory(int drive, DosSavedDirectory* saved) {
    return HostRememberDirectory(drive, saved);
}

// Only the saved record goes on, so it has to be one that RememberDirectory filled.
int16_t HostDrive::ReturnToDirectory(int, const DosSavedDirectory* saved) {
    return HostReturnToDirectory(saved);
}

int16_t HostDrive::FindFirst(int, const char* pattern, WORD attributes, bool directoriesOnly,
                             DosFindRecord* record) {
    return HostFindFirst(pattern, attributes, directoriesOnly, record);
}

// Unlike FindFirst there is no pattern to name the drive, so the number goes on beside the record
// that carries the search forward.
int16_t HostDrive::FindNext(int drive, DosFindRecord* record) {
    return HostFindNext(drive, record);
}

uint64_t HostDrive::FoundSize(int, const DosFindRecord* record) {
    return HostFoundSize(record);
}

int16_t HostDrive::GetAttributes(int, const char* path, WORD* attributes) {
    return HostGetAttributes(path, attributes);
}

int16_t HostDrive::SetAttributes(int, const char* path, WORD attributes) {
    return HostSetAttributes(path, attributes);
}

int16_t HostDrive::DeleteFile(int, const char* path) {
    return HostDeleteFile(path);
}

// Both paths go on as given; nothing here checks that they lie on the same drive.
int16_t HostDrive::RenameFile(int, const char* oldPath, const char* newPath) {
    return HostRenameFile(oldPath, newPath);
}

int16_t HostDrive::GetFileIdentity(int, const char* path, DosFileIdentity* identity) {
    return HostGetFileIdentity(path, identity);
}

int16_t HostDrive::CopyLink(int, const char* source, const char* destination) {
    return HostCopyLink(source, destination);
}

int16_t HostDrive::OpenFile(int, const char* path, BYTE mode, WORD* handle) {
    return HostOpenFile(path, mode, handle);
}

int16_t HostDrive::CreateFile(int, const char* path, WORD attributes, bool mustBeNew,
                              WORD* handle) {
    return HostCreateFile(path, attributes, mustBeNew, handle);
}

// The source is an open handle, not a path; only the destination is looked up by name.
int16_t HostDrive::CreateCopyFile(int, const char* destination, WORD source, WORD* handle) {
    return HostCreateCopyFile(destination, source, handle);
}

int16_t HostDrive::ReadFile(WORD handle, void* buffer, WORD count, WORD* done) {
    return HostReadFile(handle, buffer, count, done);
}

int16_t HostDrive::WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) {
    return HostWriteFile(handle, buffer, count, done);
}

int16_t HostDrive::CloseFile(WORD handle) {
    return HostCloseFile(handle);
}

// The keep flag decides whether a copy that no name points at yet outlives its handle, so it must
// reach the body unchanged.
int16_t HostDrive::CloseCopyFile(WORD handle, BOOL keep) {
    return HostCloseCopyFile(handle, keep);
}

int16_t HostDrive::GetFileDateTime(WORD handle, WORD* time, WORD* date) {
    return HostGetFileDateTime(handle, time, date);
}

int16_t HostDrive::SetFileDateTime(WORD handle, WORD time, WORD date) {
    return HostSetFileDateTime(handle, time, date);
}

int16_t HostDrive::SeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) {
    return HostSeekFile(handle, offset, origin, position);
}

// The buffer size is a WORD, at most 65535, but the two counts are DWORDs and must not be narrowed
// on the way.
int16_t HostDrive::CopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                             DWORD* written) {
    return HostCopyBlock(source, target, buffer, bufferSize, read, written);
}

WORD HostDrive::GetDiskFree(int drive, DosDiskFree* info) {
    return HostGetDiskFree(drive, info);
}

BYTE HostDrive::GetMediaDescriptor(int drive, BYTE* media) {
    return HostGetMediaDescriptor(drive, media);
}

BYTE HostDrive::GetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) {
    return HostGetDriveParameterBlock(drive, block);
}

UINT HostDrive::GetDriveType(int drive) {
    return HostGetDriveType(drive);
}

// The drive is dropped here too, which leaves the extended FCB as the body's only input.
BYTE HostDrive::FcbDelete(int, BYTE* extendedFcb) {
    return HostFcbDelete(extendedFcb);
}

BYTE HostDrive::FcbRename(int, BYTE* extendedFcb) {
    return HostFcbRename(extendedFcb);
}

} // namespace dos
