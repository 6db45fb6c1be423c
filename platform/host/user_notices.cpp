// Notices for the user, told on standard error at the end of the run.
#include "host/user_notices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {

namespace {

struct Notes {
    std::mutex lock;
    std::vector<std::string> noted; // every text of this run, told or not
    size_t told = 0;                // the first `told` of them have been printed
};

Notes& TheNotes() {
    // Never destroyed: the exit handler may run after the destructors of static objects.
    static Notes* notes = new Notes;
    return *notes;
}

} // namespace

void NoteForUser(const std::string& text) {
    Notes& notes = TheNotes();
    std::lock_guard<std::mutex> hold(notes.lock);
    if (std::find(notes.noted.begin(), notes.noted.end(), text) == notes.noted.end())
        notes.noted.push_back(text);
}

std::vector<std::string> NotesForUser() {
    Notes& notes = TheNotes();
    std::lock_guard<std::mutex> hold(notes.lock);
    return std::vector<std::string>(notes.noted.begin() + ptrdiff_t(notes.told), notes.noted.end());
}

void TellNotesToUser() {
    Notes& notes = TheNotes();
    std::lock_guard<std::mutex> hold(notes.lock);
    for (; notes.told < notes.noted.size(); ++notes.told)
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                     notes.noted[notes.told].c_str());
    std::fflush(stderr);
}

void TellNotesToUserAtExit() {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit([] { TellNotesToUser(); }); });
}

void ResetNotesForUser() {
    Notes& notes = TheNotes();
    std::lock_guard<std::mutex> hold(notes.lock);
    notes.noted.clear();
    notes.told = 0;
}

} // namespace host
