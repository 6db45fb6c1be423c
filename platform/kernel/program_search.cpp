// The program search of WinExec: the drives first, through the disk layer's names, then the
// host's PATH.
#include "kernel/program_search.h"

#include "charset/charset.h"
#include "dos/dos_paths.h"
#include "dos/host_paths.h"
#include "msdos.h"
#include "kernel.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kernel {

namespace {

// Turns the program word of a command into a host file, or into an error number. A word with a
// backslash or drive is looked for in that one directory. A bare word goes through the current
// directory, then the Windows directory, then PATH. Drive lookups use OEM names, the PATH lookup
// UTF-8. The first match ends the search even when it cannot run: error 11 is then set, against 0
// for a runnable file, 3 for a missing directory and 2 when nothing matches.
constexpr const char* ProgramExtensions[] = {".EXE", ".COM", ".BAT", ".PIF"};
constexpr const char* DefaultHostPath = "/usr/local/bin:/usr/bin:/bin";

std::string Oem(std::string_view ansi) {
    std::string oem(ansi);
    for (char& c : oem)
        c = char(charset::AnsiToOemChar(uint8_t(c)));
    return oem;
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool IsRegularHostFile(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The extension of a name with its dot, or empty.
std::string_view ExtensionOf(std::string_view name) {
    size_t dot = name.rfind('.');
    // A dot in first place starts no extension: ".profile" gives empty, "A.B.EXE" gives ".EXE".
    // The result points into the caller's text and must not outlive it.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

bool IsProgramExtension(std::string_view extension) {
    for (const char* known : ProgramExtensions)
        if (AsciiUpper(std::string(extension)) == known)
            return true;
    return false;
}

enum class Lookup { Found, NotHere };

// Looks for the name in one directory of the drives (`prefix` is the directory with its
// trailing backslash, or empty for the current directory), OEM throughout.
Lookup LookInDrives(const std::string& prefix, const std::string& name, ProgramLocation* found) {
    struct Candidate {
        std::string name;
        bool mustRun;
    };
    std::vector<Candidate> candidates;
    // "EDIT" is tried as EDIT.EXE, EDIT.COM, EDIT.BAT, EDIT.PIF and at last EDIT; "EDIT.TXT" is
    // tried only as it stands.
    if (!ExtensionOf(name).empty()) {
        candidates.push_back({name, false});
    } else {
        for (const char* extension : ProgramExtensions)
            candidates.push_back({name + extension, false});
        // Without an extension, only the execute permission tells a program from a data file, so a
        // plain file of this name must not end the search.
        candidates.push_back({name, true});
    }
    for (const Candidate& candidate : candidates) {
        dos::ResolvedPath resolved;
        std::string path = prefix + candidate.name;
        // A program on a disk image is found there, and no host can run it from there.
        WORD attributes = 0;
        if (OnDriveWithoutHostPaths(path.c_str()) &&
            DosGetAttributes(path.c_str(), &attributes) == 0 &&
            !(attributes & (DOS_ATTR_DIRECTORY | DOS_ATTR_VOLUME))) {
            found->error = 11;
            return Lookup::Found;
        }
        if (dos::ResolveDosPath(path.c_str(), false, &resolved) != 0 || !resolved.exists ||
            resolved.isRoot || !IsRegularHostFile(resolved.hostPath))
            continue;
        bool runnable = IsRunnableHostFile(resolved.hostPath);
        if (candidate.mustRun && !runnable)
            continue;
        // A match that cannot run still counts as found, so a later candidate or directory never
        // takes its place.
        found->error = runnable ? 0 : 11;
        found->hostPath = resolved.hostPath;
        return Lookup::Found;
    }
    return Lookup::NotHere;
}

// Looks for the name (host spelling) in the directories of the host's PATH.
Lookup LookOnHostPath(const std::string& name, ProgramLocation* found) {
    // A slash or a dot name would lead out of the PATH directory being searched.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return Lookup::NotHere;
    std::vector<std::string> names = {name, AsciiLower(name)};
    // Host programs seldom carry a DOS extension: "SORT.EXE" is tried as SORT.EXE, sort.exe, SORT
    // and sort. Other extensions stay on.
    if (std::string_view extension = ExtensionOf(name); IsProgramExtension(extension)) {
        std::string bare = name.substr(0, name.size() - extension.size());
        names.push_back(bare);
        names.push_back(AsciiLower(bare));
    }
    const char* variable = getenv("PATH");
    std::string_view path = variable ? variable : DefaultHostPath;
    size_t at = 0;
    // Each pass moves one past the colon, so the last entry leaves the position at size + 1 and
    // ends the loop.
    while (at <= path.size()) {
        size_t colon = path.find(':', at);
        if (colon == std::string_view::npos)
            colon = path.size();
        std::string directory(path.substr(at, colon - at));
        at = colon + 1;
        // Relative entries would be taken from the host's working directory, which is not the
        // current directory the user sees; the current directory has been searched already.
        if (directory.empty() || directory[0] != '/')
            continue;
        // All spellings are tried in one directory before the next, so PATH order outweighs
        // spelling.
        for (const std::string& candidate : names) {
            std::string hostPath = directory + "/" + candidate;
            if (IsRegularHostFile(hostPath) && IsRunnableHostFile(hostPath)) {
                found->error = 0;
                found->hostPath = hostPath;
                return Lookup::Found;
            }
        }
    }
    return Lookup::NotHere;
}

} // namespace

bool IsRunnableHostFile(const std::string& hostPath) {
    // Directories can pass this test too, so callers check for a regular file first.
    return access(hostPath.c_str(), X_OK) == 0;
}

ProgramLocation FindProgram(std::string_view word) {
    ProgramLocation found;
    if (word.empty()) {
        found.error = 2;
        return found;
    }
    std::string oem = Oem(word);
    size_t split = oem.rfind('\\');
    // "C:EDIT" has no backslash: it splits after the colon into "C:" and "EDIT".
    if (split == std::string::npos && oem.size() >= 2 && oem[1] == ':')
        split = 1;
    if (split != std::string::npos) {
        std::string prefix = oem.substr(0, split + 1);
        std::string name = oem.substr(split + 1);
        if (OnDriveWithoutHostPaths(prefix.c_str()) && !name.empty() &&
            LookInDrives(prefix, name, &found) == Lookup::Found)
            return found;
        dos::ResolvedPath directory;
        // "C:\GAMES\" loses its last backslash for the lookup. "C:\" keeps it, since "C:" would
        // mean the drive's current directory, and so does a lone "\".
        std::string directoryPath =
            prefix.size() > 1 && prefix.back() == '\\' && prefix[prefix.size() - 2] != ':'
                ? prefix.substr(0, prefix.size() - 1)
                : prefix;
        if (dos::ResolveDosPath(directoryPath.c_str(), false, &directory) != 0 ||
            !directory.exists) {
            found.error = 3;
            return found;
        }
        struct stat st;
        if (stat(directory.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            found.error = 3;
            return found;
        }
        if (!name.empty() && LookInDrives(prefix, name, &found) == Lookup::Found)
            return found;
        // A word that names its directory never falls back to the Windows directory or PATH.
        found.error = 2;
        return found;
    }

    if (LookInDrives("", oem, &found) == Lookup::Found)
        return found;
    char windows[80];
    // A result of at least the buffer's size means that nothing was written to it.
    if (UINT length = GetWindowsDirectory(windows, sizeof windows); length < sizeof windows) {
        std::string prefix = Oem(windows) + "\\";
        dos::ResolvedPath directory;
        if (dos::ResolveDosPath(windows, false, &directory) == 0 && directory.exists &&
            LookInDrives(prefix, oem, &found) == Lookup::Found)
            return found;
    }
    // Converted from the original word, not from its OEM form, because host names are compared as
    // UTF-8.
    if (LookOnHostPath(charset::AnsiToUtf8(word), &found) == Lookup::Found)
        return found;
    found.error = 2;
    return found;
}

} // namespace kernel
