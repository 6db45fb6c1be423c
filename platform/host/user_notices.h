// Word for the user that has no place on the screen: what the platform found wrong with the
// files it reads for itself (a WIN.INI it had to ignore, a drive map it could not use). Such a
// text is noted when it is found and printed on standard error at the end of the run, after the
// screen has been given back, where it cannot be drawn over and the user can still read it.
#pragma once

#include <string>
#include <vector>

namespace host {

// Notes a text for the end of the run. Each text is told once in a run, however often the
// same thing is found again.
void NoteForUser(const std::string& text);

// The texts noted and not yet told, in the order they were first noted.
std::vector<std::string> NotesForUser();

// Prints the texts not yet told on standard error, one a line, each after the program's name.
void TellNotesToUser();

// Tells the notes when the process exits. Called before the screen is opened: handlers run in
// the reverse order of their registration, so the notes come after the screen is restored.
void TellNotesToUserAtExit();

// Forgets the notes, told or not (for PlatformReset).
void ResetNotesForUser();

} // namespace host
