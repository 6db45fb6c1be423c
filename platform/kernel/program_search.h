// Finding the program that a command line names, as the system looks for it.
//
// A first word with a drive or a directory names its directory, and only that one is searched.
// A bare name is looked for in the current directory, then in the Windows directory, then in the
// directories of the host's PATH. In a directory of the drives, a name with an extension is
// looked for as it stands; a name without one as NAME.EXE, NAME.COM, NAME.BAT and NAME.PIF in
// that order, and then as NAME itself when that is a host program (host programs have no
// extensions; a plain data file of that name does not hide the programs further on). The first
// file found is the program, runnable or not. On the host's PATH only runnable files count, and
// a name with a program extension is also looked for without it, so that VI.EXE finds vi.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kernel {

struct ProgramLocation {
    // 0 found; 2 no such file; 3 the directory given does not exist (or its drive);
    // 11 the file found cannot be run here.
    int16_t error = 0;
    std::string hostPath;
};

// `word` is the command line's first word, in the ANSI set.
ProgramLocation FindProgram(std::string_view word);

// Whether a host file is one this process may run (a regular file with an execute bit for us).
bool IsRunnableHostFile(const std::string& hostPath);

} // namespace kernel
