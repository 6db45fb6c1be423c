// Hooks for tests: start the platform afresh, inject disk faults, bound the low-memory pool, set
// the system's facts and count live procedure instances. The program never calls these.
#pragma once

#include "wintypes.h"

// Forget all platform state (drives, current directories, searches, open files, windows, the
// queue, brushes, the memory pool). The next call of any service sets the platform up again from
// QUORVEL_HOME and the host working directory at that moment.
void PlatformReset();

// Each layer's own part of PlatformReset.
void DosResetState();
void KernelResetState();
void UserResetState();
void GdiResetState();

// The next `count` operations of a kind fail with `error`. A write fault with error 0 writes
// nothing and reports success with a short count, as a full disk does. An Unnamed fault makes
// the next copies act as on a filesystem that has no unnamed files (O_TMPFILE): they are
// written under hidden work names instead (the error is not used).
enum class DosFault { Open, Read, Write, Create, Close, Unnamed };
void DosInjectFault(DosFault operation, int count, int16_t error);
void DosClearFaults();

// A drive's size and free space in bytes, reported by the disk services (free space, drive
// parameters) in place of the host filesystem's until the next PlatformReset.
void DosSetDriveSpace(char letter, uint64_t totalBytes, uint64_t freeBytes);

// The low-memory pool that GlobalDosAlloc serves (default 640 KiB).
void KernelSetDosPoolSize(DWORD bytes);
// A fact of the running system as a test sets it, reported in place of the host's until the next
// PlatformReset: the windowing system's version word of GetVersion (major version in the low
// byte), the flags of GetWinFlags, the free bytes of GetFreeSpace, and the local heaps of USER
// and GDI as GetHeapSpaces gives them (free bytes in the low word, size in the high word).
enum class SystemFact { WindowsVersion, WinFlags, FreeSpace, UserHeap, GdiHeap };
void KernelSetSystemFact(SystemFact fact, uint64_t value);

// Procedure instances made by MakeProcInstance and not yet freed.
int KernelLiveProcInstances();
