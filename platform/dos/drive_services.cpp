// The disk services of msdos.h: each finds the drive its request is for and hands the request
// to that drive's kind. A path's drive is its letter's, else the default drive; a handle's is
// its file's kind; a search's is the drive byte of its record. A drive letter that names no drive
// goes to the host kind, which answers it as it always has.
#include "dos/dos_paths.h"
#include "dos/dos_search.h"
#include "dos/dos_state.h"
#include "dos/drive_kind.h"
#include "dos/file_handles.h"
#include "dos/host_drive.h"
#include "dos/image_drive.h"
#include "msdos.h"

#include <sys/stat.h>

using namespace dos;

namespace {

// The drive (0 = A) of a "1 = A, 0 = default" number; out of range for none.
int DriveOfNumber(BYTE number) {
    return number == 0 ? Dos().defaultDrive : number - 1;
}

DriveKind& KindOfPath(const char* path) {
    return KindOfDrive(DriveOfDosPath(path));
}

// The kind serving an open handle; null for a handle that is none.
DriveKind* KindOfHandle(WORD handle) {
    OpenFile* file = FileOf(handle);
    return file ? file->kind : nullptr;
}

// The drive of the search held in a record (0 = A): its reserved byte 0 counts from 1 = A.
int DriveOfRecord(const DosFindRecord* record) {
    return record->reserved[0] - 1;
}

// The drive an extended control block names at its byte 7.
int DriveOfFcb(const BYTE* extendedFcb) {
    return DriveOfNumber(extendedFcb[7]);
}

void MountImage(int drive, Drive* d) {
    struct stat st;
    if (stat(d->link.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    int16_t error = 0;
    d->image = OpenImageDrive(drive, d->link, &error);
}

} // namespace

namespace dos {

DriveKind& KindOfDrive(int drive) {
    if (drive < 0 || drive >= DriveCount)
        return HostKind();
    Drive& d = Dos().drives[size_t(drive)];
    // A link that leads to no directory may lead to a disk image: it is mounted at its first
    // use, and again after it was locked by another program or not yet there.
    if (!d.image && d.mapped && d.root.empty())
        MountImage(drive, &d);
    if (d.image)
        return *d.image;
    return HostKind();
}

int16_t FindFirstDirectory(const char* pattern, WORD attributes) {
    int drive = DriveOfDosPath(pattern);
    return KindOfDrive(drive).FindFirst(drive, pattern, attributes | DOS_ATTR_DIRECTORY, true,
                                        Dos().transferArea);
}

} // namespace dos

int16_t DosGetCurrentDirectory(BYTE number, char* buffer) {
    int drive = DriveOfNumber(number);
    return KindOfDrive(drive).GetCurrentDirectory(drive, buffer);
}

int16_t DosChangeDirectory(const char* path) {
    return KindOfPath(path).ChangeDirectory(DriveOfDosPath(path), path);
}

int16_t DosMakeDirectory(const char* path) {
    return KindOfPath(path).MakeDirectory(DriveOfDosPath(path), path);
}

int16_t DosMakeCopyDirectory(const char* path, const char* source) {
    return KindOfPath(path).MakeCopyDirectory(DriveOfDosPath(path), path, source);
}

int16_t DosRemoveDirectory(const char* path) {
    return KindOfPath(path).RemoveDirectory(DriveOfDosPath(path), path);
}

int16_t DosRememberDirectory(BYTE number, DosSavedDirectory* saved) {
    int drive = DriveOfNumber(number);
    return KindOfDrive(drive).RememberDirectory(drive, saved);
}

int16_t DosReturnToDirectory(const DosSavedDirectory* saved) {
    return KindOfPath(saved->path).ReturnToDirectory(DriveOfDosPath(saved->path), saved);
}

// 4Eh: the first entry matching a pattern. 3 for a missing directory, 18 when nothing matches.
int16_t DosFindFirst(const char* pattern, WORD attributes) {
    int drive = DriveOfDosPath(pattern);
    return KindOfDrive(drive).FindFirst(drive, pattern, attributes, false, Dos().transferArea);
}

// 4Fh: the next entry of the search in the transfer area.
int16_t DosFindNext() {
    DosFindRecord* record = Dos().transferArea;
    int drive = DriveOfRecord(record);
    return KindOfDrive(drive).FindNext(drive, record);
}

uint64_t DosFoundSize(const DosFindRecord* record) {
    int drive = DriveOfRecord(record);
    return KindOfDrive(drive).FoundSize(drive, record);
}

int16_t DosGetAttributes(const char* path, WORD* attributes) {
    return KindOfPath(path).GetAttributes(DriveOfDosPath(path), path, attributes);
}

int16_t DosSetAttributes(const char* path, WORD attributes) {
    return KindOfPath(path).SetAttributes(DriveOfDosPath(path), path, attributes);
}

int16_t DosDeleteFile(const char* path) {
    return KindOfPath(path).DeleteFile(DriveOfDosPath(path), path);
}

// Two drives of two kinds are two devices (17). The host kind, which serves many drives, tells
// two of its own apart itself, after the checks it has always made first.
int16_t DosRenameFile(const char* oldPath, const char* newPath) {
    DriveKind& kind = KindOfPath(oldPath);
    if (&kind != &KindOfPath(newPath))
        return DOSERR_NOT_SAME_DEVICE;
    return kind.RenameFile(DriveOfDosPath(oldPath), oldPath, newPath);
}

int16_t DosGetFileIdentity(const char* path, DosFileIdentity* identity) {
    return KindOfPath(path).GetFileIdentity(DriveOfDosPath(path), path, identity);
}

int16_t DosCopyLink(const char* source, const char* destination) {
    return KindOfPath(destination).CopyLink(DriveOfDosPath(destination), source, destination);
}

// 3Dh: opens an existing file; mode 0 read, 1 write, 2 read/write (sharing bits ignored).
int16_t DosOpenFile(const char* path, BYTE mode, WORD* handle) {
    return KindOfPath(path).OpenFile(DriveOfDosPath(path), path, mode, handle);
}

// 3Ch: creates a file, or truncates an existing one that is not read-only. The attribute 0x08
// in a root makes the volume label instead.
int16_t DosCreateFile(const char* path, WORD attributes, WORD* handle) {
    return KindOfPath(path).CreateFile(DriveOfDosPath(path), path, attributes, false, handle);
}

// 5Bh: creates a file that must not exist yet (80 when it does).
int16_t DosCreateNewFile(const char* path, WORD attributes, WORD* handle) {
    return KindOfPath(path).CreateFile(DriveOfDosPath(path), path, attributes, true, handle);
}

int16_t DosCreateCopyFile(const char* destination, WORD source, WORD* handle) {
    return KindOfPath(destination)
        .CreateCopyFile(DriveOfDosPath(destination), destination, source, handle);
}

int16_t DosReadFile(WORD handle, void* buffer, WORD count, WORD* done) {
    *done = 0;
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->ReadFile(handle, buffer, count, done) : DOSERR_INVALID_HANDLE;
}

int16_t DosWriteFile(WORD handle, const void* buffer, WORD count, WORD* done) {
    *done = 0;
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->WriteFile(handle, buffer, count, done) : DOSERR_INVALID_HANDLE;
}

int16_t DosCloseFile(WORD handle) {
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->CloseFile(handle) : DOSERR_INVALID_HANDLE;
}

int16_t DosCloseCopyFile(WORD handle, BOOL keep) {
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->CloseCopyFile(handle, keep) : DOSERR_INVALID_HANDLE;
}

int16_t DosGetFileDateTime(WORD handle, WORD* time, WORD* date) {
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->GetFileDateTime(handle, time, date) : DOSERR_INVALID_HANDLE;
}

int16_t DosSetFileDateTime(WORD handle, WORD time, WORD date) {
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->SetFileDateTime(handle, time, date) : DOSERR_INVALID_HANDLE;
}

int16_t DosSeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) {
    *position = 0;
    DriveKind* kind = KindOfHandle(handle);
    return kind ? kind->SeekFile(handle, offset, origin, position) : DOSERR_INVALID_HANDLE;
}

// Files of one kind move their blocks their own way; two kinds meet in the buffer.
int16_t DosCopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                     DWORD* written) {
    *read = 0;
    *written = 0;
    DriveKind* from = KindOfHandle(source);
    DriveKind* to = KindOfHandle(target);
    if (!from || !to)
        return DOSERR_INVALID_HANDLE;
    if (from == to)
        return from->CopyBlock(source, target, buffer, bufferSize, read, written);
    return CopyBlockThroughBuffer(source, target, buffer, bufferSize, read, written);
}

WORD DosGetDiskFree(BYTE number, DosDiskFree* info) {
    int drive = DriveOfNumber(number);
    return KindOfDrive(drive).GetDiskFree(drive, info);
}

BYTE DosGetMediaDescriptor(BYTE number, BYTE* media) {
    int drive = DriveOfNumber(number);
    return KindOfDrive(drive).GetMediaDescriptor(drive, media);
}

BYTE DosGetDriveParameterBlock(BYTE number, BYTE block[DOS_DPB_SIZE]) {
    int drive = DriveOfNumber(number);
    return KindOfDrive(drive).GetDriveParameterBlock(drive, block);
}

UINT DosGetDriveType(int drive) {
    return KindOfDrive(drive).GetDriveType(drive);
}

BYTE DosFcbDelete(BYTE* extendedFcb) {
    int drive = DriveOfFcb(extendedFcb);
    return KindOfDrive(drive).FcbDelete(drive, extendedFcb);
}

BYTE DosFcbRename(BYTE* extendedFcb) {
    int drive = DriveOfFcb(extendedFcb);
    return KindOfDrive(drive).FcbRename(drive, extendedFcb);
}
