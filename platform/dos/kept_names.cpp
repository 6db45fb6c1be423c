// The run's memory of names that met others.
#include "dos/kept_names.h"

#include "dos/string_hash.h"

#include <deque>
#include <unordered_map>

namespace dos {

// Keeps the names given to host files, by host directory, in one memory for the whole process.
// KeepNames replaces what a directory holds and KeepName adds to it; both first let MakeRoom drop
// the longest-kept other directories whole, to hold the total near MaxKeptNames. Every change has
// to keep total equal to the sum of the byHost sizes, and age in step with the keys of byDir.
// Pointers from KeptNamesIn and FindKeptName last only until their names are dropped or replaced.
class KeptNamesOfDir {
  public:
    std::unordered_map<std::string, GivenName, StringHash, std::equal_to<>> byHost;
};

namespace {

struct Memory {
    std::unordered_map<std::string, KeptNamesOfDir> byDir;
    std::deque<std::string> age; // directories in the order they were first kept
    size_t total = 0;
};

Memory& TheMemory() {
    static Memory memory;
    return memory;
}

// Leaves age alone: the caller takes the directory out of it.
void Erase(Memory& memory, std::unordered_map<std::string, KeptNamesOfDir>::iterator it) {
    memory.total -= it->second.byHost.size();
    memory.byDir.erase(it);
}

// Makes room for `more` names beside those of `hostDir`.
void MakeRoom(Memory& memory, const std::string& hostDir, size_t more) {
    while (memory.total + more > MaxKeptNames && !memory.age.empty()) {
        std::string oldest = std::move(memory.age.front());
        memory.age.pop_front();
        // The directory being filled is never dropped; it moves to the back and so counts as the
        // youngest. Once it stands alone there is nothing left to drop, and without the return the
        // loop would turn forever.
        if (oldest == hostDir) {
            memory.age.push_back(std::move(oldest));
            if (memory.age.size() == 1)
                return;
            continue;
        }
        if (auto it = memory.byDir.find(oldest); it != memory.byDir.end())
            Erase(memory, it);
    }
}

KeptNamesOfDir& Directory(Memory& memory, const std::string& hostDir) {
    auto [it, added] = memory.byDir.try_emplace(hostDir);
    if (added)
        memory.age.push_back(hostDir);
    return it->second;
}

void Forget(Memory& memory, const std::string& hostDir) {
    if (auto it = memory.byDir.find(hostDir); it != memory.byDir.end())
        Erase(memory, it);
    std::erase(memory.age, hostDir);
}

} // namespace

const KeptNamesOfDir* KeptNamesIn(const std::string& hostDir) {
    const Memory& memory = TheMemory();
    auto it = memory.byDir.find(hostDir);
    // An empty directory counts as none, so a caller that gets a pointer has at least one name.
    return it == memory.byDir.end() || it->second.byHost.empty() ? nullptr : &it->second;
}

const GivenName* FindKeptName(const KeptNamesOfDir& names, std::string_view host) {
    auto it = names.byHost.find(host);
    return it == names.byHost.end() ? nullptr : &it->second;
}

void KeepNames(const std::string& hostDir, std::vector<std::pair<std::string, GivenName>> names) {
    Memory& memory = TheMemory();
    // Too many names are not kept in part: the directory is forgotten, its earlier names included.
    if (names.empty() || names.size() > MaxKeptNames) {
        Forget(memory, hostDir);
        return;
    }
    if (auto it = memory.byDir.find(hostDir); it != memory.byDir.end()) {
        // The old names leave the total first, or MakeRoom would drop other directories to make
        // room for names about to go.
        memory.total -= it->second.byHost.size();
        it->second.byHost.clear();
    }
    MakeRoom(memory, hostDir, names.size());
    KeptNamesOfDir& dir = Directory(memory, hostDir);
    for (auto& [host, name] : names)
        dir.byHost.insert_or_assign(std::move(host), name);
    // Counted after the inserts, so a host given twice counts once, with its last name.
    memory.total += dir.byHost.size();
}

void KeepName(const std::string& hostDir, const std::string& host, const GivenName& name) {
    Memory& memory = TheMemory();
    MakeRoom(memory, hostDir, 1);
    KeptNamesOfDir& dir = Directory(memory, hostDir);
    // Only a host not yet known raises the total; a known one just gets its new name.
    if (dir.byHost.insert_or_assign(host, name).second)
        ++memory.total;
    // MakeRoom spares this directory, so its own growth past the limit is caught here.
    if (dir.byHost.size() > MaxKeptNames)
        Forget(memory, hostDir);
}

void ForgetKeptName(const std::string& hostDir, std::string_view host) {
    Memory& memory = TheMemory();
    auto it = memory.byDir.find(hostDir);
    if (it == memory.byDir.end())
        return;
    if (auto at = it->second.byHost.find(host); at != it->second.byHost.end()) {
        it->second.byHost.erase(at);
        --memory.total;
    }
    // The last name takes its directory along, so that no empty ones pile up in age.
    if (it->second.byHost.empty())
        Forget(memory, hostDir);
}

void ForgetKeptNamesFrom(const std::string& hostDir) {
    Memory& memory = TheMemory();
    if (memory.byDir.empty())
        return;
    // The slash keeps neighbours out: "/home/a" covers "/home/a/b" but not "/home/ab". The root
    // already ends in one.
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    for (auto it = memory.byDir.begin(); it != memory.byDir.end();) {
        bool below = it->first == hostDir || it->first.compare(0, prefix.size(), prefix) == 0;
        if (below) {
            memory.total -= it->second.byHost.size();
            it = memory.byDir.erase(it);
        } else {
            ++it;
        }
    }
    // Done once after the loop, for all directories that went.
    std::erase_if(memory.age, [&](const std::string& dir) { return !memory.byDir.count(dir); });
}

void ForgetAllKeptNames() {
    Memory& memory = TheMemory();
    memory.byDir.clear();
    memory.age.clear();
    memory.total = 0;
}

} // namespace dos
