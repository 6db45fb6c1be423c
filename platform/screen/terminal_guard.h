// The terminal's last defence: whatever ends the process while the screen holds the terminal (a
// signal whose default is to end it, a crash, std::terminate), the terminal is given back first:
// mouse reports off, the normal screen, the shell's modes. Everything that takes is prepared
// while the screen is up, so that the handlers only write bytes and set the modes, which is safe
// in a signal handler. Then the process goes on to the end it was going to (the handler found
// before, else the default action: a core, a status).
#pragma once

#include <string_view>
#include <termios.h>

namespace screen {

// The screen has taken the terminal: `leave` is what sends it back to the normal screen, and
// `shellModes` the terminal modes it was found in. The first call puts the handlers in place.
void GuardTerminal(std::string_view leave, const termios& shellModes);

// The screen has given the terminal back by itself (closed, or handed to another program).
void ReleaseTerminalGuard();

// Gives the terminal back now, if it is still held; at most once for each GuardTerminal. Safe in
// a signal handler.
void RestoreGuardedTerminal();

// Writes all the bytes to the terminal (standard output), as far as it takes them. Safe in a
// signal handler.
void WriteToTerminal(std::string_view bytes);

} // namespace screen
