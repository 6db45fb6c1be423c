// Fuzz target of the 8.3 view of host names: any host names ("/" between them, the entries of
// one directory) get DOS names that parse back to themselves, are never devices or wildcards,
// and are unique in their directory; an alias depends on its own name alone, and a name two
// entries would share belongs to neither.
#include "dos/dos_aliases.h"
#include "dos/dos_names.h"
#include "dos/name_table.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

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

    std::vector<std::string_view> hosts;
    for (const std::string& name : names) {
        dos::Fcb own;
        if (dos::OwnDosName(name, &own)) {
            CheckDosName(own);
            Check(name[0] != '.' && name.size() <= 12 * 4);
        }
        for (int level : {0, dos::MaxAliasLevel}) {
            dos::Fcb alias = dos::AliasName(name, level);
            CheckDosName(alias);
            Check(alias == dos::AliasName(name, level));
            Check(std::find(alias.begin(), alias.begin() + 8, '~') != alias.begin() + 8);
        }
        hosts.push_back(name);
    }

    // Named as read, and again in the reverse order: the names never depend on the order.
    dos::DirectoryNames named = dos::NameDirectory(hosts, {});
    std::vector<std::string_view> reversed(hosts.rbegin(), hosts.rend());
    dos::DirectoryNames again = dos::NameDirectory(reversed, {});
    Check(named.entries.size() == hosts.size() && again.entries.size() == hosts.size());
    std::map<std::string_view, dos::GivenName> given;
    for (size_t place = 0; place < hosts.size(); ++place) {
        const dos::NamedEntry& entry = named.entries[place];
        const dos::NamedEntry& twin = again.entries[hosts.size() - 1 - place];
        Check(entry.named == twin.named && (!entry.named || entry.given == twin.given));
        if (!entry.named)
            continue;
        CheckDosName(entry.given.name);
        dos::Fcb own;
        if (entry.given.level < 0)
            Check(dos::OwnDosName(hosts[place], &own) && own == entry.given.name);
        else
            Check(entry.given.name == dos::AliasName(hosts[place], entry.given.level));
        given[hosts[place]] = entry.given;
    }
    // Each name is held once, the order is the names' order, and a first name that two entries
    // would share belongs to neither.
    Check(named.order.size() == given.size());
    for (size_t at = 0; at < named.order.size(); ++at) {
        const dos::NamedEntry& entry = named.entries[named.order[at]];
        Check(entry.named);
        if (at > 0)
            Check(dos::CompareFcb(named.entries[named.order[at - 1]].given.name,
                                  entry.given.name) < 0);
    }
    for (size_t a = 0; a < hosts.size(); ++a)
        for (size_t b = a + 1; b < hosts.size(); ++b) {
            dos::GivenName first = dos::BaseName(hosts[a]);
            if (first.name != dos::BaseName(hosts[b]).name)
                continue;
            for (size_t place : {a, b})
                Check(!named.entries[place].named || named.entries[place].given.name != first.name);
        }
    return 0;
}
