// Open files on an image. A file's entry is brought up to date when it is closed, as DOS does:
// until then new data lies in clusters that the table on the disk may not even show as taken,
// so a writer killed meanwhile leaves the file as it was. A copy is written into clusters no
// entry points at and given its entry only when it is kept.
#include "dos/image_drive.h"

#include "dos/fat_file.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/image_file.h"

#include <algorithm>
#include <vector>

namespace dos {

namespace {

// Works on open files through a handle: Own turns it into the ImageFile that holds the chain, size
// and position, and ReadFile, WriteFile and SeekFile work on that state and on volume_. OpenFile,
// CreateFile and CreateCopyFile end in Register, which puts the ImageFile in the shared table of
// open files. CloseFile leads to Commit for a file and to Discard for a copy, while CloseCopyFile
// can lead to KeepCopy. Where an entry changes its clusters, the order is table first, entry
// second, old clusters freed last, so an interrupted change does not leave an entry pointing at
// freed clusters.
constexpr BYTE StoredBits =
    DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
// The largest size the 32-bit size field of an entry can hold; the casts of sizes to uint32_t
// below rely on WriteFile stopping here.
constexpr uint64_t MaxFileSize = 0xFFFFFFFFu;
constexpr size_t FillStep = 32768;

} // namespace

// Gives null both for a handle that is not open and for one that belongs to another drive. The
// comparison with this is what makes the cast valid, as Register pairs this drive with an
// ImageFile.
ImageFile* ImageDrive::Own(WORD handle) const {
    dos::OpenFile* file = FileOf(handle);
    if (!file || file->kind != this)
        return nullptr;
    return static_cast<ImageFile*>(file->kindFile.get());
}

// A file is known by its directory's cluster and its slot there, not by its name. Copies are
// passed over because they have no slot until KeepCopy finds them one.
bool ImageDrive::IsOpen(uint32_t dirCluster, size_t slot, bool writersOnly) const {
    for (int i = 0; i < MaxOpenFiles; ++i) {
        ImageFile* file = Own(WORD(FirstFileHandle + i));
        if (file && file->role == ImageFile::Role::File && file->dirCluster == dirCluster &&
            file->entry.slot == slot && (file->canWrite || !writersOnly))
            return true;
    }
    return false;
}

// With no free slot the file object is simply dropped, so a caller that changes the disk first has
// to look for a slot itself, as CreateFile does.
int16_t ImageDrive::Register(std::shared_ptr<ImageFile> file, WORD* handle, const Fcb& dosName) {
    int slot = FreeSlot();
    if (slot < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    dos::OpenFile open;
    open.canRead = file->canRead;
    open.canWrite = file->canWrite;
    open.dosName = dosName;
    open.kind = this;
    open.kindFile = std::move(file);
    *handle = dos::Register(slot, std::move(open));
    return 0;
}

// Unfinished copies are thrown away and files committed, with errors of the commit ignored. The
// slot is closed last, since it owns the ImageFile still in use until then.
void ImageDrive::CloseOwnFiles() {
    for (int i = 0; i < MaxOpenFiles; ++i) {
        WORD handle = WORD(FirstFileHandle + i);
        if (ImageFile* file = Own(handle)) {
            if (file->role == ImageFile::Role::Copy)
                Discard(*file);
            else
                Commit(*file);
            CloseOpenFile(FileOf(handle));
        }
    }
}

int16_t ImageDrive::OpenFile(int, const char* path, BYTE mode, WORD* handle) {
    int16_t fault;
    if (TakeFault(DosFault::Open, &fault))
        return fault;
    // The low three bits give the access: 0 reads, 1 writes, 2 does both. Mode 0x42, for one,
    // gives 2, and the sharing bits above are not looked at.
    BYTE access = mode & 0x07;
    if (access > 2)
        return DOSERR_INVALID_ACCESS;
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_ACCESS_DENIED;
    if (!where.exists)
        return DOSERR_FILE_NOT_FOUND;
    if (where.entry.IsDirectory() || where.entry.IsLabel())
        return DOSERR_ACCESS_DENIED;
    if (access != 0 && (where.entry.attr & DOS_ATTR_READONLY))
        return DOSERR_ACCESS_DENIED;
    if (access != 0 && !volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    // Each handle holds its own chain: a file that one handle may change is open to it alone.
    if (IsOpen(where.parentCluster, where.entry.slot, access == 0))
        return DOSERR_SHARING_VIOLATION;
    auto file = std::make_shared<ImageFile>();
    file->dirCluster = where.parentCluster;
    file->entry = where.entry;
    file->size = where.entry.size;
    file->canRead = access != 1;
    file->canWrite = access != 0;
    // A damaged chain is read as far as it holds.
    volume_->Chain(where.entry.cluster, &file->chain);
    // The long name is only an extra for copies made from this handle: if the directory can't be
    // loaded the name stays empty and the open still succeeds.
    FatDirectory dir;
    if (dir.Load(*volume_, where.parentCluster) == 0)
        file->longName = LongNameOf(dir, where.entry);
    return Register(std::move(file), handle, where.entry.name);
}

int16_t ImageDrive::CreateFile(int, const char* path, WORD attributes, bool mustBeNew,
                               WORD* handle) {
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_ACCESS_DENIED;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    if (attributes & DOS_ATTR_VOLUME)
        return CreateLabel(where, handle);
    if (where.exists && mustBeNew)
        return DOSERR_FILE_EXISTS;
    if (where.exists && (where.entry.IsDirectory() || where.entry.IsLabel() ||
                         (where.entry.attr & DOS_ATTR_READONLY)))
        return DOSERR_ACCESS_DENIED;
    if (where.exists && IsOpen(where.parentCluster, where.entry.slot))
        return DOSERR_SHARING_VIOLATION;
    // Asked before anything is written: if Register found the table full at the end, the old
    // contents would already be gone.
    if (FreeSlot() < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    FatDirectory dir;
    if (int16_t error = dir.Load(*volume_, where.parentCluster))
        return error;
    FatEntry entry = where.entry;
    if (!where.exists) {
        if (int16_t error = dir.Reserve(*volume_, 1, &entry.slot))
            return error;
        // A new entry has no long name slots before it, so its run starts at its own slot.
        entry.longStart = entry.slot;
        entry.name = where.names.back();
    }
    DWORD stamp = NowDosStamp();
    // Bits that are not a file's own are dropped and the archive bit is always set: attributes
    // 0x11, read-only and directory, become 0x21.
    entry.attr = BYTE((attributes & StoredBits) | DOS_ATTR_ARCHIVE);
    entry.time = WORD(stamp);
    entry.date = WORD(stamp >> 16);
    // The entry goes to the disk as an empty file at once, unlike later writes, which reach it
    // through Commit. For an existing file this also detaches the old chain, still known from
    // where.entry.
    entry.cluster = 0;
    entry.size = 0;
    WriteEntryFields(entry, dir.MutableSlot(entry.slot));
    if (int16_t error = dir.WriteSlots(*volume_, entry.slot, 1))
        return error;
    // The old contents are freed only once no entry points at them.
    if (where.exists && where.entry.cluster) {
        std::vector<uint32_t> old;
        volume_->Chain(where.entry.cluster, &old);
        volume_->Free(old);
        if (int16_t error = volume_->FlushTable())
            return error;
    }
    auto file = std::make_shared<ImageFile>();
    file->dirCluster = where.parentCluster;
    file->entry = entry;
    file->canRead = file->canWrite = true;
    return Register(std::move(file), handle);
}

int16_t ImageDrive::CreateCopyFile(int, const char* destination, WORD source, WORD* handle) {
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    // The source may belong to another drive, so FileOf is asked here and not Own.
    if (!FileOf(source))
        return DOSERR_INVALID_HANDLE;
    ImagePath where;
    if (int16_t error = Resolve(destination, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_ACCESS_DENIED;
    if (where.exists && (where.entry.IsDirectory() || where.entry.IsLabel() ||
                         (where.entry.attr & DOS_ATTR_READONLY)))
        return DOSERR_ACCESS_DENIED;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    // Nothing on the disk changes yet and no slot is reserved: the name and directory are only
    // noted for KeepCopy, so a failing Register leaves nothing to undo.
    auto file = std::make_shared<ImageFile>();
    file->role = ImageFile::Role::Copy;
    file->dirCluster = where.parentCluster;
    file->entry.name = where.names.back();
    file->entry.attr = DOS_ATTR_ARCHIVE;
    // The copy carries its source's date and time.
    WORD time = 0;
    WORD date = 0;
    // A time set on the source but not yet committed is found only in its ImageFile, so that one
    // goes before the entry's. A source of another kind is asked through its handle, and now
    // serves if that fails.
    if (ImageFile* own = Own(source)) {
        time = own->timeSet ? own->time : own->entry.time;
        date = own->timeSet ? own->date : own->entry.date;
    } else if (DosGetFileDateTime(source, &time, &date) != 0) {
        DWORD stamp = NowDosStamp();
        time = WORD(stamp);
        date = WORD(stamp >> 16);
    }
    file->entry.time = time;
    file->entry.date = date;
    file->canRead = file->canWrite = true;
    return Register(std::move(file), handle);
}

int16_t ImageDrive::ReadFile(WORD handle, void* buffer, WORD count, WORD* done) {
    *done = 0;
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault;
    if (TakeFault(DosFault::Read, &fault))
        return fault;
    if (FileTransfersStopped())
        return DOSERR_READ_FAULT;
    if (!file->canRead || file->role == ImageFile::Role::Label)
        return DOSERR_ACCESS_DENIED;
    // At or past the end the read succeeds with nothing done, which is how a caller sees the end
    // of the file.
    if (file->position >= file->size)
        return 0;
    // Cut to what the file still holds: at position 900 of 1000 bytes, a count of 512 asks for
    // 100.
    size_t wanted = size_t(std::min<uint64_t>(count, file->size - file->position));
    size_t got = 0;
    int16_t error = ReadChain(*volume_, file->chain, file->position, buffer, wanted, &got);
    // The position moves by what was really read, even when ReadChain also gives an error, so a
    // damaged chain still yields its sound part.
    file->position += got;
    *done = WORD(got);
    return error;
}

// Lengthens the file to end with zeros, so that old contents of newly taken clusters don't show up
// in it. A full disk is not an error here: the size stops short of end, and the caller has to
// compare.
int16_t ImageDrive::FillTo(ImageFile& file, uint64_t end) {
    GrowChain(*volume_, &file.chain, end);
    uint64_t capacity = uint64_t(file.chain.size()) * volume_->geometry().ClusterBytes();
    // GrowChain may get fewer clusters than asked for, so the end is pulled back to what the chain
    // can hold.
    end = std::min(end, capacity);
    std::vector<char> zeros(FillStep, 0);
    while (file.size < end) {
        // From size 1000 to 70000 the steps are 32768, 32768 and 3464 bytes. The size grows after
        // each, so after an error it covers just the steps that succeeded.
        size_t step = size_t(std::min<uint64_t>(FillStep, end - file.size));
        if (int16_t error = WriteChain(*volume_, file.chain, file.size, zeros.data(), step))
            return error;
        file.size += uint32_t(step);
    }
    file.changed = true;
    return 0;
}

int16_t ImageDrive::WriteFile(WORD handle, const void* buffer, WORD count, WORD* done) {
    *done = 0;
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault;
    if (TakeFault(DosFault::Write, &fault))
        return fault;
    if (FileTransfersStopped())
        return DOSERR_WRITE_FAULT;
    if (!file->canWrite || file->role == ImageFile::Role::Label)
        return DOSERR_ACCESS_DENIED;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    // Set even for a write that moves no bytes, so Commit will renew the time and the archive bit.
    file->written = true;
    if (count == 0) {
        // A write of nothing makes the position the file's end.
        if (file->position < file->size) {
            size_t keep = ClustersFor(file->position, volume_->geometry().ClusterBytes());
            // The cut clusters are set aside, not freed: until Commit the entry on the disk still
            // describes the longer file, and freeing them now would let another file overwrite
            // them.
            file->cut.insert(file->cut.end(), file->chain.begin() + ptrdiff_t(keep),
                             file->chain.end());
            file->chain.resize(keep);
            file->size = uint32_t(file->position);
            file->changed = true;
            return 0;
        }
        // With the position at or past the end the file is lengthened instead, up to the largest
        // size an entry can hold.
        return FillTo(*file, std::min<uint64_t>(file->position, MaxFileSize));
    }
    if (file->position >= MaxFileSize)
        return 0;
    // A seek may have gone past the end; the gap is filled before the data is written behind it.
    if (file->position > file->size) {
        if (int16_t error = FillTo(*file, file->position))
            return error;
        if (file->size < file->position)
            return 0; // the disk is full
    }
    // Ten bytes below the limit, a count of 100 is cut to 10, so the new size still fits its 32
    // bits.
    size_t wanted = size_t(std::min<uint64_t>(count, MaxFileSize - file->position));
    GrowChain(*volume_, &file->chain, file->position + wanted);
    uint64_t capacity = uint64_t(file->chain.size()) * volume_->geometry().ClusterBytes();
    // A disk that fills up gives a short write, not an error. With two clusters of 512 bytes and
    // no more to be had, 100 bytes at position 1000 shrink to 24, and done tells the caller so.
    size_t fits = capacity > file->position
                      ? size_t(std::min<uint64_t>(wanted, capacity - file->position))
                      : 0;
    if (int16_t error = WriteChain(*volume_, file->chain, file->position, buffer, fits))
        return error;
    file->position += fits;
    // Writing inside the file leaves its size alone; only a position beyond the old end raises it.
    file->size = uint32_t(std::max<uint64_t>(file->size, file->position));
    file->changed = true;
    *done = WORD(fits);
    return 0;
}

// Does nothing for copies and labels, or for a file nobody changed. After a failure the marks and
// the cut list stay as they were, so the clusters cut off are not freed while the old entry may
// still need them.
int16_t ImageDrive::Commit(ImageFile& file) {
    if (file.role != ImageFile::Role::File || !(file.changed || file.timeSet || file.written))
        return 0;
    // After a cut the last kept cluster still links to those taken off; the end mark closes the
    // chain there before the table is written.
    if (!file.chain.empty())
        volume_->SetEntry(file.chain.back(), volume_->EndMark());
    if (int16_t error = volume_->FlushTable())
        return error;
    FatEntry entry = file.entry;
    // A file without clusters has 0 as its first cluster, the way FAT marks an empty file.
    entry.cluster = file.chain.empty() ? 0 : file.chain.front();
    entry.size = file.size;
    // A time set by hand wins over the time of the writing, whichever of the two came first.
    if (file.timeSet) {
        entry.time = file.time;
        entry.date = file.date;
    } else if (file.written) {
        DWORD stamp = NowDosStamp();
        entry.time = WORD(stamp);
        entry.date = WORD(stamp >> 16);
    }
    if (file.written)
        entry.attr |= DOS_ATTR_ARCHIVE;
    if (int16_t error = WriteEntry(file.dirCluster, entry))
        return error;
    file.entry = entry;
    file.changed = file.written = false;
    if (file.cut.empty())
        return 0;
    // The entry on the disk no longer reaches these clusters, so they can go; this takes a second
    // flush of the table.
    volume_->Free(file.cut);
    file.cut.clear();
    return volume_->FlushTable();
}

// Gives back the clusters of a copy that will get no entry. The chain is emptied too, so a second
// call would free nothing twice.
void ImageDrive::Discard(ImageFile& file) {
    volume_->Free(file.chain);
    file.chain.clear();
    if (volume_->writable())
        volume_->FlushTable();
}

// Gives the copy its entry, in the slot of a file of that name or in a new one. The first error
// skips the steps after it and meets a single exit that discards the copy, leaving a replaced
// file's entry and clusters untouched.
int16_t ImageDrive::KeepCopy(ImageFile& file) {
    FatDirectory dir;
    int16_t error = dir.Load(*volume_, file.dirCluster);
    FatEntry old;
    // Looked up again, with the checks on it, because the directory may have changed since
    // CreateCopyFile: a file of that name may have come, gone or been opened.
    bool replaces = error == 0 && dir.Find(file.entry.name, &old);
    if (!error && replaces &&
        (old.IsDirectory() || old.IsLabel() || (old.attr & DOS_ATTR_READONLY)))
        error = DOSERR_ACCESS_DENIED;
    if (!error && replaces && IsOpen(file.dirCluster, old.slot))
        error = DOSERR_SHARING_VIOLATION;
    FatEntry entry = file.entry;
    if (!error && replaces) {
        entry.slot = old.slot;
        // The replaced file's hidden and system bits pass to the copy. Read-only can't be among
        // them, as such a file was refused above.
        entry.attr = BYTE((old.attr & StoredBits) | DOS_ATTR_ARCHIVE);
    } else if (!error) {
        error = dir.Reserve(*volume_, 1, &entry.slot);
    }
    if (!error && !file.chain.empty())
        volume_->SetEntry(file.chain.back(), volume_->EndMark());
    if (!error)
        error = volume_->FlushTable();
    if (error) {
        Discard(file);
        return error;
    }
    if (file.timeSet) {
        entry.time = file.time;
        entry.date = file.date;
    }
    entry.cluster = file.chain.empty() ? 0 : file.chain.front();
    entry.size = file.size;
    WriteEntryFields(entry, dir.MutableSlot(entry.slot));
    if (int16_t written = dir.WriteSlots(*volume_, entry.slot, 1)) {
        Discard(file);
        return written;
    }
    // The clusters belong to the entry from here on; emptying the chain keeps a later Discard from
    // freeing them.
    file.chain.clear();
    if (!replaces || !old.cluster)
        return 0;
    // The replaced file's clusters go only now that the new entry stands.
    std::vector<uint32_t> chain;
    volume_->Chain(old.cluster, &chain);
    volume_->Free(chain);
    return volume_->FlushTable();
}

// A copy closed this way is thrown away; keeping it takes CloseCopyFile.
int16_t ImageDrive::CloseFile(WORD handle) {
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    int16_t fault = 0;
    // The fault is taken first but changes only the result: the file is still committed or
    // discarded and the handle closed, so a failed close leaves no handle behind.
    bool failed = TakeFault(DosFault::Close, &fault);
    int16_t error = 0;
    if (file->role == ImageFile::Role::Copy)
        Discard(*file);
    else
        error = Commit(*file);
    CloseOpenFile(FileOf(handle));
    return failed ? fault : error;
}

int16_t ImageDrive::CloseCopyFile(WORD handle, BOOL keep) {
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    // Files and labels go the usual way whatever keep says, and so do copies that are not wanted.
    if (!keep || file->role != ImageFile::Role::Copy)
        return CloseFile(handle);
    int16_t fault;
    // Here a fault costs the copy, whereas CloseFile still commits a file despite one.
    if (TakeFault(DosFault::Close, &fault)) {
        Discard(*file);
        CloseOpenFile(FileOf(handle));
        return fault;
    }
    int16_t error = KeepCopy(*file);
    CloseOpenFile(FileOf(handle));
    return error;
}

// Gives the time set through this handle, if any. Writes don't show here, as their time is taken
// only in Commit.
int16_t ImageDrive::GetFileDateTime(WORD handle, WORD* time, WORD* date) {
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    *time = file->timeSet ? file->time : file->entry.time;
    *date = file->timeSet ? file->date : file->entry.date;
    return 0;
}

int16_t ImageDrive::SetFileDateTime(WORD handle, WORD time, WORD date) {
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    if (file->role == ImageFile::Role::Label)
        return 0;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    // Only noted in the ImageFile: Commit or KeepCopy puts it into the entry. A handle opened for
    // reading may set it too.
    file->timeSet = true;
    file->time = time;
    file->date = date;
    return 0;
}

int16_t ImageDrive::SeekFile(WORD handle, int64_t offset, BYTE origin, uint64_t* position) {
    *position = 0;
    ImageFile* file = Own(handle);
    if (!file)
        return DOSERR_INVALID_HANDLE;
    if (origin > 2)
        return DOSERR_INVALID_FUNCTION;
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(file->position) : int64_t(file->size);
    // A position before the start is refused and the old one kept: from the end of 100 bytes, -100
    // leads to 0 and -101 fails. Past the end is allowed; the gap is filled only by a later write.
    if (offset < -base)
        return DOSERR_INVALID_FUNCTION;
    file->position = uint64_t(base + offset);
    *position = file->position;
    return 0;
}

// Moves one block from position to position, so a caller repeats it until read is 0. Both handles
// have to be this drive's. A full disk shows as written below read with no error.
int16_t ImageDrive::CopyBlock(WORD source, WORD target, void* buffer, WORD bufferSize,
                              DWORD* read, DWORD* written) {
    *read = 0;
    *written = 0;
    WORD got = 0;
    if (int16_t error = ReadFile(source, buffer, bufferSize, &got))
        return error;
    *read = got;
    if (got == 0)
        return 0;
    WORD put = 0;
    int16_t error = WriteFile(target, buffer, got, &put);
    *written = put;
    return error;
}

} // namespace dos
