// The host name a new entry takes: its source's where that keeps the DOS view as it is.
#include "dos/new_entry_names.h"

#include "dos/dir_view.h"
#include "dos/dos_paths.h"
#include "dos/name_table.h"

namespace dos {

namespace {

// Whether the source's host name can be the new entry's: it is asked for under the DOS name it
// shows under, it would show under that very name in the new directory, and nothing there has
// it (an entry that shows under another name would be replaced, or meet it).
bool SourceNameFits(const NewEntry& entry, const EntrySource& source) {
    if (source.host.empty() || source.dos != entry.dos || IsWorkFileName(source.host))
        return false;
    // A file of that name in a root is the drive's label, never a listed file.
    if (entry.driveRoot && source.host == LabelFileName)
        return false;
    int error = 0;
    std::shared_ptr<const DirView> view = GetDirView(entry.hostDir, entry.driveRoot, &error);
    if (!view || view->FindHost(source.host))
        return false;
    NewcomerName newcomer = NameForNewcomer(
        source.host, [&view](const Fcb& fcb) { return view->Find(fcb) != nullptr; });
    return newcomer.named && newcomer.given.name == source.dos;
}

} // namespace

NewEntry NewEntryAt(const ResolvedPath& to) {
    return NewEntry{to.hostParent, to.hostNames.size() == 1, to.lastFcb,
                    to.hostNames.empty() ? std::string() : to.hostNames.back()};
}

EntrySource SourceAt(const ResolvedPath& from) {
    return EntrySource{from.hostNames.empty() ? std::string() : from.hostNames.back(),
                       from.lastFcb};
}

std::vector<std::string> HostNamesFor(const NewEntry& entry, const EntrySource* source) {
    std::vector<std::string> names;
    if (source && source->host != entry.givenHost && SourceNameFits(entry, *source))
        names.push_back(source->host);
    names.push_back(entry.givenHost);
    return names;
}

int MakeUnderFirstName(const std::vector<std::string>& names,
                       const std::function<int(const std::string& name)>& make,
                       std::string* made) {
    // Every make is one that never replaces, so a second try can only make a new entry: the
    // reason the first failed (a name too long for the filesystem, characters it refuses, a
    // name that appeared meanwhile) matters only when the last fails too.
    int error = 0;
    for (const std::string& name : names) {
        error = make(name);
        if (!error) {
            *made = name;
            return 0;
        }
    }
    return error;
}

} // namespace dos
