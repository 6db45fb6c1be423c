// The kept facts, by directory and then by name, so that a change to a directory forgets its
// entries at once.
#include "dos/entry_facts_cache.h"

#include "dos/host_name_index.h"
#include "dos/string_hash.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace dos {

namespace {

// Across all directories: enough for a listing of a directory of a hundred thousand files to
// be read once and recalled after, at some twelve megabytes.
constexpr size_t MaxKept = 131072;

// One directory's facts in the order they were kept, found by name through a hash of their
// numbers. Forgotten ones stay, marked, until they are many.
struct Names {
    struct Item {
        std::string name;
        EntryInfo info;
        bool forgotten = false;
    };
    std::vector<Item> items;
    HostNameIndex index;
    size_t live = 0;

    auto NameOf() const {
        return [this](uint32_t i) { return std::string_view(items[i].name); };
    }
    Names() { index.build({}, NameOf()); }
    size_t size() const { return live; }

    const Item* find(std::string_view name, size_t* next) const {
        if (next && *next < items.size()) {
            const Item& guess = items[*next];
            if (!guess.forgotten && guess.name == name)
                return &items[(*next)++];
        }
        uint32_t at = index.find(name, NameOf());
        if (at == HostNameIndex::None)
            return nullptr;
        if (next)
            *next = size_t(at) + 1;
        return &items[at];
    }

    // True when it is new.
    bool keep(std::string_view name, const EntryInfo& info) {
        uint32_t at = index.find(name, NameOf());
        if (at != HostNameIndex::None) {
            items[at].info = info;
            return false;
        }
        items.push_back(Item{std::string(name), info});
        index.add(uint32_t(items.size() - 1), NameOf());
        ++live;
        return true;
    }

    // True when it was kept.
    bool forget(std::string_view name) {
        uint32_t at = index.find(name, NameOf());
        if (at == HostNameIndex::None)
            return false;
        index.remove(at, NameOf());
        items[at].forgotten = true;
        --live;
        if (items.size() > 2 * live + 64)
            compact();
        return true;
    }

  private:
    void compact() {
        std::erase_if(items, [](const Item& item) { return item.forgotten; });
        std::vector<uint32_t> numbers(items.size());
        for (uint32_t i = 0; i < numbers.size(); ++i)
            numbers[i] = i;
        index.build(numbers, NameOf());
    }
};

struct Kept {
    using ByDir = std::unordered_map<std::string, Names, StringHash, std::equal_to<>>;
    ByDir byDir;
    // Moves on whenever a directory's facts are let go: a cursor's directory is good while it
    // stands (the table's entries stay where they are as it grows).
    uint64_t generation = 1;
    size_t count = 0;
    uint64_t tick = 0;
    uint64_t floor = 0; // where every directory's count stands at least
    std::unordered_map<std::string, uint64_t, StringHash, std::equal_to<>> forgotten;
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

constexpr size_t MaxCounted = 4096;

void CountForgetting(std::string_view hostDir) {
    Kept& kept = TheKept();
    if (kept.forgotten.size() >= MaxCounted) {
        kept.forgotten.clear();
        kept.floor = ++kept.tick;
        return;
    }
    auto it = kept.forgotten.find(hostDir);
    if (it == kept.forgotten.end())
        it = kept.forgotten.emplace(std::string(hostDir), 0).first;
    it->second = ++kept.tick;
}

void CountForgettingAll() {
    Kept& kept = TheKept();
    kept.forgotten.clear();
    kept.floor = ++kept.tick;
}

// Room for one more of a directory: the other directories' facts go first; a directory that
// fills the bound alone keeps what it has. Facts let go for room were true, so nothing counts
// as forgotten.
bool MakeRoom(std::string_view hostDir) {
    Kept& kept = TheKept();
    if (kept.count < MaxKept)
        return true;
    for (auto it = kept.byDir.begin(); it != kept.byDir.end();) {
        if (it->first == hostDir) {
            ++it;
            continue;
        }
        kept.count -= it->second.size();
        it = kept.byDir.erase(it);
        ++kept.generation;
    }
    return kept.count < MaxKept;
}

} // namespace

bool RecallFacts(std::string_view hostDir, std::string_view name, EntryInfo* info,
                 RecallCursor* cursor) {
    Kept& kept = TheKept();
    using Dir = Kept::ByDir::value_type;
    const Dir* dir = cursor && cursor->generation == kept.generation
                         ? static_cast<const Dir*>(cursor->dir)
                         : nullptr;
    if (!dir || dir->first != hostDir) {
        auto found = kept.byDir.find(hostDir);
        if (found == kept.byDir.end())
            return false;
        dir = &*found;
        if (cursor)
            *cursor = RecallCursor{cursor->next, dir, kept.generation};
    }
    const Names::Item* item = dir->second.find(name, cursor ? &cursor->next : nullptr);
    if (!item)
        return false;
    *info = item->info;
    return true;
}

void KeepFacts(std::string_view hostDir, std::string_view name, const EntryInfo& info) {
    Kept& kept = TheKept();
    if (!MakeRoom(hostDir))
        return;
    auto dir = kept.byDir.find(hostDir);
    if (dir == kept.byDir.end())
        dir = kept.byDir.emplace(std::string(hostDir), Names()).first;
    kept.count += dir->second.keep(name, info);
}

void ForgetFacts(std::string_view hostDir, std::string_view name) {
    CountForgetting(hostDir);
    Kept& kept = TheKept();
    auto dir = kept.byDir.find(hostDir);
    if (dir == kept.byDir.end())
        return;
    if (dir->second.forget(name))
        --kept.count;
}

void ForgetFactsOf(std::string_view hostDir) {
    CountForgetting(hostDir);
    Kept& kept = TheKept();
    auto dir = kept.byDir.find(hostDir);
    if (dir == kept.byDir.end())
        return;
    kept.count -= dir->second.size();
    kept.byDir.erase(dir);
    ++kept.generation;
}

void ForgetFactsFrom(const std::string& hostDir) {
    CountForgettingAll();
    Kept& kept = TheKept();
    std::string prefix = hostDir == "/" ? hostDir : hostDir + "/";
    for (auto it = kept.byDir.begin(); it != kept.byDir.end();) {
        if (it->first == hostDir || it->first.compare(0, prefix.size(), prefix) == 0) {
            kept.count -= it->second.size();
            it = kept.byDir.erase(it);
            ++kept.generation;
        } else {
            ++it;
        }
    }
}

void ForgetAllFacts() {
    CountForgettingAll();
    TheKept().byDir.clear();
    TheKept().count = 0;
    ++TheKept().generation;
}

uint64_t FactsForgotten(std::string_view hostDir) {
    const Kept& kept = TheKept();
    auto it = kept.forgotten.find(hostDir);
    return it == kept.forgotten.end() ? kept.floor : std::max(kept.floor, it->second);
}

} // namespace dos
