// Path resolution. Names are matched through each directory's 8.3 view; a link to a directory
// is a file in that view, so no path ever passes through one.
#include "dos/dos_paths.h"

#include "charset/charset.h"
#include "dos/dir_watch.h"
#include "dos/dos_errors.h"
#include "dos/dos_state.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dos {

namespace {

struct Piece {
    bool host;        // a host name from the current directory, already known to exist
    std::string text; // host name, or the component as given (cut to 8.3)
    std::string dos;  // the DOS text of the piece
    Fcb fcb{};
};

bool IsRealDirectory(const std::string& dir, const ViewEntry& entry) {
    if (entry.type == DT_DIR)
        return true;
    if (entry.type != DT_UNKNOWN)
        return false;
    struct stat st;
    return lstat(JoinHost(dir, entry.host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

HostEntryAt EntryAt(const ResolvedPath& where) {
    if (!where.isRoot && !where.hostNames.empty())
        if (int dirFd = HeldDirectory(where.hostParent); dirFd >= 0)
            return HostEntryAt{dirFd, where.hostNames.back().c_str()};
    return HostEntryAt{AT_FDCWD, where.hostPath.c_str()};
}

int DriveOfDosPath(const char* path) {
    if (!path || !path[0] || path[1] != ':')
        return Dos().defaultDrive;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter = char(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

namespace {

// Where the walk down a path's directories stands: the host directory reached, its names below
// the root, and the DOS text of the path so far.
struct Walked {
    std::string dir;
    size_t pieces = 0;
    bool watched = true; // every view on the way is one the host keeps us told about
};

// One piece of the path looked up in the directory the walk has reached, and the walk taken
// into it. The last piece may be missing, or a pattern.
int16_t Step(const Piece& piece, bool last, bool allowWildLast, Walked* walk, ResolvedPath* out) {
    // Read where they lie: the piece and the view outlive the step, and each is copied once,
    // into the result.
    std::string converted;
    std::string_view name = piece.text;
    std::string fcbText;
    std::string_view dos = piece.dos;
    if (last) {
        out->hostParent = walk->dir;
        if (!piece.host)
            out->lastGiven = piece.text;
    }
    std::shared_ptr<const DirView> view;
    if (!piece.host) {
        int error = 0;
        view = GetDirView(walk->dir, out->hostNames.empty(), &error);
        if (!view)
            return error == ENOENT || error == ENOTDIR ? DOSERR_PATH_NOT_FOUND
                                                       : ErrorFromErrno(error, true);
        if (!last)
            walk->watched = walk->watched && IsWatched(walk->dir);
        if (last && allowWildLast && HasWildcards(piece.fcb)) {
            out->lastWild = true;
            out->exists = false;
            out->lastFcb = piece.fcb;
            out->parentView = view;
            converted = charset::OemToUtf8(piece.text);
            name = converted;
        } else {
            const ViewEntry* entry = view->Find(piece.fcb);
            if (!last && (!entry || !IsRealDirectory(walk->dir, *entry)))
                return DOSERR_PATH_NOT_FOUND;
            // An entry of unknown kind was looked at on the disk: nothing to vouch for later.
            if (!last && entry->type != DT_DIR)
                walk->watched = false;
            if (last) {
                if (allowWildLast)
                    out->parentView = view;
                out->lastFcb = piece.fcb;
                out->exists = entry != nullptr;
            }
            if (entry) {
                name = entry->host;
                fcbText = FcbText(entry->fcb);
                dos = fcbText;
            } else {
                converted = charset::OemToUtf8(piece.text);
                name = converted;
            }
        }
    } else if (last) {
        ParseComponent(piece.dos, false, &out->lastFcb, nullptr);
    }
    out->hostNames.emplace_back(name);
    if (walk->pieces)
        out->dosPath += '\\';
    out->dosPath += dos;
    AppendHost(&walk->dir, name);
    ++walk->pieces;
    return 0;
}

// The directories that recent paths led to, by the text that named them: a command works on
// many names in one or two directories, and each is found again by one look in its view. One
// holds while its drive's root and the current directory it started from stand, every view on
// its way is watched, and no change came that can move a path (PathsEpoch).
struct DirectoryMemo {
    bool valid = false;
    int drive = 0;
    bool relative = false;
    std::string dirText;           // the path up to its last backslash, as given
    std::vector<std::string> base; // the current directory a relative one started from
    std::string root;
    uint64_t doubts = 0;
    uint64_t epoch = 0;
    std::vector<std::string> hostNames; // below the root, to the directory
    std::string dir;                    // its host path
    std::string dosPath;                // its DOS path as resolved
    size_t givenLength = 0;             // the length of its DOS path as given, for the limit
    size_t pieces = 0;
};
constexpr size_t DirectoryMemos = 4;

std::array<DirectoryMemo, DirectoryMemos>& Memos() {
    static std::array<DirectoryMemo, DirectoryMemos> memos;
    return memos;
}
size_t nextMemo = 0;

DirectoryMemo* FindMemo(int drive, bool relative, std::string_view dirText, const std::string& root,
                        const std::vector<std::string>& base) {
    uint64_t doubts = Dos().drives[size_t(drive)].doubts;
    uint64_t epoch = PathsEpoch();
    // The numbers first: they tell most memos apart without a look at their texts.
    for (DirectoryMemo& memo : Memos())
        if (memo.valid && memo.drive == drive && memo.relative == relative && memo.epoch == epoch &&
            memo.doubts == doubts && memo.dirText == dirText && memo.root == root &&
            (!relative || memo.base == base))
            return &memo;
    return nullptr;
}

void Remember(int drive, bool relative, std::string_view dirText, const std::string& root,
              std::vector<std::string> base, const ResolvedPath& out, const Walked& walk,
              size_t givenLength) {
    DirectoryMemo& memo = Memos()[nextMemo];
    nextMemo = (nextMemo + 1) % DirectoryMemos;
    // Assigned field by field, so that the texts reuse the room the memo they replace had.
    memo.valid = true;
    memo.drive = drive;
    memo.relative = relative;
    memo.dirText.assign(dirText);
    memo.base = std::move(base);
    memo.root.assign(root);
    memo.doubts = Dos().drives[size_t(drive)].doubts;
    memo.epoch = PathsEpoch();
    memo.hostNames.assign(out.hostNames.begin(), out.hostNames.end());
    memo.dir.assign(walk.dir);
    memo.dosPath.assign(out.dosPath);
    memo.givenLength = givenLength;
    memo.pieces = walk.pieces;
}

// A name that stands for itself alone: not ".", "..", or nothing.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

} // namespace

int16_t ResolveDosPath(const char* path, bool allowWildLast, ResolvedPath* out) {
    *out = ResolvedPath();
    if (!path || !*path)
        return DOSERR_PATH_NOT_FOUND;
    HostLook look;
    const char* p = path;
    int drive = DriveOfDosPath(path);
    if (drive < 0)
        return DOSERR_INVALID_DRIVE;
    if (p[0] && p[1] == ':')
        p += 2;
    if (int16_t error = DriveRoot(drive, &out->root))
        return error;
    out->drive = drive;
    const std::string& root = out->root;

    std::vector<Piece> pieces;
    size_t currentPieces = 0;
    bool relative = *p != '\\';
    std::vector<std::string> currentNames;
    std::string currentText;
    if (!relative) {
        ++p;
    } else {
        // A relative name means the current directory itself: when that has gone, it means
        // nothing, never the directory that happens to stand nearest or under its name now.
        if (!EffectiveCurrentDirBelow(drive, root, &currentNames, &currentText))
            return DOSERR_PATH_NOT_FOUND;
    }

    // A name in a directory resolved a moment ago is looked up in its view alone.
    const char* lastSlash = std::strrchr(p, '\\');
    std::string_view lastText = lastSlash ? std::string_view(lastSlash + 1) : std::string_view(p);
    std::string_view dirText(path, size_t(lastText.data() - path));
    bool plainLast = PlainName(lastText);
    if (plainLast)
        if (const DirectoryMemo* memo = FindMemo(drive, relative, dirText, root, currentNames)) {
            Piece piece{false, {}, {}, {}};
            if (!ParseComponent(lastText, allowWildLast, &piece.fcb, &piece.text))
                return DOSERR_PATH_NOT_FOUND;
            piece.dos = piece.text;
            for (char& c : piece.dos)
                c = char(charset::OemUpper(uint8_t(c)));
            if (memo->givenLength + (memo->pieces ? 1 : 0) + piece.dos.size() > MaxPathLength)
                return DOSERR_PATH_NOT_FOUND;
            out->exists = true;
            // Room for the last name at once, rather than growing into it.
            out->hostNames.reserve(memo->hostNames.size() + 1);
            out->hostNames.assign(memo->hostNames.begin(), memo->hostNames.end());
            out->dosPath.reserve(memo->dosPath.size() + 1 + piece.dos.size());
            out->dosPath = memo->dosPath;
            Walked walk;
            walk.dir.reserve(memo->dir.size() + 1 + piece.text.size());
            walk.dir = memo->dir;
            walk.pieces = memo->pieces;
            if (int16_t error = Step(piece, true, allowWildLast, &walk, out))
                return error;
            out->hostPath = std::move(walk.dir);
            return 0;
        }

    if (relative) {
        size_t at = 0;
        for (const std::string& name : currentNames) {
            size_t end = currentText.find('\\', at);
            if (end == std::string::npos)
                end = currentText.size();
            pieces.push_back(Piece{true, name, currentText.substr(at, end - at), {}});
            at = end + 1;
        }
        currentPieces = pieces.size();
    }

    // Split the rest at backslashes; one trailing backslash is allowed.
    std::vector<std::string_view> parts = PathComponents(p);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        bool last = i + 1 == parts.size();
        if (part == ".")
            continue;
        if (part == "..") {
            if (pieces.empty())
                return DOSERR_PATH_NOT_FOUND;
            pieces.pop_back();
            continue;
        }
        Piece piece{false, {}, {}, {}};
        if (!ParseComponent(part, allowWildLast && last, &piece.fcb, &piece.text))
            return DOSERR_PATH_NOT_FOUND;
        if (!last && HasWildcards(piece.fcb))
            return DOSERR_PATH_NOT_FOUND;
        piece.dos = piece.text;
        for (char& c : piece.dos)
            c = char(charset::OemUpper(uint8_t(c)));
        pieces.push_back(std::move(piece));
    }

    std::string dosPath = std::string(1, char('A' + drive)) + ":\\";
    size_t givenLength = dosPath.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i + 1 == pieces.size())
            givenLength = dosPath.size();
        dosPath += (i ? "\\" : "") + pieces[i].dos;
    }
    if (dosPath.size() > MaxPathLength)
        return DOSERR_PATH_NOT_FOUND;

    out->isRoot = pieces.empty();
    out->isCurrent =
        relative && pieces.size() == currentPieces && (pieces.empty() || pieces.back().host);
    out->exists = true;
    out->dosPath = std::string(1, char('A' + drive)) + ":\\";
    Walked walk{root, 0};
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool last = i + 1 == pieces.size();
        // The directory a plain last name lies in is kept for the names that follow it there.
        if (last && plainLast && walk.watched && !pieces[i].host)
            Remember(drive, relative, dirText, root, std::move(currentNames), *out, walk,
                     givenLength);
        if (int16_t error = Step(pieces[i], last, allowWildLast, &walk, out))
            return error;
    }
    out->hostPath = std::move(walk.dir);
    if (out->isRoot)
        out->hostParent = root;
    return 0;
}

} // namespace dos
