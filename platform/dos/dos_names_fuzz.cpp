// Fuzz target of the 8.3 view of host names: any host names ("/" between them, the entries of
// one directory) get DOS names that parse back to themselves, are never devices or wildcards,
// and are unique in their directory; an alias depends on its own name alone, and a name two
// entries would share belongs to neither.
#include "dos/dir_view.h"
#include "dos/dos_names.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>

namespace {

// Views are ordered by the bytes of their names, unsigned.
bool Before(const dos::Fcb& a, const dos::Fcb& b) {
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// A name as the disk system reads it, when it is one it would accept as it stands.
void CheckDosName(const dos::Fcb& fcb) {
    Check(!dos::HasWildcards(fcb) && !dos::IsDeviceName(fcb));
    dos::Fcb again;
    Check(dos::ParseComponent(dos::FcbText(fcb), false, &again, nullptr) && again == fcb);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::set<std::string> names;
    while (!rest.empty() && names.size() < 16) {
        size_t slash = rest.find('/');
        std::string name(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (!name.empty() && name != "." && name != ".." && name.find('\0') == std::string::npos)
            names.insert(name);
    }

    dos::DirView view;
    view.hostDir = "/fuzz";
    for (const std::string& name : names) {
        dos::Fcb own;
        if (dos::OwnDosName(name, &own)) {
            CheckDosName(own);
            Check(name[0] != '.' && name.size() <= 12 * 4);
        }
        for (int level : {0, 16}) {
            dos::Fcb alias = dos::AliasName(name, level);
            CheckDosName(alias);
            Check(alias == dos::AliasName(name, level));
            Check(std::find(alias.begin(), alias.begin() + 8, '~') != alias.begin() + 8);
        }
        dos::ViewEntry entry;
        entry.host = name;
        entry.type = DT_REG;
        view.entries.push_back(entry);
    }

    dos::AssignNames(&view);
    Check(view.size() <= names.size());
    for (size_t place = 0; place < view.size(); ++place) {
        const dos::ViewEntry& entry = view[place];
        if (place > 0)
            Check(Before(view[place - 1].fcb, entry.fcb));
        Check(!std::binary_search(view.burnt.begin(), view.burnt.end(), entry.fcb, Before));
        Check(view.Find(entry.fcb) == &entry && view.PlaceOf(entry.fcb) == ptrdiff_t(place));
        Check(view.FindHost(entry.host) == &entry);
        dos::Fcb own;
        if (entry.level < 0)
            Check(dos::OwnDosName(entry.host, &own) && own == entry.fcb);
        else
            Check(entry.fcb == dos::AliasName(entry.host, entry.level));
    }
    return 0;
}
