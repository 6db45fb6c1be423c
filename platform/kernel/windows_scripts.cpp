// The scripts of the Windows directory: each a #!/bin/sh file under a program's name.
#include "kernel/windows_scripts.h"

#include "dos/dir_view.h"
#include "dos/host_paths.h"
#include "kernel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {

namespace {

struct Script {
    const char* name;
    const char* text;
};

// The editor: the one the user has chosen for every program, else nano, else vi, which every
// POSIX system has. A chosen editor may carry its own options ("emacs -nw").
constexpr Script Scripts[] = {
    {"NOTEPAD.EXE", "#!/bin/sh\n"
                    "# Notepad: opens the files named in its arguments in your editor:\n"
                    "# $VISUAL, else $EDITOR, else nano, else vi. Written once by Quorvel;\n"
                    "# edit it to choose another editor.\n"
                    "editor=${VISUAL:-${EDITOR:-nano}}\n"
                    "command -v \"${editor%% *}\" >/dev/null 2>&1 || editor=vi\n"
                    "set -f\n"
                    "exec $editor \"$@\"\n"},
};

bool WriteNewFile(const std::string& path, const char* text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0)
        return false;
    size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, text + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    if (done < length) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace

void WriteWindowsScripts() {
    char windows[80];
    if (GetWindowsDirectory(windows, sizeof windows) >= sizeof windows)
        return;
    auto directory = DosPathToHost(windows);
    if (!directory)
        return;
    if (mkdir(directory->c_str(), 0777) == 0)
        dos::InvalidateDirView(directory->substr(0, directory->rfind('/')));
    bool wrote = false;
    for (const Script& script : Scripts) {
        std::string dosPath = std::string(windows) + "\\" + script.name;
        // An existing file under any host spelling of the name is the user's.
        if (auto existing = DosPathToHost(dosPath.c_str())) {
            struct stat st;
            if (lstat(existing->c_str(), &st) == 0)
                continue;
        }
        wrote = WriteNewFile(*directory + "/" + script.name, script.text) || wrote;
    }
    if (wrote)
        dos::InvalidateDirView(*directory);
}

} // namespace kernel
