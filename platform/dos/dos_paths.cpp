// Path resolution. Names are matched through each directory's 8.3 view; a link to a directory
// is a file in that view, so no path ever passes through one.
#include "dos/dos_paths.h"

#include "charset/charset.h"
#include "dos/dos_errors.h"
#include "dos/dos_state.h"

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
    std::string root;
    if (int16_t error = DriveRoot(drive, &root))
        return error;
    out->drive = drive;
    out->root = root;

    std::vector<Piece> pieces;
    size_t currentPieces = 0;
    bool relative = *p != '\\';
    if (!relative) {
        ++p;
    } else {
        // A relative name means the current directory itself: when that has gone, it means
        // nothing, never the directory that happens to stand nearest or under its name now.
        std::vector<std::string> hostNames;
        std::string dosText;
        if (!EffectiveCurrentDirBelow(drive, root, &hostNames, &dosText))
            return DOSERR_PATH_NOT_FOUND;
        size_t at = 0;
        for (const std::string& name : hostNames) {
            size_t end = dosText.find('\\', at);
            if (end == std::string::npos)
                end = dosText.size();
            pieces.push_back(Piece{true, name, dosText.substr(at, end - at), {}});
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
    for (size_t i = 0; i < pieces.size(); ++i)
        dosPath += (i ? "\\" : "") + pieces[i].dos;
    if (dosPath.size() > MaxPathLength)
        return DOSERR_PATH_NOT_FOUND;

    std::string dir = root;
    out->isRoot = pieces.empty();
    out->isCurrent =
        relative && pieces.size() == currentPieces && (pieces.empty() || pieces.back().host);
    out->exists = true;
    out->dosPath = std::string(1, char('A' + drive)) + ":\\";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        bool last = i + 1 == pieces.size();
        std::string name = piece.text;
        std::string dos = piece.dos;
        if (last) {
            out->hostParent = dir;
            out->lastGiven = piece.host ? std::string() : piece.text;
        }
        if (!piece.host) {
            int error = 0;
            auto view = GetDirView(dir, out->hostNames.empty(), &error);
            if (!view)
                return error == ENOENT || error == ENOTDIR ? DOSERR_PATH_NOT_FOUND
                                                           : ErrorFromErrno(error, true);
            if (last && allowWildLast && HasWildcards(piece.fcb)) {
                out->lastWild = true;
                out->exists = false;
                out->lastFcb = piece.fcb;
                out->parentView = view;
                name = charset::OemToUtf8(piece.text);
            } else {
                const ViewEntry* entry = view->Find(piece.fcb);
                if (!last && (!entry || !IsRealDirectory(dir, *entry)))
                    return DOSERR_PATH_NOT_FOUND;
                if (last) {
                    if (allowWildLast)
                        out->parentView = view;
                    out->lastFcb = piece.fcb;
                    out->exists = entry != nullptr;
                }
                name = entry ? entry->host : charset::OemToUtf8(piece.text);
                dos = entry ? FcbText(entry->fcb) : piece.dos;
            }
        } else if (last) {
            ParseComponent(piece.dos, false, &out->lastFcb, nullptr);
        }
        out->hostNames.push_back(name);
        out->dosPath += (i ? "\\" : "") + dos;
        dir = JoinHost(dir, name);
    }
    out->hostPath = dir;
    if (out->isRoot)
        out->hostParent = root;
    return 0;
}

} // namespace dos
