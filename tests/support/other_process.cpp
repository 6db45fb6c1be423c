// Child processes for the tests.
#include "other_process.h"

#include "platformhooks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's own codes for why it did not run the work.
constexpr int NoSuchUser = 120;
constexpr int CannotDrop = 121;
constexpr int RightsKept = 122;

// nftw hands its callback no argument of the caller's, so the ids travel through these. They are
// set in the child, and the parent's own copies stay 0.
uid_t nobodyUid = 0;
gid_t nobodyGid = 0;

// lchown changes a link itself and not what it points to. A nonzero return stops the walk and
// becomes nftw's result.
int GiveAway(const char* path, const struct stat*, int, FTW*) {
    return lchown(path, nobodyUid, nobodyGid) == 0 ? 0 : 1;
}

// Whether a file without any permission can still be opened: then permission bits do not bite.
bool RightsStillKept(const std::string& shared) {
    std::string probe = shared + "/.unprivileged-probe";
    // The mode 0 counts for later opens and not for the descriptor that creates the file, so this
    // works without privileges. It does need `shared` to be writable for the current user. If the
    // probe cannot be made, O_EXCL meeting an old one included, the answer is true and the work is
    // not run.
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    if (fd < 0)
        return true;
    close(fd);
    int again = open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a refusal with EACCES shows that the bits bite. errno has to be read here, before close
    // and unlink can change it.
    bool kept = again >= 0 || errno != EACCES;
    if (again >= 0)
        close(again);
    unlink(probe.c_str());
    return kept;
}

} // namespace

// Gives the work's exit code, or -1 when the fork fails or the child ends by a signal. An exit
// code keeps only its low 8 bits, so a work result of 256 would arrive as 0.
int InAnotherProcess(const std::function<int()>& work) {
    pid_t pid = fork();
    // _exit leaves out the exit handlers and the flushing of stdio buffers that the child copied
    // from its parent, which would otherwise happen twice.
    if (pid == 0)
        _exit(work());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The child hands `shared` to nobody, drops its rights, proves that they are gone and only then
// runs the work. The parent turns the exit code into a result or a reason.
Unprivileged AsNobody(const std::string& shared, const std::function<int()>& work) {
    int status = InAnotherProcess([&] {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return NoSuchUser;
        nobodyUid = nobody->pw_uid;
        nobodyGid = nobody->pw_gid;
        // The files are handed over while the child is still root, as it could not do so
        // afterwards. FTW_PHYS keeps the walk from following links out of `shared`, and 16 bounds
        // the directories it holds open. Without root both this and the drop are skipped, and the
        // work runs as the present user.
        if (geteuid() == 0 && nftw(shared.c_str(), GiveAway, 16, FTW_PHYS) != 0)
            return CannotDrop;
        // The user id goes last: once it is given up, the child may no longer change its groups.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobodyGid) != 0 || setuid(nobodyUid) != 0))
            return CannotDrop;
        if (RightsStillKept(shared))
            return RightsKept;
        // The fork copied the parent's platform state, so the child starts it afresh under its new
        // user before the work uses it.
        PlatformReset();
        return work();
    });
    Unprivileged result;
    // The work shares its exit codes with the child's own, so it must not return 120 to 122, which
    // would be taken for a reason not to have run. A 3 from the work gives ran true and status 3,
    // and -1 gives ran false.
    switch (status) {
    case NoSuchUser:
        result.why = "the host has no user nobody";
        break;
    case CannotDrop:
        result.why = "the tests may not hand files to nobody or become nobody here";
        break;
    case RightsKept:
        result.why = "the unprivileged child still opens files without permission here";
        break;
    default:
        result.ran = status >= 0;
        result.status = status;
        if (!result.ran)
            result.why = "the unprivileged child did not end by itself";
    }
    return result;
}

std::vector<Going> EveryWayOfGoing() {
    return {Going::Removed, Going::RenamedAway, Going::Replaced};
}

const char* Describe(Going how) {
    switch (how) {
    case Going::Removed:
        return "removed";
    case Going::RenamedAway:
        return "renamed away";
    case Going::Replaced:
        return "replaced by another directory of its name";
    }
    return "?";
}

bool GoInAnotherProcess(const std::string& hostDir, Going how,
                        const std::map<std::string, std::string>& planted) {
    namespace fs = std::filesystem;
    // A child that crashes gives -1 and not 0, so that too counts as failure.
    return InAnotherProcess([&] {
               std::error_code error;
               if (how == Going::Removed) {
                   fs::remove_all(hostDir, error);
                   return error ? 1 : 0;
               }
               fs::rename(hostDir, hostDir + ".moved", error);
               // Renaming away ends here, well or badly. Only a replacement whose rename worked
               // goes on, as the old name must be free before a new directory can take it.
               if (error || how == Going::RenamedAway)
                   return error ? 1 : 0;
               fs::create_directory(hostDir, error);
               for (const auto& [name, content] : planted) {
                   fs::path path = fs::path(hostDir) / name;
                   // A name such as "sub/" becomes a directory and gets no file, so its content is
                   // ignored.
                   if (!name.empty() && name.back() == '/') {
                       fs::create_directories(path, error);
                       continue;
                   }
                   fs::create_directories(path.parent_path(), error);
                   std::ofstream(path, std::ios::binary) << content;
               }
               return error ? 1 : 0;
           }) == 0;
}
