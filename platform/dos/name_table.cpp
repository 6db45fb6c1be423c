// Naming one directory's entries, and the newcomer's name.
#include "dos/name_table.h"

#include "dos/parallel_for.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dos {

int CompareFcb(const Fcb& a, const Fcb& b) {
    // The first eight characters as one number in the order of their bytes, then the last
    // three: a naming compares names many thousand times, a library call each costs more.
    uint64_t headA, headB;
    std::memcpy(&headA, a.data(), sizeof headA);
    std::memcpy(&headB, b.data(), sizeof headB);
    if (headA != headB) {
        if constexpr (std::endian::native == std::endian::little) {
            headA = __builtin_bswap64(headA);
            headB = __builtin_bswap64(headB);
        }
        return headA < headB ? -1 : 1;
    }
    for (size_t i = sizeof headA; i < a.size(); ++i)
        if (a[i] != b[i])
            return uint8_t(a[i]) < uint8_t(b[i]) ? -1 : 1;
    return 0;
}

GivenName BaseName(std::string_view hostName, const AliasForm& form) {
    GivenName given;
    if (OwnDosName(hostName, &given.name))
        return given;
    return GivenName{AliasName(hostName, 0, form), 0};
}

GivenName NextName(std::string_view hostName, const GivenName& name, const AliasForm& form) {
    int level = name.level + 1;
    return GivenName{AliasName(hostName, level, form), int8_t(level)};
}

namespace {

// A name as two numbers that order as the name does, with the entry's place.
struct SortKey {
    uint64_t high; // the first eight characters
    uint64_t low;  // the last three, then the place
    bool operator<(const SortKey& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
    uint32_t place() const { return uint32_t(low); }
    // The same name at another place.
    SortKey At(uint32_t other) const {
        return SortKey{high, (low & ~uint64_t(0xFFFFFFFF)) | other};
    }
    Fcb name() const {
        Fcb fcb;
        for (int i = 0; i < 8; ++i)
            fcb[size_t(i)] = char(high >> (56 - 8 * i));
        for (int i = 0; i < 3; ++i)
            fcb[size_t(8 + i)] = char(low >> (56 - 8 * i));
        return fcb;
    }
    bool SameName(const SortKey& other) const {
        return high == other.high && (low >> 32) == (other.low >> 32);
    }
    bool NameBefore(const SortKey& other) const {
        return high != other.high ? high < other.high : (low >> 32) < (other.low >> 32);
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

// The first key from `from` on whose name is not before `name`'s, in keys in name order: a
// gallop, as later rounds of moves set a few names against many.
size_t FirstNotBefore(const std::vector<SortKey>& keys, size_t from, const SortKey& name) {
    size_t low = from, high = keys.size();
    for (size_t step = 1; low < high; step *= 2) {
        size_t probe = std::min(high, low + step) - 1;
        if (!keys[probe].NameBefore(name)) {
            high = probe;
            break;
        }
        low = probe + 1;
    }
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (keys[middle].NameBefore(name))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Merges two sorted runs into `out`, in pieces at once when they are long: each piece is cut
// at a key of the first run and where that key falls in the second. Keys are all different
// (the place is part of each), so the pieces meet exactly.
void MergeRuns(std::span<const SortKey> a, std::span<const SortKey> b, SortKey* out) {
    constexpr size_t Piece = 16384;
    size_t pieces = std::min<size_t>(8, (a.size() + b.size()) / Piece);
    if (pieces < 2 || a.size() < pieces) {
        std::merge(a.begin(), a.end(), b.begin(), b.end(), out);
        return;
    }
    std::vector<size_t> cutA(pieces + 1), cutB(pieces + 1);
    cutA[pieces] = a.size();
    cutB[pieces] = b.size();
    for (size_t p = 1; p < pieces; ++p) {
        cutA[p] = a.size() * p / pieces;
        cutB[p] = size_t(std::lower_bound(b.begin(), b.end(), a[cutA[p]]) - b.begin());
    }
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p)
            std::merge(a.begin() + ptrdiff_t(cutA[p]), a.begin() + ptrdiff_t(cutA[p + 1]),
                       b.begin() + ptrdiff_t(cutB[p]), b.begin() + ptrdiff_t(cutB[p + 1]),
                       out + cutA[p] + cutB[p]);
    });
}

// Sorts keys, in slices at once when there are many, then merged two by two.
void SortKeys(std::vector<SortKey>& keys) {
    constexpr size_t Slice = 16384;
    if (keys.size() < 2 * Slice) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    size_t slices = std::min<size_t>(8, keys.size() / Slice);
    size_t width = (keys.size() + slices - 1) / slices;
    ParallelFor(slices, 1, [&](size_t begin, size_t end) {
        for (size_t s = begin; s < end; ++s)
            std::sort(keys.begin() + ptrdiff_t(std::min(keys.size(), s * width)),
                      keys.begin() + ptrdiff_t(std::min(keys.size(), (s + 1) * width)));
    });
    std::vector<SortKey> spare(keys.size());
    for (; width < keys.size(); width *= 2) {
        size_t pairs = (keys.size() + 2 * width - 1) / (2 * width);
        ParallelFor(pairs, 1, [&](size_t begin, size_t end) {
            for (size_t pair = begin; pair < end; ++pair) {
                size_t start = pair * 2 * width;
                size_t middle = std::min(keys.size(), start + width);
                size_t stop = std::min(keys.size(), start + 2 * width);
                MergeRuns(std::span<const SortKey>(keys.data() + start, middle - start),
                          std::span<const SortKey>(keys.data() + middle, stop - middle),
                          spare.data() + start);
            }
        });
        keys.swap(spare);
    }
}

// The named entries' names as keys, in name order.
std::vector<SortKey> KeysByName(const std::vector<NamedEntry>& entries) {
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].named)
            keys.push_back(KeyOf(entries[i].given.name, i));
    SortKeys(keys);
    return keys;
}

std::vector<uint32_t> PlacesOf(const std::vector<SortKey>& keys) {
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].place();
    return order;
}

// Puts places (all different, each below `count`) in rising order. A round of moves makes each
// name from its host name and writes it beside the entry's: in the order of the names that
// would jump across memory at every step, in the order of places it walks along it.
void InPlaceOrder(std::vector<uint32_t>& places, size_t count) {
    if (places.size() * 32 < count) {
        std::sort(places.begin(), places.end());
        return;
    }
    std::vector<bool> present(count, false);
    for (uint32_t place : places)
        present[place] = true;
    places.clear();
    for (uint32_t place = 0; place < count; ++place)
        if (present[place])
            places.push_back(place);
}

// One naming in progress. Names are compared as keys throughout: the meetings are found by
// sorting, and a round of moves is set against the names that stay by one walk along both.
class Naming {
  public:
    Naming(std::span<const std::string_view> hosts, const NamesShown& shown, const AliasForm& form)
        : hosts_(hosts), shown_(shown), form_(form), fixed_(hosts.size(), false),
          moved_(hosts.size(), false) {
        out_.entries.resize(hosts.size());
    }

    DirectoryNames Run() {
        std::vector<NamedEntry>& entries = out_.entries;
        // The kept names are only read here, so they are looked up beside the first names, in
        // the same threads; an entry marks itself, as the flags are packed and shared.
        ParallelFor(entries.size(), 8192, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const GivenName* kept = shown_.kept ? shown_.kept(hosts_[i]) : nullptr;
                entries[i].given = kept ? *kept : BaseName(hosts_[i], form_);
                entries[i].named = true;
                entries[i].met = kept != nullptr;
            }
        });
        if (shown_.kept)
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].met)
                    fixed_[i] = true;
        keys_ = KeysByName(entries);
        ResolveFirstMeetings();
        if (moving_.empty()) {
            out_.order = PlacesOf(keys_);
            return std::move(out_);
        }
        std::vector<SortKey> placed = MoveOn();
        for (size_t k = 0; k < entries.size(); ++k)
            if (moved_[k]) {
                entries[k].given = moves_[k];
                entries[k].named = moves_[k].level <= MaxAliasLevel;
            }
        // Those that never moved are still in name order, and so are the moved that hold a
        // name: one walk along both puts every named entry in its place.
        std::erase_if(keys_, [this](const SortKey& key) { return moved_[key.place()]; });
        std::vector<SortKey> all(keys_.size() + placed.size());
        MergeRuns(keys_, placed, all.data());
        out_.order = PlacesOf(all);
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
            if (std::optional<std::string_view> holder = shown_.earlier(name)) {
                for (uint32_t m : members)
                    if (hosts_[m] == *holder) {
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

    // Entries that read the same first name meet.
    void ResolveFirstMeetings() {
        std::vector<uint32_t> members;
        for (size_t i = 0; i < keys_.size();) {
            size_t j = i + 1;
            while (j < keys_.size() && keys_[j].SameName(keys_[i]))
                ++j;
            if (j - i > 1) {
                members.clear();
                for (size_t k = i; k < j; ++k)
                    members.push_back(keys_[k].place());
                // The name from the key: the entries lie far apart in memory.
                int64_t keeper = Keeper(members, keys_[i].name());
                if (keeper < 0)
                    burnt_.push_back(keys_[i].At(0));
                for (uint32_t m : members)
                    if (m != keeper)
                        Move(m);
            }
            i = j;
        }
    }

    void Move(uint32_t k) {
        // Every entry's name as it stands, copied in one pass: an entry's name does not change
        // until it moves, and most move in a crowded directory.
        if (moves_.empty()) {
            moves_.reserve(out_.entries.size());
            for (const NamedEntry& entry : out_.entries)
                moves_.push_back(entry.given);
        }
        moved_[k] = true;
        fixed_[k] = false;
        moving_.push_back(k);
    }

    // The entries that lost their name take their next one, until none meets another name or
    // one that was met where nobody kept it. The others keep their place meanwhile. Gives the
    // moved entries that hold a name, as keys in name order.
    std::vector<SortKey> MoveOn() {
        std::vector<SortKey> placed; // moved entries that hold a new name for now
        std::vector<SortKey> stay, added, newlyBurnt, nextKeys;
        std::vector<size_t> lost; // places in `placed` of those that lose their name
        std::vector<uint32_t> members;
        // A key no entry has: its next name is past the last level.
        constexpr SortKey Dropped{~uint64_t(0), ~uint64_t(0)};
        while (!moving_.empty()) {
            std::vector<uint32_t> moving = std::move(moving_);
            moving_.clear();
            InPlaceOrder(moving, hosts_.size());
            // The keys are made where the names are, while they are at hand.
            nextKeys.resize(moving.size());
            ParallelFor(moving.size(), 8192, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i) {
                    GivenName& move = moves_[moving[i]];
                    move = NextName(hosts_[moving[i]], move, form_);
                    nextKeys[i] =
                        move.level <= MaxAliasLevel ? KeyOf(move.name, moving[i]) : Dropped;
                }
            });
            std::erase_if(nextKeys, [&](const SortKey& key) {
                return key.low == Dropped.low && key.high == Dropped.high;
            });
            SortKeys(nextKeys);
            // Only the round's names are walked, each with the entry placed before under it, if
            // any: one placed before that meets none of them stays as it is, as no name it
            // could meet (a holder, a burnt name) comes back.
            added.clear();
            lost.clear();
            newlyBurnt.clear();
            size_t settled = 0, burnt = 0, placedAt = 0;
            for (size_t i = 0; i < nextKeys.size();) {
                const SortKey& name = nextKeys[i];
                size_t j = i + 1;
                while (j < nextKeys.size() && nextKeys[j].SameName(name))
                    ++j;
                placedAt = FirstNotBefore(placed, placedAt, name);
                int64_t placedBefore = -1;
                if (placedAt < placed.size() && placed[placedAt].SameName(name))
                    placedBefore = placed[placedAt].place();
                // The entry that never moved and holds this name, if any.
                settled = FirstNotBefore(keys_, settled, name);
                int64_t holder = -1;
                for (size_t q = settled; q < keys_.size() && keys_[q].SameName(name); ++q)
                    if (!moved_[keys_[q].place()]) {
                        holder = keys_[q].place();
                        break;
                    }
                burnt = FirstNotBefore(burnt_, burnt, name);
                bool isBurnt = burnt < burnt_.size() && burnt_[burnt].SameName(name);
                members.clear();
                if (placedBefore >= 0)
                    members.push_back(uint32_t(placedBefore));
                for (size_t k = i; k < j; ++k)
                    members.push_back(nextKeys[k].place());
                if (holder >= 0)
                    members.push_back(uint32_t(holder));
                if (members.size() == 1) {
                    if (isBurnt)
                        moving_.push_back(members[0]);
                    else
                        added.push_back(name);
                } else {
                    int64_t keeper = Keeper(members, name.name());
                    if (keeper < 0 && !isBurnt)
                        newlyBurnt.push_back(name.At(0));
                    if (placedBefore >= 0 && placedBefore != keeper)
                        lost.push_back(placedAt);
                    for (uint32_t m : members) {
                        if (m == keeper) {
                            if (m != holder && m != placedBefore)
                                added.push_back(name.At(m));
                        } else if (m == holder) {
                            Move(m);
                        } else {
                            moving_.push_back(m);
                        }
                    }
                }
                i = j;
            }
            // Those placed before that lost their name leave; the round's placed join, both in
            // name order.
            stay.clear();
            stay.reserve(placed.size() - lost.size());
            size_t from = 0;
            for (size_t gone : lost) {
                stay.insert(stay.end(), placed.begin() + ptrdiff_t(from),
                            placed.begin() + ptrdiff_t(gone));
                from = gone + 1;
            }
            stay.insert(stay.end(), placed.begin() + ptrdiff_t(from), placed.end());
            placed.resize(stay.size() + added.size());
            MergeRuns(stay, added, placed.data());
            size_t before = burnt_.size();
            burnt_.insert(burnt_.end(), newlyBurnt.begin(), newlyBurnt.end());
            std::inplace_merge(burnt_.begin(), burnt_.begin() + ptrdiff_t(before), burnt_.end());
        }
        return placed;
    }

    std::span<const std::string_view> hosts_;
    const NamesShown& shown_;
    const AliasForm& form_;
    DirectoryNames out_;
    std::vector<SortKey> keys_; // the first names, in name order
    std::vector<bool> fixed_;   // holds its name: kept, or it showed under it before
    std::vector<bool> moved_;
    std::vector<GivenName> moves_; // every entry's name as it moves, once one has moved
    std::vector<uint32_t> moving_;
    std::vector<SortKey> burnt_; // sorted: names met where nobody kept them, so nobody takes them
};

} // namespace

DirectoryNames NameDirectory(std::span<const std::string_view> hosts, const NamesShown& shown,
                             const AliasForm& form) {
    return Naming(hosts, shown, form).Run();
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
