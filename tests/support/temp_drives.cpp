// Temporary drives for tests.
#include "temp_drives.h"

#include "host_file.h"

#include "platformhooks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// 'C' and 'c' must reach the same link, named "c:". Characters other than A to Z pass unchanged.
char Lower(char drive) {
    return drive >= 'A' && drive <= 'Z' ? char(drive - 'A' + 'a') : drive;
}

// Makes each prefix in turn: for "/a/b" first "/a", then "/a/b". Starting at 1 skips the leading
// '/'. Results are not looked at, because mkdir also fails for a directory that is already there.
void MakeDirectories(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            mkdir(path.substr(0, at).c_str(), 0755);
}

// Removes a tree without following links, giving back write bits that a test took away.
void RemoveTree(const std::string& path) {
    // lstat sees the link itself, so the drive links under dosdevices are unlinked and not walked
    // into.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // Comes before opendir, because listing needs the read bit and removing the entries needs
        // write and search.
        chmod(path.c_str(), 0700);
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* d = readdir(dir)) {
                if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
                    continue;
                RemoveTree(path + "/" + d->d_name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

} // namespace

// The links, QUORVEL_HOME and the working directory must be in place before PlatformReset, so that
// the platform starts on the finished layout.
TempDrives::TempDrives() {
    const char* tmp = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp fills in the X's in place, so it gets a copy, and
    // the pattern stays whole for the error message.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-test-XXXXXX";
    std::string buffer = pattern;
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temporary directory: " + pattern);
    char resolved[PATH_MAX];
    // Resolved, so that paths built from base_ agree with what getcwd reports even when the
    // temporary directory is reached through a link.
    base_ = realpath(buffer.c_str(), resolved) ? resolved : buffer;

    MakeDirectories(base_ + "/home/dosdevices");
    MakeDirectories(base_ + "/c");
    MakeDirectories(base_ + "/d");
    symlink((base_ + "/c").c_str(), (home() + "/dosdevices/c:").c_str());
    symlink((base_ + "/d").c_str(), (home() + "/dosdevices/d:").c_str());

    char cwd[PATH_MAX];
    savedCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // hadHome_ tells an unset variable from one set to an empty text; the destructor unsets the
    // first and restores the second.
    if (const char* h = getenv("QUORVEL_HOME")) {
        hadHome_ = true;
        savedHome_ = h;
    }
    setenv("QUORVEL_HOME", home().c_str(), 1);
    if (chdir((base_ + "/c").c_str()) != 0)
        throw std::runtime_error("cannot enter " + base_ + "/c");
    PlatformReset();
}

// The platform is reset while its home still exists, and the tree goes last, once the process has
// left it and the variable no longer names it.
TempDrives::~TempDrives() {
    PlatformReset();
    if (chdir(savedCwd_.c_str()) != 0) {
        // The old directory may be gone; the root always exists.
        (void)chdir("/");
    }
    if (hadHome_)
        setenv("QUORVEL_HOME", savedHome_.c_str(), 1);
    else
        unsetenv("QUORVEL_HOME");
    RemoveTree(base_);
}

std::string TempDrives::home() const {
    return base_ + "/home";
}

std::string TempDrives::root(char drive) const {
    std::string link = home() + "/dosdevices/" + Lower(drive) + ":";
    char target[PATH_MAX];
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length < 0)
        throw std::runtime_error(std::string("drive not mapped: ") + drive);
    // readlink adds no closing zero, so the length decides where the text ends.
    return std::string(target, size_t(length));
}

void TempDrives::map(char drive, const std::string& hostTarget) {
    std::string link = home() + "/dosdevices/" + Lower(drive) + ":";
    // symlink fails on a name that exists, so an old link must go first. For a drive not mapped
    // before, unlink fails and that does not matter.
    unlink(link.c_str());
    if (symlink(hostTarget.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot map " + link + ": " + std::strerror(errno));
    PlatformReset();
}

void TempDrives::unmap(char drive) {
    unlink((home() + "/dosdevices/" + Lower(drive) + ":").c_str());
    PlatformReset();
}

std::string TempDrives::host(char drive, const std::string& relative) const {
    return root(drive) + "/" + relative;
}

void TempDrives::write(char drive, const std::string& relative, std::string_view content) {
    std::string path = host(drive, relative);
    // For "sub/a.txt" this is the root with "/sub"; for a bare "a.txt" it is the root itself.
    MakeDirectories(path.substr(0, path.rfind('/')));
    WriteHostFile(path, content);
}

std::string TempDrives::read(char drive, const std::string& relative) const {
    std::string path = host(drive, relative);
    std::optional<std::string> content = ReadHostFile(path);
    if (!content)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    return *content;
}

// Each value is one text to compare: a file with mode 644, no attribute record and the content
// "hello" gives "644 file hello".
std::map<std::string, std::string> TempDrives::tree(char drive) const {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::string top = root(drive);
    // The iterator lists a link to a directory but does not go into it, so a link cannot lead the
    // walk out of the drive.
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        struct stat st;
        if (lstat(entry.path().c_str(), &st) != 0)
            continue;
        std::ostringstream facts;
        facts << std::oct << (st.st_mode & 07777) << std::dec;
        char record[64] = "";
        // Without the attribute the result is -1 and nothing is added. The same goes for a record
        // longer than the buffer, which makes the call fail.
        ssize_t length = lgetxattr(entry.path().c_str(), "user.DOSATTRIB", record, sizeof record);
        if (length > 0)
            facts << " attrib " << std::string(record, size_t(length));
        if (S_ISDIR(st.st_mode)) {
            facts << " dir";
        } else if (S_ISLNK(st.st_mode)) {
            facts << " link " << fs::read_symlink(entry.path()).string();
        } else {
            facts << " file " << ReadHostFile(entry.path()).value_or("");
        }
        entries[fs::relative(entry.path(), top).string()] = facts.str();
    }
    return entries;
}
