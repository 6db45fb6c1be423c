// The image drive: the factory, paths, directories, entries, the drive's facts and its label.
// Changes are written in the order that leaves a killed writer's image at worst with clusters
// no entry points at: data, then the allocation tables, then the directory entry; and an entry
// goes before the clusters it held are freed.
#include "dos/image_drive.h"

#include "charset/charset.h"
#include "dos/dos_state.h"
#include "dos/entry_info.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/image_file.h"
#include "dos/volume_label.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// Answers DOS disk services from a disk image by turning each path into a list of 8.3 names and a
// directory entry. Most path services begin with Resolve, which walks the names through
// FatDirectory objects loaded from the volume and reports the holding directory's cluster, the
// slot and whether the name exists. The caller then refuses what DOS forbids, edits slots in a
// loaded directory and writes them back. The shared state is the volume and the current directory,
// kept as names and not as a cluster, so it is looked up again at each use and may turn out to be
// gone.
constexpr uint64_t RootIdentity = 1;
// Directory identities start at 2^32 and file identities at 2^33, so a 32-bit cluster number added
// to the first cannot reach the second: cluster 5 gives 0x100000005. The root has no entry of its
// own and takes the fixed value 1.
constexpr uint64_t DirectoryIdentity = uint64_t(1) << 32;
constexpr uint64_t FileIdentity = uint64_t(2) << 32;
// The bits a caller may set on an entry. The directory bit is left out because SetAttributes
// carries it over from the entry itself.
constexpr BYTE StoredBits =
    DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
constexpr size_t BootLabelOffset = 43;
constexpr char NoLabel[] = "NO NAME    ";

// Gives the names without drive or leading backslash, so the root is an empty string and GAMES,
// SAVE become "GAMES\SAVE". Callers that need a full path's length add 3 for the drive letter,
// colon and first backslash.
std::string DirectoryText(const std::vector<Fcb>& names) {
    std::string text;
    for (const Fcb& name : names) {
        if (!text.empty())
            text += '\\';
        text += FcbText(name);
    }
    return text;
}

Fcb DotName(bool twoDots) {
    Fcb name;
    name.fill(' ');
    name[0] = '.';
    if (twoDots)
        name[1] = '.';
    return name;
}

// The label's 11 characters as an entry holds them.
Fcb LabelName(const std::string& label) {
    Fcb name;
    name.fill(' ');
    // A label longer than the 11-byte field is cut, and a shorter one keeps the spaces filled in
    // above.
    std::memcpy(name.data(), label.data(), std::min(label.size(), name.size()));
    return name;
}

} // namespace

// The time stands in the low word and the date in the high word, which is how callers split it.
DWORD NowDosStamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return PackDosDateTime(now);
}

ImageDrive::ImageDrive(int drive, std::unique_ptr<FatVolume> volume, uint64_t device)
    : drive_(drive), volume_(std::move(volume)), device_(device) {}

// The files are closed in the body because volume_ is destroyed only after it, so closing can
// still write to the image.
ImageDrive::~ImageDrive() {
    CloseOwnFiles();
}

std::shared_ptr<DriveKind> OpenImageDrive(int drive, const std::string& imagePath,
                                          int16_t* error) {
    *error = DOSERR_NOT_READY;
    // O_NONBLOCK keeps the open from hanging on a pipe before the regular-file test below can
    // refuse it, and O_NOCTTY keeps a terminal from becoming the controlling one. O_CLOEXEC
    // matters for the lock: flock belongs to the open file, so a child that inherited the
    // descriptor would hold the image locked after the drive is gone.
    int fd = open(imagePath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    bool writable = fd >= 0;
    if (fd < 0)
        fd = open(imagePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    // The file's own bits say whether it may be written, also to the superuser.
    writable = writable && (st.st_mode & 0222);
    // A writable image is locked for this drive alone, while read-only holders can share one.
    // LOCK_NB makes a taken lock fail at once with the not-ready code set at the start.
    if (flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    // The lock is taken before the volume is read, so its tables are not loaded while another lock
    // holder is changing them. This function does not touch the descriptor again after the call.
    std::unique_ptr<FatVolume> volume = FatVolume::Open(fd, writable, error);
    if (!volume)
        return nullptr;
    // Device number and inode are mixed so that two images on one filesystem get different values.
    // The top bit makes the result nonzero, so it cannot equal an identity that was left at zero.
    uint64_t device = uint64_t(1) << 63 | (uint64_t(st.st_dev) << 40 ^ uint64_t(st.st_ino));
    *error = 0;
    return std::make_shared<ImageDrive>(drive, std::move(volume), device);
}

// Success does not mean that the path exists: a missing last name gives 0 with `exists` false,
// which is what the creating services need. Only a missing or bad directory on the way is an
// error. Callers must test isRoot before using the entry or names.back(), because the root has
// neither.
int16_t ImageDrive::Resolve(const char* path, bool allowWild, ImagePath* out) const {
    *out = ImagePath();
    // Services that do not pass through here, such as GetDiskFree and FcbDelete, make this call
    // themselves before they read the volume.
    volume_->CatchUpWithImage();
    if (!path || !*path)
        return DOSERR_PATH_NOT_FOUND;
    std::string_view rest(path);
    // The drive letter is dropped without being compared with drive_. A bare "A:" leaves nothing,
    // which counts as relative and names the current directory.
    if (rest.size() >= 2 && rest[1] == ':')
        rest.remove_prefix(2);
    bool relative = rest.empty() || rest[0] != '\\';
    if (!relative)
        rest.remove_prefix(1);
    else if (currentGone_)
        return DOSERR_PATH_NOT_FOUND;
    // The walk works on names alone and reads no directory: from GAMES, "..\DOC\A.TXT" pops GAMES
    // and ends as DOC, A.TXT. A name cancelled by a later ".." is therefore never checked for
    // existence.
    std::vector<Fcb> names = relative ? currentDir_ : std::vector<Fcb>();
    std::vector<std::string_view> parts = PathComponents(rest);
    bool given = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (parts[i] == ".")
            continue;
        // Going above the root is an error, not a stay at the root.
        if (parts[i] == "..") {
            if (names.empty())
                return DOSERR_PATH_NOT_FOUND;
            names.pop_back();
            given = false;
            continue;
        }
        Fcb fcb;
        std::string text;
        // Wildcards pass only in the last component, and only when the caller allows them; a
        // pattern in the middle of a path is reported as a path not found.
        if (!ParseComponent(parts[i], allowWild && last, &fcb, &text) ||
            (!last && HasWildcards(fcb)))
            return DOSERR_PATH_NOT_FOUND;
        names.push_back(fcb);
        if (last) {
            out->lastGiven = text;
            given = true;
            out->wild = HasWildcards(fcb);
        }
    }
    // The limit applies to the full path after "." and ".." are worked out, so a short relative
    // name can fail in a deep current directory. The 3 counts the drive letter, colon and first
    // backslash.
    if (3 + DirectoryText(names).size() > MaxPathLength)
        return DOSERR_PATH_NOT_FOUND;
    out->names = names;
    out->isRoot = names.empty();
    out->isCurrent = relative && names == currentDir_;
    // A path that ends in "." or ".." gives no last name, even though `names` may not be empty.
    // CreateLabel relies on this to refuse such a path.
    if (!given)
        out->lastGiven.clear();
    if (out->isRoot)
        return 0;
    std::vector<Fcb> parent(names.begin(), names.end() - 1);
    if (int16_t error = DirectoryOf(parent, &out->parentCluster))
        return error;
    // For a pattern only the directory holding it has been checked; `exists` stays false and the
    // entry stays blank.
    if (out->wild)
        return 0;
    FatDirectory dir;
    if (int16_t error = dir.Load(*volume_, out->parentCluster))
        return error;
    out->exists = dir.Find(names.back(), &out->entry);
    return 0;
}

// Starts at cluster 0, the root, and goes down one directory per name, so an empty list succeeds
// with 0. On failure the cluster is that of the last directory reached and must not be used as the
// answer.
int16_t ImageDrive::DirectoryOf(const std::vector<Fcb>& names, uint32_t* cluster) const {
    *cluster = 0;
    FatDirectory dir;
    for (const Fcb& name : names) {
        FatEntry entry;
        if (int16_t error = dir.Load(*volume_, *cluster))
            return error;
        // The cluster number comes from the image, so it is checked before the next round loads a
        // directory from it.
        if (!dir.Find(name, &entry) || !entry.IsDirectory() || entry.IsDot() ||
            !volume_->IsDataCluster(entry.cluster))
            return DOSERR_PATH_NOT_FOUND;
        *cluster = entry.cluster;
    }
    return 0;
}

bool ImageDrive::HoldsCurrent(const std::vector<Fcb>& names) const {
    // A prefix test: with A\B current, A and A\B give true, A\B\C gives false. The size comparison
    // must come first, or std::equal would read past the end of currentDir_.
    return currentDir_.size() >= names.size() &&
           std::equal(names.begin(), names.end(), currentDir_.begin());
}

int16_t ImageDrive::WriteEntry(uint32_t dirCluster, const FatEntry& entry) {
    FatDirectory dir;
    if (int16_t error = dir.Load(*volume_, dirCluster))
        return error;
    // The slot was found in an earlier load of the directory, so it is checked against this one
    // before it is used as an index.
    if (entry.slot >= dir.SlotCount())
        return DOSERR_WRITE_FAULT;
    WriteEntryFields(entry, dir.MutableSlot(entry.slot));
    return dir.WriteSlots(*volume_, entry.slot, 1);
}

// The path must be the root or an existing entry. A directory is known by its first cluster and
// keeps its identity when renamed; a file is known by the place of its slot, so moving it to
// another directory changes the identity.
uint64_t ImageDrive::EntryIdentity(const ImagePath& where) const {
    if (where.isRoot)
        return RootIdentity;
    if (where.entry.IsDirectory())
        return DirectoryIdentity + where.entry.cluster;
    FatDirectory dir;
    if (dir.Load(*volume_, where.parentCluster) != 0)
        return FileIdentity;
    return FileIdentity + dir.SlotOffset(where.entry.slot);
}

// Directories.

int16_t ImageDrive::GetCurrentDirectory(int, char* buffer) {
    // The nearest directory on the way that still stands.
    std::vector<Fcb> standing;
    // The path is tried one name longer each time, and the first that leads nowhere is taken off
    // again. With A\B\C current and B removed, the text is "A".
    for (const Fcb& name : currentDir_) {
        standing.push_back(name);
        uint32_t cluster = 0;
        if (DirectoryOf(standing, &cluster) != 0) {
            standing.pop_back();
            break;
        }
    }
    std::string text = DirectoryText(standing);
    // The buffer must hold MaxCurrentDirLength + 1 bytes. It is filled on failure too, and
    // RememberDirectory uses that text.
    std::snprintf(buffer, MaxCurrentDirLength + 1, "%s", text.c_str());
    return currentGone_ || standing.size() != currentDir_.size() ? DOSERR_PATH_NOT_FOUND : 0;
}

int16_t ImageDrive::ChangeDirectory(int, const char* path) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (!where.isRoot && (!where.exists || !where.entry.IsDirectory() || where.entry.IsLabel()))
        return DOSERR_PATH_NOT_FOUND;
    // A directory can have a valid full path and still be too long to be current, since
    // GetCurrentDirectory's buffer has this smaller limit.
    if (DirectoryText(where.names).size() > MaxCurrentDirLength)
        return DOSERR_PATH_NOT_FOUND;
    currentDir_ = where.names;
    currentGone_ = false;
    return 0;
}

int16_t ImageDrive::MakeDirectory(int, const char* path) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (where.isRoot || where.exists)
        return DOSERR_ACCESS_DENIED;
    // Holding new directories to the limit of ChangeDirectory means one made here is not too long
    // to be made current.
    if (DirectoryText(where.names).size() > MaxCurrentDirLength)
        return DOSERR_PATH_NOT_FOUND;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    FatDirectory parent;
    if (int16_t error = parent.Load(*volume_, where.parentCluster))
        return error;
    size_t slot = 0;
    // The slot is reserved before a cluster is allocated, so a parent without room fails while
    // there is nothing to give back.
    if (int16_t error = parent.Reserve(*volume_, 1, &slot))
        return error;
    std::vector<uint32_t> taken;
    if (int16_t error = volume_->Allocate(1, 0, &taken))
        return error;
    DWORD stamp = NowDosStamp();
    FatEntry made;
    made.attr = DOS_ATTR_DIRECTORY;
    made.time = WORD(stamp);
    made.date = WORD(stamp >> 16);
    made.cluster = taken[0];
    // The new directory's cluster, its "." and ".." in it, is written before anything names it.
    std::vector<uint8_t> contents(volume_->geometry().ClusterBytes(), 0);
    // The copy already has the new directory's own cluster, as "." needs; only the name has to be
    // set.
    FatEntry dot = made;
    dot.name = DotName(false);
    WriteEntryFields(dot, contents.data());
    dot.name = DotName(true);
    // A parent cluster of 0 stands for the root, which is also what FAT stores in the ".." of a
    // directory directly below it.
    dot.cluster = where.parentCluster;
    WriteEntryFields(dot, contents.data() + FatEntrySize);
    int16_t error = volume_->WriteAt(volume_->geometry().ClusterOffset(taken[0]), contents.data(),
                                     contents.size());
    if (!error)
        error = volume_->FlushTable();
    // Nothing in the parent names the cluster yet, so it can be given back without leaving an
    // entry that points at it.
    if (error) {
        volume_->Free(taken);
        return error;
    }
    made.name = where.names.back();
    made.slot = slot;
    WriteEntryFields(made, parent.MutableSlot(slot));
    return parent.WriteSlots(*volume_, slot, 1);
}

int16_t ImageDrive::MakeCopyDirectory(int drive, const char* path, const char*) {
    // An image keeps no host bits or host names: the copy is a plain directory.
    return MakeDirectory(drive, path);
}

int16_t ImageDrive::RemoveDirectory(int, const char* path) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (where.isRoot)
        return DOSERR_CURRENT_DIRECTORY;
    if (!where.exists || !where.entry.IsDirectory() || where.entry.IsLabel())
        return DOSERR_PATH_NOT_FOUND;
    // Parents of the current directory are refused as well, before their contents are looked at.
    if (HoldsCurrent(where.names))
        return DOSERR_CURRENT_DIRECTORY;
    if (where.entry.attr & DOS_ATTR_READONLY)
        return DOSERR_ACCESS_DENIED;
    FatDirectory inside;
    if (int16_t error = inside.Load(*volume_, where.entry.cluster))
        return error;
    // An entry other than "." and ".." makes the directory count as not empty, hidden and system
    // files included.
    for (const FatEntry& entry : inside.Entries())
        if (!entry.IsDot())
            return DOSERR_ACCESS_DENIED;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    FatDirectory parent;
    if (int16_t error = parent.Load(*volume_, where.parentCluster))
        return error;
    if (int16_t error = parent.Remove(*volume_, where.entry))
        return error;
    // The chain is followed from the copy of the entry that Resolve made, so it can still be found
    // after the slot has been removed.
    std::vector<uint32_t> chain;
    volume_->Chain(where.entry.cluster, &chain);
    volume_->Free(chain);
    return volume_->FlushTable();
}

// Saves the path as text together with an identity, so that ReturnToDirectory can tell the same
// directory from a new one of the same name. If the current directory is gone, the error is
// returned, the path is that of the nearest one still standing, and no identity is filled in.
int16_t ImageDrive::RememberDirectory(int drive, DosSavedDirectory* saved) {
    *saved = DosSavedDirectory();
    char directory[MaxCurrentDirLength + 1];
    int16_t error = GetCurrentDirectory(drive, directory);
    std::snprintf(saved->path, sizeof saved->path, "%c:\\%s", char('A' + drive), directory);
    if (error == 0) {
        ImagePath where;
        if (Resolve(saved->path, false, &where) == 0) {
            saved->identity.device = device_;
            saved->identity.inode = EntryIdentity(where);
        }
    }
    return error;
}

int16_t ImageDrive::ReturnToDirectory(int drive, const DosSavedDirectory* saved) {
    // An empty path means nothing was saved; the default drive and current directory stay as they
    // are.
    if (saved->path[0] == '\0')
        return 0;
    // The default drive is switched before the directory is checked, so it changes even when the
    // return fails.
    Dos().defaultDrive = drive;
    ImagePath where;
    int16_t error = Resolve(saved->path, false, &where);
    bool isDirectory = error == 0 && (where.isRoot || (where.exists && where.entry.IsDirectory()));
    // The name alone is not enough: a directory deleted and made again elsewhere on the image has
    // another first cluster and is refused.
    if (isDirectory && saved->identity.device == device_ &&
        saved->identity.inode == EntryIdentity(where)) {
        currentDir_ = where.names;
        currentGone_ = false;
        return 0;
    }
    // Gone, or another directory under its name: no relative name resolves until a directory
    // is made current anew.
    currentDir_ = error == 0 ? where.names : std::vector<Fcb>();
    // Resolve refuses relative paths while this is set; a successful ChangeDirectory to a full
    // path clears it.
    currentGone_ = true;
    return DOSERR_PATH_NOT_FOUND;
}

// Entries.

int16_t ImageDrive::GetAttributes(int, const char* path, WORD* attributes) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (where.isRoot) {
        *attributes = DOS_ATTR_DIRECTORY;
        return 0;
    }
    if (!where.exists)
        return DOSERR_FILE_NOT_FOUND;
    *attributes = where.entry.attr & 0x3F;
    return 0;
}

int16_t ImageDrive::SetAttributes(int, const char* path, WORD attributes) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (!where.isRoot && !where.exists)
        return DOSERR_FILE_NOT_FOUND;
    // The directory bit is accepted on a directory, where it changes nothing, but cannot turn a
    // file into one.
    if (where.isRoot || (attributes & DOS_ATTR_VOLUME) ||
        ((attributes & DOS_ATTR_DIRECTORY) && !where.entry.IsDirectory()))
        return DOSERR_ACCESS_DENIED;
    FatEntry entry = where.entry;
    // A directory (0x10) asked to be hidden (0x02) becomes 0x12, whether or not the caller passed
    // the directory bit.
    entry.attr = BYTE((entry.attr & DOS_ATTR_DIRECTORY) | (attributes & StoredBits));
    // Setting the bits an entry already has succeeds even on a write-protected image, because
    // nothing needs writing.
    if (entry.attr == where.entry.attr)
        return 0;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    return WriteEntry(where.parentCluster, entry);
}

int16_t ImageDrive::DeleteFile(int, const char* path) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (!where.isRoot && !where.exists)
        return DOSERR_FILE_NOT_FOUND;
    if (where.isRoot || where.entry.IsDirectory() || (where.entry.attr & DOS_ATTR_READONLY))
        return DOSERR_ACCESS_DENIED;
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    // An open file is known by its directory's cluster and its slot, so the entry must not go
    // while a handle still refers to that place.
    if (IsOpen(where.parentCluster, where.entry.slot))
        return DOSERR_SHARING_VIOLATION;
    FatDirectory dir;
    if (int16_t error = dir.Load(*volume_, where.parentCluster))
        return error;
    if (int16_t error = dir.Remove(*volume_, where.entry))
        return error;
    std::vector<uint32_t> chain;
    volume_->Chain(where.entry.cluster, &chain);
    volume_->Free(chain);
    return volume_->FlushTable();
}

// Within one directory the entry is renamed in place; into another the entry (with its long
// name, when its 8.3 name stays) moves there. A new 8.3 name drops the long name that spoke of
// the old one.
int16_t ImageDrive::RenameFile(int, const char* oldPath, const char* newPath) {
    ImagePath from;
    if (int16_t error = Resolve(oldPath, false, &from))
        return error;
    if (!from.isRoot && !from.exists)
        return DOSERR_FILE_NOT_FOUND;
    ImagePath to;
    if (int16_t error = Resolve(newPath, false, &to))
        return error;
    // A target that exists is never replaced. This also refuses renaming a file to its own name.
    if (from.isRoot || to.isRoot || to.exists || from.entry.IsLabel())
        return DOSERR_ACCESS_DENIED;
    bool sameDirectory = to.parentCluster == from.parentCluster;
    if (from.entry.IsDirectory()) {
        // A directory's ".." holds its parent's cluster, and nothing here rewrites it, so
        // directories can be renamed only in place.
        if (!sameDirectory)
            return DOSERR_ACCESS_DENIED;
        if (HoldsCurrent(from.names))
            return DOSERR_CURRENT_DIRECTORY;
    }
    if (!volume_->writable())
        return DOSERR_WRITE_PROTECTED;
    if (IsOpen(from.parentCluster, from.entry.slot))
        return DOSERR_SHARING_VIOLATION;
    FatDirectory source;
    if (int16_t error = source.Load(*volume_, from.parentCluster))
        return error;
    const Fcb& newName = to.names.back();
    // Long-name slots carry a checksum of the 8.3 name, so they stay valid only while that name is
    // unchanged.
    bool keepLongName = newName == from.entry.name;
    if (sameDirectory) {
        FatEntry renamed = from.entry;
        renamed.name = newName;
        WriteEntryFields(renamed, source.MutableSlot(renamed.slot));
        if (int16_t error = source.WriteSlots(*volume_, renamed.slot, 1))
            return error;
        // The long name fills the slots from longStart up to the entry's own; when the two are
        // equal there is none. The slots are marked deleted only after the new 8.3 name has been
        // written.
        for (size_t slot = from.entry.longStart; slot < from.entry.slot; ++slot)
            source.MutableSlot(slot)[0] = FatDeletedMark;
        return source.WriteSlots(*volume_, from.entry.longStart,
                                 from.entry.slot - from.entry.longStart);
    }
    FatDirectory target;
    if (int16_t error = target.Load(*volume_, to.parentCluster))
        return error;
    // With longStart 4 and slot 6 there are two long-name slots, so three are reserved and the
    // entry goes to first + 2. When the 8.3 name changes, the count is 0 and one slot is enough.
    size_t longCount = keepLongName ? from.entry.slot - from.entry.longStart : 0;
    size_t first = 0;
    if (int16_t error = target.Reserve(*volume_, longCount + 1, &first))
        return error;
    // The slots are copied in their order to just before the entry, since a long name belongs to
    // the entry that directly follows it.
    for (size_t i = 0; i < longCount; ++i)
        std::memcpy(target.MutableSlot(first + i), source.Slot(from.entry.longStart + i),
                    FatEntrySize);
    FatEntry moved = from.entry;
    moved.name = newName;
    WriteEntryFields(moved, target.MutableSlot(first + longCount));
    // The old entry goes first: a kill between leaves lost clusters, never two entries for one
    // chain.
    if (int16_t error = source.Remove(*volume_, from.entry))
        return error;
    return target.WriteSlots(*volume_, first, longCount + 1);
}

int16_t ImageDrive::GetFileIdentity(int, const char* path, DosFileIdentity* identity) {
    ImagePath where;
    if (int16_t error = Resolve(path, false, &where))
        return error;
    if (!where.isRoot && !where.exists)
        return DOSERR_FILE_NOT_FOUND;
    identity->device = device_;
    identity->inode = EntryIdentity(where);
    return 0;
}

int16_t ImageDrive::CopyLink(int, const char*, const char*) {
    int16_t fault;
    if (TakeFault(DosFault::Create, &fault))
        return fault;
    return DOSERR_ACCESS_DENIED; // an image holds no links
}

// The drive itself.

WORD ImageDrive::GetDiskFree(int, DosDiskFree* info) {
    volume_->CatchUpWithImage();
    const FatGeometry& g = volume_->geometry();
    info->sectorsPerCluster = WORD(g.sectorsPerCluster);
    info->bytesPerSector = WORD(g.bytesPerSector);
    info->availableClusters = volume_->FreeClusters();
    info->totalClusters = g.clusterCount;
    return info->sectorsPerCluster;
}

BYTE ImageDrive::GetMediaDescriptor(int, BYTE* media) {
    *media = volume_->geometry().media;
    return BYTE(volume_->geometry().sectorsPerCluster);
}

BYTE ImageDrive::GetDriveParameterBlock(int drive, BYTE block[DOS_DPB_SIZE]) {
    const FatGeometry& g = volume_->geometry();
    std::memset(block, 0, DOS_DPB_SIZE);
    // Words are stored low byte first: 512 (0x0200) becomes 00 02.
    auto put16 = [&](int at, uint32_t value) {
        block[at] = BYTE(value);
        block[at + 1] = BYTE(value >> 8);
    };
    int shift = 0;
    // Finds the power of two for the cluster size: with 8 sectors it stops at 3, since 1 << 4 is
    // more than 8. Byte 4 then gets 7 and byte 5 gets 3.
    while ((1u << (shift + 1)) <= g.sectorsPerCluster)
        ++shift;
    uint32_t freeClusters = volume_->FreeClusters();
    block[0] = BYTE(drive);
    put16(2, g.bytesPerSector);
    block[4] = BYTE(g.sectorsPerCluster - 1);
    block[5] = BYTE(shift);
    put16(6, g.reservedSectors);
    block[8] = BYTE(g.fatCount);
    put16(9, g.rootEntries);
    put16(11, g.firstDataSector);
    // Data clusters are numbered from 2, so the field takes the highest number and not the count:
    // 100 clusters give 101.
    put16(13, g.clusterCount + 1);
    put16(15, g.sectorsPerFat);
    put16(17, g.firstRootSector);
    block[23] = g.media;
    put16(29, 2);
    // The field has 16 bits; a larger count is held at 0xFFFF, as cutting it would show a nearly
    // empty disk as full.
    put16(31, freeClusters > 0xFFFF ? 0xFFFF : freeClusters);
    return 0;
}

UINT ImageDrive::GetDriveType(int) {
    const FatGeometry& g = volume_->geometry();
    // 3 is a fixed disk and 2 a removable one. A partition table or the hard-disk media byte 0xF8
    // is enough to count as fixed.
    return g.partitioned || g.media == 0xF8 ? 3 : 2;
}

// The label: the root's label entry, and the boot sector's copy of it where it has one.

int16_t ImageDrive::WriteBootLabel(const Fcb& label) {
    // A boot sector without the field is left alone and counts as success, since other data may
    // stand at that offset.
    if (!volume_->geometry().hasLabelField)
        return 0;
    // volumeStart is added because on a partitioned image the volume's boot sector is not at the
    // start of the file.
    return volume_->WriteAt(volume_->geometry().volumeStart + BootLabelOffset, label.data(),
                            label.size());
}

int16_t ImageDrive::CreateLabel(const ImagePath& where, WORD* handle) {
    // A label can be made only directly in the root, and from a path that really ends in a name.
    if (where.names.size() != 1 || where.lastGiven.empty())
        return DOSERR_ACCESS_DENIED;
    FatDirectory root;
    if (int16_t error = root.Load(*volume_, 0))
        return error;
    FatEntry label;
    if (root.FindLabel(&label))
        return DOSERR_ACCESS_DENIED;
    std::string given = where.lastGiven;
    size_t dot = given.find('.');
    // The dot is removed because a label is one run of 11 characters: "BACKUP.A1" becomes
    // "BACKUPA1". Without a dot, the minimum takes the whole text.
    std::string text = given.substr(0, std::min(dot, given.size()));
    if (dot != std::string::npos)
        text += given.substr(dot + 1);
    // Checked before anything is written, so that a full handle table does not leave a label on
    // the disk while the call reports failure.
    if (FreeSlot() < 0)
        return DOSERR_TOO_MANY_OPEN_FILES;
    size_t slot = 0;
    if (int16_t error = root.Reserve(*volume_, 1, &slot))
        return error;
    DWORD stamp = NowDosStamp();
    label.name = LabelName(text);
    label.attr = DOS_ATTR_VOLUME;
    label.time = WORD(stamp);
    label.date = WORD(stamp >> 16);
    label.slot = slot;
    WriteEntryFields(label, root.MutableSlot(slot));
    if (int16_t error = root.WriteSlots(*volume_, slot, 1))
        return error;
    // The result is not used: the root entry is the label, and failing to update the boot sector's
    // copy does not fail the call.
    WriteBootLabel(label.name);
    auto file = std::make_shared<ImageFile>();
    // The handle's file has the Label role and is given no entry or chain, as the label is already
    // on the image.
    file->role = ImageFile::Role::Label;
    return Register(std::move(file), handle);
}

namespace {

// The block's label entry on the root, when the block asks for the label and names it.
bool LabelOfBlock(const FatVolume& volume, const BYTE* fcb, FatDirectory* root, FatEntry* label) {
    // 0xFF in byte 0 marks an extended FCB and byte 6 holds its attribute, which must be the
    // volume bit alone. On success the caller also gets the loaded root, ready for changing the
    // label's slot.
    if (fcb[0] != 0xFF || fcb[6] != DOS_ATTR_VOLUME || root->Load(volume, 0) != 0 ||
        !root->FindLabel(label))
        return false;
    // The name starts at byte 8, after the 7-byte extension and the drive byte. A '?' matches
    // whatever stands there, so a name of only '?' matches any label.
    for (size_t i = 0; i < MaxLabelLength; ++i)
        if (fcb[8 + i] != '?' && char(fcb[8 + i]) != label->name[i])
            return false;
    return true;
}

} // namespace

BYTE ImageDrive::FcbDelete(int, BYTE* extendedFcb) {
    volume_->CatchUpWithImage();
    FatDirectory root;
    FatEntry label;
    // The tests run in this order, so nothing is removed unless the label matches and the image
    // may be written.
    if (!LabelOfBlock(*volume_, extendedFcb, &root, &label) || !volume_->writable() ||
        root.Remove(*volume_, label) != 0)
        return 0xFF;
    Fcb none;
    // Copies the 11 characters without the closing zero; this is the usual text for a volume with
    // no label.
    std::memcpy(none.data(), NoLabel, none.size());
    WriteBootLabel(none);
    return 0;
}

BYTE ImageDrive::FcbRename(int, BYTE* extendedFcb) {
    volume_->CatchUpWithImage();
    FatDirectory root;
    FatEntry label;
    if (!LabelOfBlock(*volume_, extendedFcb, &root, &label) || !volume_->writable())
        return 0xFF;
    // The new name lies 16 bytes after the old one, its first 8 characters at byte 24 and the last
    // 3 at byte 32. The joined text is checked before the entry is touched.
    std::string renamed = LabelFromFields(reinterpret_cast<const char*>(extendedFcb + 24),
                                          reinterpret_cast<const char*>(extendedFcb + 32));
    if (!IsLabelText(renamed))
        return 0xFF;
    label.name = LabelName(renamed);
    // The entry is rewritten in its own slot, so its date, time and bits stay as they were.
    WriteEntryFields(label, root.MutableSlot(label.slot));
    if (root.WriteSlots(*volume_, label.slot, 1) != 0)
        return 0xFF;
    WriteBootLabel(label.name);
    return 0;
}

} // namespace dos
