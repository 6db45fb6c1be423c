// The small host scripts in the Windows directory that stand for the system's own programs,
// so that the names the program knows (NOTEPAD.EXE, its default editor) start something real.
#pragma once

namespace kernel {

// Writes each script that the Windows directory lacks (making the directory when it is
// missing); a script that exists, edited by the user or not, is left alone. Does nothing when
// drive C cannot be reached.
void WriteWindowsScripts();

} // namespace kernel
