// DOS paths to host paths and back.
#include "dos/host_paths.h"

#include "dos/dir_view.h"
#include "dos/dos_aliases.h"
#include "dos/dos_paths.h"
#include "dos/dos_state.h"
#include "dos/drive_kind.h"
#include "dos/host_drive.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Translates paths both ways between DOS and the host. DOS to host is one call to the resolver;
// host to DOS first makes the path canonical, then picks the mapped drive whose root holds it,
// then turns each name below that root into its DOS name through the directory views. SplitHost
// serves both the canonical form and that walk, dropping empty names, so "//a/b/" gives "a" and
// "b". Failure shows as an empty optional, an empty string or false, depending on the function.
std::vector<std::string> SplitHost(const std::string& path) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > at)
            names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return names;
}

// The canonical form of a host path whose tail may not exist yet: the longest existing head
// through realpath, the rest taken by its words.
std::string CanonicalHostPath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return {};
        absolute = std::string(cwd) + "/" + absolute;
    }
    std::vector<std::string> names = SplitHost(absolute);
    std::vector<std::string> tail;
    // Each failed realpath moves the last name into tail. With only /data existing, /data/new/x
    // fails twice, tail becomes x, new, and reading it backwards restores the order.
    while (true) {
        std::string head = "/";
        for (size_t i = 0; i < names.size(); ++i)
            head += (i ? "/" : "") + names[i];
        char resolved[PATH_MAX];
        if (realpath(head.c_str(), resolved)) {
            std::vector<std::string> result = SplitHost(resolved);
            for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
                // A ".." in the missing part is settled by words alone: /data/gone/../x gives
                // /data/x. At the root it removes nothing.
                if (*it == "..") {
                    if (!result.empty())
                        result.pop_back();
                } else if (*it != ".") {
                    result.push_back(*it);
                }
            }
            std::string canonical;
            for (const std::string& name : result)
                canonical += "/" + name;
            return canonical.empty() ? "/" : canonical;
        }
        // Even "/" could not be resolved, so there is no head left to try.
        if (names.empty())
            return {};
        tail.push_back(names.back());
        names.pop_back();
    }
}

} // namespace

std::optional<std::string> DosPathToHost(const char* dosPath) {
    dos::ResolvedPath resolved;
    if (dos::ResolveDosPath(dosPath, false, &resolved) != 0)
        return std::nullopt;
    return resolved.hostPath;
}

bool HostPathToDos(const std::string& hostPath, char* dosPath, size_t size) {
    std::string canonical = CanonicalHostPath(hostPath);
    if (canonical.empty())
        return false;
    dos::State& state = dos::Dos();
    int best = -1;
    std::string bestRoot;
    for (int i = 0; i < dos::DriveCount; ++i) {
        std::string root;
        if (!state.drives[i].mapped || dos::DriveRoot(i, &root) != 0)
            continue;
        // The character after the root must be a slash or the end; otherwise root /srv/dos would
        // also claim /srv/dosbox.
        bool inside =
            root == "/" || (canonical.compare(0, root.size(), root) == 0 &&
                            (canonical.size() == root.size() || canonical[root.size()] == '/'));
        // The longest root wins when drives are nested, and the lower letter when two roots are
        // equal.
        if (inside && (best < 0 || root.size() > bestRoot.size())) {
            best = i;
            bestRoot = root;
        }
    }
    if (best < 0)
        return false;

    std::vector<std::string> names =
        SplitHost(bestRoot == "/" ? canonical : canonical.substr(bestRoot.size()));
    std::string text = std::string(1, char('A' + best)) + ":\\";
    std::string dir = bestRoot;
    bool missing = false;
    for (size_t i = 0; i < names.size(); ++i) {
        dos::Fcb fcb;
        const dos::ViewEntry* entry = nullptr;
        std::shared_ptr<const dos::DirView> view;
        if (!missing) {
            int error = 0;
            view = dos::GetDirView(dir, i == 0, &error);
            entry = view ? view->FindHost(names[i]) : nullptr;
        }
        if (entry) {
            fcb = entry->fcb;
        } else {
            // Once a name has no entry, nothing below it can be looked up, so the remaining names
            // must be valid DOS names themselves.
            missing = true;
            if (!dos::OwnDosName(names[i], &fcb))
                return false;
        }
        if (i)
            text += '\\';
        text += dos::FcbText(fcb);
        dir = dos::JoinHost(dir, names[i]);
    }
    // The extra byte is for the terminating null. The caller's buffer is written only after this
    // check, so it stays untouched on failure.
    if (text.size() > dos::MaxPathLength || text.size() + 1 > size)
        return false;
    std::memcpy(dosPath, text.c_str(), text.size() + 1);
    return true;
}

// Compares addresses, which works because HostKind always returns the same object.
bool OnDriveWithoutHostPaths(const char* dosPath) {
    return &dos::KindOfDrive(dos::DriveOfDosPath(dosPath)) != &dos::HostKind();
}
