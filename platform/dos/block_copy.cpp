// Our own service for copies: the next block of one open file moved to another. The host moves
// the bytes by itself where both files allow it, so that a large copy costs what the host's own
// copy costs; elsewhere, and whenever a test has a read or write fault waiting, the block goes
// through the caller's buffer by the read and write services, with all that they check.
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/host_drive.h"
#include "msdos.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace dos;

namespace {

// Bytes moved by the host from `in` to `out` at their positions, up to `count`; 0 at the end of
// `in`, -1 when the host cannot (or will not) move them itself, or failed before moving any:
// the buffer then gives the step its outcome. A short move ends the step: it is most often the
// end of `in`, which the next step finds with its own call, so asking again here would only
// repeat that call.
ssize_t MoveInHost(int in, int out, size_t count) {
    ssize_t n;
    do
        n = copy_file_range(in, nullptr, out, nullptr, count, 0);
    while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

int16_t dos::HostCopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize, DWORD* read,
                           DWORD* written) {
    *read = 0;
    *written = 0;
    OpenFile* from = FileOf(source);
    OpenFile* to = FileOf(target);
    if (!from || !to)
        return DOSERR_INVALID_HANDLE;
    const bool hostMayMove = !FileTransfersStopped() && !FaultPending(DosFault::Read) &&
                             !FaultPending(DosFault::Write) && from->canRead && from->fd >= 0 &&
                             to->canWrite && to->fd >= 0;
    if (hostMayMove) {
        ssize_t moved = MoveInHost(from->fd, to->fd, DOS_COPY_BLOCK_MAX);
        if (moved > 0)
            NoteFileWritten(to);
        if (moved >= 0) {
            *read = DWORD(moved);
            *written = DWORD(moved);
            return 0;
        }
    }
    return CopyBlockThroughBuffer(source, target, buffer, bufferSize, read, written);
}

int16_t dos::CopyBlockThroughBuffer(WORD source, WORD target, void* buffer, WORD bufferSize,
                                    DWORD* read, DWORD* written) {
    *read = 0;
    *written = 0;
    WORD got = 0;
    if (int16_t error = DosReadFile(source, buffer, bufferSize, &got))
        return error;
    *read = got;
    if (got == 0)
        return 0;
    WORD put = 0;
    int16_t error = DosWriteFile(target, buffer, got, &put);
    *written = put;
    return error;
}
