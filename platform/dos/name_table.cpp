// Naming one directory's entries, and the newcomer's name.
#include "dos/name_table.h"

#include "dos/dos_aliases.h"
#include "dos/parallel_for.h"

#include <algorithm>
#include <cstring>

namespace dos {

int CompareFcb(const Fcb& a, const Fcb& b) {
    return std::memcmp(a.data(), b.data(), a.size());
}

GivenName BaseName(std::string_view hostName) {
    GivenName given;
    if (OwnDosName(hostName, &given.name))
        return given;
    return GivenName{AliasName(hostName, 0), 0};
}

GivenName NextName(std::string_view hostName, const GivenName& name) {
    int level = name.level + 1;
    return GivenName{AliasName(hostName, level), int8_t(level)};
}

namespace {

// A name as two numbers that order as the name does, with the entry's place.
struct SortKey {
    uint64_t high; // the first eight characters
    uint64_t low;  // the last three, then the place
    bool operator<(const SortKey& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
};

SortKey KeyOf(const Fcb& fcb, uint32_t place) {
    uint64_t high = 0;
    for (int i = 0; i < 8; ++i)
        high = high << 8 | uint8_t(fcb[i]);
    uint64_t low = uint64_t(uint8_t(fcb[8])) << 56 | uint64_t(uint8_t(fcb[9])) << 48 |
                   uint64_t(uint8_t(fcb[10])) << 40;
    return SortKey{high, low | place};
}

// The places of the named entries in name order; the names are sorted as keys, in slices at
// once when there are many, then merged.
std::vector<uint32_t> OrderByName(const std::vector<NamedEntry>& entries) {
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].named)
            keys.push_back(KeyOf(entries[i].given.name, i));
    constexpr size_t Slice = 16384;
    if (keys.size() < 2 * Slice) {
        std::sort(keys.begin(), keys.end());
    } else {
        size_t slices = std::min<size_t>(8, keys.size() / Slice);
        size_t width = (keys.size() + slices - 1) / slices;
        ParallelFor(slices, 1, [&](size_t begin, size_t end) {
            for (size_t s = begin; s < end; ++s)
                std::sort(keys.begin() + ptrdiff_t(std::min(keys.size(), s * width)),
                          keys.begin() + ptrdiff_t(std::min(keys.size(), (s + 1) * width)));
        });
        for (size_t merged = width; merged < keys.size(); merged += width)
            std::inplace_merge(keys.begin(), keys.begin() + ptrdiff_t(merged),
                               keys.begin() + ptrdiff_t(std::min(keys.size(), merged + width)));
    }
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = uint32_t(keys[i].low);
    return order;
}

bool FcbLess(const Fcb& a, const Fcb& b) {
    return CompareFcb(a, b) < 0;
}

// One naming in progress.
class Naming {
  public:
    Naming(std::span<const std::string_view> hosts, const NamesShown& shown)
        : hosts_(hosts), shown_(shown), fixed_(hosts.size(), false), moved_(hosts.size(), false) {
        out_.entries.resize(hosts.size());
    }

    DirectoryNames Run() {
        std::vector<NamedEntry>& entries = out_.entries;
        ParallelFor(entries.size(), 8192, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                entries[i].given = BaseName(hosts_[i]);
                entries[i].named = true;
            }
        });
        if (shown_.kept)
            for (size_t i = 0; i < entries.size(); ++i)
                if (const GivenName* kept = shown_.kept(hosts_[i])) {
                    entries[i].given = *kept;
                    entries[i].met = true;
                    fixed_[i] = true;
                }
        out_.order = OrderByName(entries);
        ResolveFirstMeetings();
        if (moving_.empty())
            return std::move(out_);
        MoveOn();
        for (size_t k = 0; k < entries.size(); ++k)
            if (moved_[k]) {
                entries[k].given = moves_[k];
                entries[k].named = moves_[k].level <= MaxAliasLevel;
            }
        out_.order = OrderByName(entries);
        return std::move(out_);
    }

  private:
    // Entries that want one name: the one that showed under it before keeps it (-1: none does).
    // Every one of them has met another.
    int64_t Keeper(const std::vector<uint32_t>& members, const Fcb& name) {
        int64_t keeper = -1;
        int fixedCount = 0;
        for (uint32_t m : members) {
            out_.entries[m].met = true;
            if (fixed_[m]) {
                ++fixedCount;
                keeper = m;
            }
        }
        if (fixedCount > 1) {
            for (uint32_t m : members)
                fixed_[m] = false;
            return -1;
        }
        if (fixedCount == 0 && shown_.earlier) {
            for (uint32_t m : members) {
                std::optional<GivenName> earlier = shown_.earlier(hosts_[m]);
                if (earlier && earlier->name == name) {
                    if (keeper >= 0)
                        return -1; // two claims: neither is believed
                    keeper = m;
                }
            }
            if (keeper >= 0)
                fixed_[size_t(keeper)] = true;
        }
        return keeper;
    }

    void Burn(const Fcb& name) {
        auto at = std::lower_bound(burnt_.begin(), burnt_.end(), name, FcbLess);
        if (at == burnt_.end() || *at != name)
            burnt_.insert(at, name);
    }

    bool IsBurnt(const Fcb& name) const {
        return std::binary_search(burnt_.begin(), burnt_.end(), name, FcbLess);
    }

    // Entries that read the same first name meet.
    void ResolveFirstMeetings() {
        const std::vector<NamedEntry>& entries = out_.entries;
        const std::vector<uint32_t>& order = out_.order;
        std::vector<uint32_t> members;
        for (size_t i = 0; i < order.size();) {
            size_t j = i + 1;
            while (j < order.size() && entries[order[j]].given.name == entries[order[i]].given.name)
                ++j;
            if (j - i > 1) {
                members.assign(order.begin() + ptrdiff_t(i), order.begin() + ptrdiff_t(j));
                const Fcb& name = entries[order[i]].given.name;
                int64_t keeper = Keeper(members, name);
                if (keeper < 0)
                    Burn(name);
                for (uint32_t m : members)
                    if (m != keeper)
                        Move(m);
            }
            i = j;
        }
    }

    void Move(uint32_t k) {
        if (moves_.empty())
            moves_.resize(out_.entries.size());
        if (!moved_[k])
            moves_[k] = out_.entries[k].given;
        moved_[k] = true;
        fixed_[k] = false;
        moving_.push_back(k);
    }

    // The entry that never moved and holds this name, or -1.
    int64_t SettledHolder(const Fcb& name) const {
        const std::vector<NamedEntry>& entries = out_.entries;
        auto range = std::equal_range(
            out_.order.begin(), out_.order.end(), name, [&](const auto& a, const auto& b) {
                if constexpr (std::is_same_v<std::decay_t<decltype(a)>, uint32_t>)
                    return FcbLess(entries[a].given.name, b);
                else
                    return FcbLess(a, entries[b].given.name);
            });
        for (auto it = range.first; it != range.second; ++it)
            if (!moved_[*it])
                return *it;
        return -1;
    }

    // The entries that lost their name take their next one, until none meets another name.
    // Meetings are rare: the others keep their place meanwhile.
    void MoveOn() {
        std::vector<uint32_t> placed; // moved entries that hold a new name for now
        std::vector<uint32_t> candidates, members;
        while (!moving_.empty()) {
            std::vector<uint32_t> moving = std::move(moving_);
            moving_.clear();
            candidates = placed;
            for (uint32_t k : moving) {
                moves_[k] = NextName(hosts_[k], moves_[k]);
                if (moves_[k].level <= MaxAliasLevel)
                    candidates.push_back(k);
            }
            std::sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
                return FcbLess(moves_[a].name, moves_[b].name);
            });
            placed.clear();
            for (size_t i = 0; i < candidates.size();) {
                size_t j = i + 1;
                const Fcb& name = moves_[candidates[i]].name;
                while (j < candidates.size() && moves_[candidates[j]].name == name)
                    ++j;
                int64_t holder = SettledHolder(name);
                members.assign(candidates.begin() + ptrdiff_t(i),
                               candidates.begin() + ptrdiff_t(j));
                if (holder >= 0)
                    members.push_back(uint32_t(holder));
                if (members.size() == 1) {
                    if (IsBurnt(name))
                        moving_.push_back(members[0]);
                    else
                        placed.push_back(members[0]);
                } else {
                    int64_t keeper = Keeper(members, name);
                    if (keeper < 0)
                        Burn(name);
                    for (uint32_t m : members) {
                        if (m == keeper) {
                            if (m != holder)
                                placed.push_back(m);
                        } else if (m == holder) {
                            Move(m);
                        } else {
                            moving_.push_back(m);
                        }
                    }
                }
                i = j;
            }
        }
    }

    std::span<const std::string_view> hosts_;
    const NamesShown& shown_;
    DirectoryNames out_;
    std::vector<bool> fixed_; // holds its name: kept, or it showed under it before
    std::vector<bool> moved_;
    std::vector<GivenName> moves_; // the names of moved entries
    std::vector<uint32_t> moving_;
    std::vector<Fcb> burnt_; // sorted: names met where nobody kept them, so nobody takes them
};

} // namespace

DirectoryNames NameDirectory(std::span<const std::string_view> hosts, const NamesShown& shown) {
    return Naming(hosts, shown).Run();
}

NewcomerName NameForNewcomer(std::string_view host, const std::function<bool(const Fcb&)>& holds) {
    NewcomerName newcomer;
    for (GivenName given = BaseName(host); given.level <= MaxAliasLevel;
         given = NextName(host, given)) {
        if (!holds(given.name)) {
            newcomer.given = given;
            newcomer.named = true;
            return newcomer;
        }
        newcomer.met.push_back(given.name);
    }
    return newcomer;
}

} // namespace dos
