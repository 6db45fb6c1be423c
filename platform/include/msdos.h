// The disk operating system's services (interrupt 21h) as this platform offers them over host
// directories. Each function stands for one service; the comment gives its function number.
//
// Names cross this interface in the OEM character set (code page 437). Errors are DOS error
// numbers (0 for success). Drive numbers are "1 = A, 0 = the default drive" unless a function
// says "0 = A".
#pragma once

#include "wintypes.h"

// Attribute bits of a directory entry.
constexpr BYTE DOS_ATTR_READONLY = 0x01;
constexpr BYTE DOS_ATTR_HIDDEN = 0x02;
constexpr BYTE DOS_ATTR_SYSTEM = 0x04;
constexpr BYTE DOS_ATTR_VOLUME = 0x08;
constexpr BYTE DOS_ATTR_DIRECTORY = 0x10;
constexpr BYTE DOS_ATTR_ARCHIVE = 0x20;

// The error numbers this layer gives.
constexpr int16_t DOSERR_INVALID_FUNCTION = 1;
constexpr int16_t DOSERR_FILE_NOT_FOUND = 2;
constexpr int16_t DOSERR_PATH_NOT_FOUND = 3;
constexpr int16_t DOSERR_TOO_MANY_OPEN_FILES = 4;
constexpr int16_t DOSERR_ACCESS_DENIED = 5;
constexpr int16_t DOSERR_INVALID_HANDLE = 6;
constexpr int16_t DOSERR_NOT_ENOUGH_MEMORY = 8;
constexpr int16_t DOSERR_INVALID_ACCESS = 12;
constexpr int16_t DOSERR_INVALID_DRIVE = 15;
constexpr int16_t DOSERR_CURRENT_DIRECTORY = 16;
constexpr int16_t DOSERR_NOT_SAME_DEVICE = 17;
constexpr int16_t DOSERR_NO_MORE_FILES = 18;
constexpr int16_t DOSERR_WRITE_PROTECTED = 19;
constexpr int16_t DOSERR_NOT_READY = 21;
constexpr int16_t DOSERR_READ_FAULT = 29;
constexpr int16_t DOSERR_WRITE_FAULT = 30;
constexpr int16_t DOSERR_SHARING_VIOLATION = 32;
constexpr int16_t DOSERR_DISK_FULL = 39;  // reported by writes as a short count, as DOS does
constexpr int16_t DOSERR_FILE_EXISTS = 80;

// The find record: the transfer area that find first/next fill. 43 bytes, packed. The reserved
// bytes belong to the find service.
#pragma pack(push, 1)
struct DosFindRecord {
    BYTE reserved[21];
    BYTE attr;
    DWORD time;  // packed time in the low word, packed date in the high word
    DWORD size;  // low 32 bits of the size; DosFoundSize gives all of it
    char name[13];
};
#pragma pack(pop)
static_assert(sizeof(DosFindRecord) == 43, "the find record is 43 bytes");

// 19h: the default drive, 0 = A.
BYTE DosGetDefaultDrive();
// 0Eh: make a drive (0 = A) the default; returns the number of drive letters (26).
BYTE DosSetDefaultDrive(BYTE drive);
// 47h: the current directory of a drive (1 = A, 0 = default) without drive letter and without
// its leading backslash, into a 64-byte buffer. 15 for an invalid drive; 3 when the directory
// has gone since it was made current (removed, renamed, or replaced by another directory of its
// name), with the nearest directory on its way that is still there in the buffer. While it is
// gone every service given a relative name on that drive fails with 3.
int16_t DosGetCurrentDirectory(BYTE drive, char* buffer);
// 3Bh, 39h, 3Ah. A directory made current is that very directory until another is made current.
int16_t DosChangeDirectory(const char* path);
int16_t DosMakeDirectory(const char* path);
int16_t DosRemoveDirectory(const char* path);
// Our own 39h for a copy of the directory `source`: the new directory takes its permission
// bits less the umask, with the owner's read, write and search bits, from the moment it is made.
// Made under the DOS name the source shows under, it takes the source's host name (long, in its
// case, with its leading dot) wherever that shows under the same DOS name beside its new
// neighbours and the filesystem takes it; else the name as given. A source on a drive of another
// kind (a disk image) has neither bits nor host name to give: the copy takes 0777 less the
// umask, with the owner's read, write and search bits.
int16_t DosMakeCopyDirectory(const char* path, const char* source);

// 1Ah and 2Fh: the transfer area that find first/next write into.
void DosSetTransferArea(DosFindRecord* record);
DosFindRecord* DosGetTransferArea();
// 4Eh: first entry matching a pattern (wildcards in the last component only) with the given
// attribute mask; normal files always qualify, hidden/system/directory entries only when their
// bit is in the mask; 0x08 alone finds the volume label. 18 when nothing matches in an existing
// directory, 3 when the directory does not exist, 5 (or another error) for an entry or directory
// that cannot be read, which ends the search.
int16_t DosFindFirst(const char* pattern, WORD attributes);
// 4Fh: the next entry of the search held in the transfer area; 18 at the end, or the error of an
// entry that cannot be read.
int16_t DosFindNext();
// The whole size of the entry last found into this record (find records hold 32 bits of it).
uint64_t DosFoundSize(const DosFindRecord* record);

// 4300h, 4301h.
int16_t DosGetAttributes(const char* path, WORD* attributes);
int16_t DosSetAttributes(const char* path, WORD attributes);
// 41h, 56h. A file renamed into another directory under the DOS name it shows under keeps its
// host name there as a copy would (DosMakeCopyDirectory); a new name is made as given.
int16_t DosDeleteFile(const char* path);
int16_t DosRenameFile(const char* oldPath, const char* newPath);

// File handles. 3Dh open (mode: 0 read, 1 write, 2 read/write), 3Ch create or truncate,
// 3Fh read, 40h write, 3Eh close, 5700h/5701h date and time by handle.
int16_t DosOpenFile(const char* path, BYTE mode, WORD* handle);
int16_t DosCreateFile(const char* path, WORD attributes, WORD* handle);
// 5Bh: create a file that must not exist yet (80 when it does).
int16_t DosCreateNewFile(const char* path, WORD attributes, WORD* handle);
int16_t DosReadFile(WORD handle, void* buffer, WORD count, WORD* done);
int16_t DosWriteFile(WORD handle, const void* buffer, WORD count, WORD* done);
int16_t DosCloseFile(WORD handle);
int16_t DosGetFileDateTime(WORD handle, WORD* time, WORD* date);
int16_t DosSetFileDateTime(WORD handle, WORD time, WORD date);
// 42h: moves a handle's position by `offset` from the start (origin 0), the current position (1)
// or the end (2), and gives the new position; from the end by 0 it is the file's size.
int16_t DosSeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position);

// Our own services for copies, beside those of DOS: a copy is written where no name points at
// it and given its name only when it is whole, so that a failed or killed copy never leaves a
// partial file under a real name, and a replaced file is replaced in one step.
//
// Creates the file that receives a copy of the open file `source` for the file `destination`,
// open for reading and writing, unnamed. A new copy takes the source's permission bits less the
// umask, with the owner's write bit; one that will replace a file takes that file's owner, group
// (where this process may give them) and bits; a destination that is a link to a file stands for
// the file it leads to. 5 when the destination cannot be a file or is read-only; otherwise the
// host's reason the file could not be made beside it (a full disk 39, a directory that may not
// be written 5, ...). A new copy under the DOS name its source was opened by takes the source's
// host name when it is named, as DosMakeCopyDirectory does; a replace keeps the old file's name.
// Given the source's date and time (5701h), the copy takes the source's exact time. A source of
// another kind (a file on a disk image) has no host bits or exact time: a new copy takes 0666
// less the umask with the owner's write bit, and the time 5701h gives it; the long name such a
// file carries stands for the source's host name.
int16_t DosCreateCopyFile(const char* destination, WORD source, WORD* handle);
// Closes the handle of a copy. With `keep`, the copy first takes the destination's name: without
// replacing anything for a new file, in one rename over an old one; an old file with other
// names gets the copy's contents in its own place, so that every name shows them. Without
// `keep`, or when naming fails, the copy goes and an old destination stays as it was.
int16_t DosCloseCopyFile(WORD handle, BOOL keep);
// Moves the next block of the open file `source`, at most DOS_COPY_BLOCK_MAX bytes, to the open
// file `target`, each from its own position, which moves on by the block. Where the host can, it
// moves the bytes itself; otherwise the block goes through `buffer` and is at most `bufferSize`
// bytes. `*read` is the block's size taken from the source (0 at its end), `*written` what of it
// reached the target: fewer than read is a full disk, as with 40h. An error is that of the read
// (3Fh) or the write (40h) that failed, so the end of the session stops a copy here too.
constexpr DWORD DOS_COPY_BLOCK_MAX = 1 << 20;
int16_t DosCopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                     DWORD* written);
// Makes at `destination` a symbolic link with the same target text as the link `source`, which
// leads to no regular file (a directory, nothing, itself), replacing a file of that name in one
// step; the link carries the source link's time. 5 when `source` is no such link or the
// destination is a directory or read-only. A new link takes its host name as a copied file does.
int16_t DosCopyLink(const char* source, const char* destination);

// 36h: free space of a drive (1 = A, 0 = default). Returns the sectors per cluster, or 0xFFFF
// for a drive that does not exist or cannot be read. Cluster counts are 64-bit: the host's disks
// do not fit the 16-bit registers.
struct DosDiskFree {
    WORD sectorsPerCluster = 0;
    uint64_t availableClusters = 0;
    WORD bytesPerSector = 0;
    uint64_t totalClusters = 0;
};
WORD DosGetDiskFree(BYTE drive, DosDiskFree* info);

// 30h: the DOS version, major in the low byte and minor in the high byte.
WORD DosGetVersion();
// 1Ch: the media descriptor byte of a drive (1 = A, 0 = default). Returns 0xFF for an invalid
// drive, else the sectors per cluster.
BYTE DosGetMediaDescriptor(BYTE drive, BYTE* media);
// 32h: the drive parameter block of a drive (1 = A, 0 = default), in the DOS layout: byte 0 the
// drive it describes (0 = A), byte 8 the number of allocation tables, the word at 13 the highest
// cluster number (held at 0xFFFF when the real count is larger). Returns 0 or 0xFF.
constexpr int DOS_DPB_SIZE = 33;
BYTE DosGetDriveParameterBlock(BYTE drive, BYTE block[DOS_DPB_SIZE]);

// 13h and 17h: delete and rename through an extended file control block (44 bytes). The label
// services are what this platform supports through it. Return 0 on success, 0xFF on failure.
BYTE DosFcbDelete(BYTE* extendedFcb);
BYTE DosFcbRename(BYTE* extendedFcb);

// Two paths name one file when they reach the same device and inode.
struct DosFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
};
int16_t DosGetFileIdentity(const char* path, DosFileIdentity* identity);

// A drive's current directory (1 = A, 0 = default) remembered as that very directory, and made
// current again only as it, its drive becoming the default one: for leaving the current drive
// and directory as they were found. Returning to one whose name now leads to another directory,
// or nowhere, leaves the drive's current directory gone (3), never that other directory.
// Remembering gives 3 for one that has gone already, and returning to that leaves it gone.
struct DosSavedDirectory {
    char path[80] = "";         // "C:\DOS\BIN" (OEM); empty: nothing to return to
    DosFileIdentity identity{}; // zero for one that had gone
};
int16_t DosRememberDirectory(BYTE drive, DosSavedDirectory* saved);
int16_t DosReturnToDirectory(const DosSavedDirectory* saved);

// The critical-error mode: 1 lets requests that meet a hardware error fail at once.
UINT DosSetErrorMode(UINT mode);
UINT DosGetErrorMode();

// The type of a drive as the windowing system reports it (0 = A): 0 none, 2 removable, 3 fixed,
// 4 remote.
UINT DosGetDriveType(int drive);
