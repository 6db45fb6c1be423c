// WinExec: starting a program from a command line, without a shell.
#include "charset/charset.h"
#include "dos/dos_paths.h"
#include "dos/host_paths.h"
#include "kernel.h"
#include "kernel/child_process.h"
#include "kernel/command_words.h"
#include "kernel/program_search.h"
#include "kernel/windows_scripts.h"
#include "screen/screen.h"
#include "user_windows.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr UINT FileNotFound = 2;
constexpr UINT PathNotFound = 3;
constexpr UINT OutOfMemory = 8;
constexpr UINT NotExecutable = 11;

std::string Oem(const std::string& ansi) {
    std::string oem(ansi);
    for (char& c : oem)
        c = char(charset::AnsiToOemChar(uint8_t(c)));
    return oem;
}

bool NamesADirectory(const std::string& word) {
    return word.find('\\') != std::string::npos || (word.size() >= 2 && word[1] == ':');
}

// What the child gets for one of the command line's words: the host path of an existing file
// or directory of the drives (relative to the current directory), or of a new name in an
// existing directory when the word spells out its directory; else the word itself, in the
// host's spelling. Nothing in it is ever interpreted. False for a word that spells out a place
// on a drive no host path reaches (a disk image): as it stands it would name another file.
bool HostArgument(const std::string& word, std::string* argument) {
    dos::ResolvedPath resolved;
    std::string oem = Oem(word);
    if (dos::ResolveDosPath(oem.c_str(), false, &resolved) == 0 &&
        (resolved.exists || NamesADirectory(word))) {
        *argument = resolved.hostPath;
        return true;
    }
    if (NamesADirectory(word) && OnDriveWithoutHostPaths(oem.c_str()))
        return false;
    *argument = charset::AnsiToUtf8(word);
    return true;
}

UINT ResultOfFailure(const kernel::StartFailure& failure, const std::string& program) {
    switch (failure.error) {
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
        return OutOfMemory;
    case ENOENT:
    case ENOTDIR:
        if (failure.step == kernel::StartFailure::Directory)
            return PathNotFound;
        // Gone since it was found: not found. Still there: its interpreter is missing.
        {
            struct stat st;
            return stat(program.c_str(), &st) == 0 ? NotExecutable : FileNotFound;
        }
    default:
        return NotExecutable;
    }
}

// A number above 32 that tells one start from another, as an instance handle would.
UINT InstanceNumber(pid_t pid) {
    return UINT(33 + uint32_t(pid) % (0x10000u - 33));
}

bool IsMinimizedStart(UINT show) {
    return show == UINT(SW_MINIMIZE) || show == UINT(SW_SHOWMINIMIZED) ||
           show == UINT(SW_SHOWMINNOACTIVE);
}

} // namespace

// Stands in for the system's WinExec. The command line (ANSI) is split into words at spaces (no
// quotes, no shell); the first word is found as the system finds programs (program_search.h)
// and run with the other words as its arguments, those that name files or directories of the
// drives handed over as host paths. The child starts in the host directory of the current
// directory. A normal start gives the terminal to the program and waits until it ends; the
// minimised shows (SW_MINIMIZE, SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE) start it detached, with
// no terminal, and return at once.
//
// Returns a number above 32 when the program started, else 2 (no such program, or a word that
// names a file on a disk image, which no host program can be handed), 3 (no such directory), 8 (no memory or processes left) or 11 (the file is not a program this host can
// run: a file without an execute bit, a DOS program, a batch file or program information file
// that is not a host script with a #! line). A .BAT or .PIF file runs here only as such a
// script: there is no command interpreter of the old system to read its commands.
// Differs from the system in that a normal start returns only when the program has ended: the
// terminal is the child's until then.
UINT WinExec(LPCSTR commandLine, UINT show) {
    if (!commandLine)
        return FileNotFound;
    std::vector<std::string> words = kernel::CommandWords(commandLine);
    if (words.empty())
        return FileNotFound;
    kernel::WriteWindowsScripts();
    kernel::ProgramLocation program = kernel::FindProgram(words[0]);
    if (program.error)
        return UINT(program.error);

    kernel::ChildCommand command;
    command.program = program.hostPath;
    for (size_t i = 1; i < words.size(); ++i) {
        std::string argument;
        if (!HostArgument(words[i], &argument))
            return FileNotFound;
        command.arguments.push_back(argument);
    }
    dos::ResolvedPath current;
    if (dos::ResolveDosPath(".", false, &current) != 0)
        return PathNotFound;
    command.directory = current.hostPath;

    pid_t pid = -1;
    kernel::StartFailure failure;
    if (IsMinimizedStart(show)) {
        failure = kernel::StartDetachedChild(command, &pid);
    } else {
        screen::Screen* terminal = screen::ActiveScreen();
        if (terminal)
            terminal->suspend();
        failure = kernel::RunChildAndWait(command, &pid);
        if (terminal)
            terminal->resume();
    }
    if (failure)
        return ResultOfFailure(failure, command.program);
    return InstanceNumber(pid);
}
