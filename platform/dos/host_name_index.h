// The entries of a directory found by their host names: a table of entry numbers by the hash of
// the name, so that a look-up costs one hash and, mostly, one comparison: for a view asked
// again and again (each path resolved through it), and for the facts kept of a directory.
//
// The table holds numbers only; the names stay with their owner, which every call is given as
// `nameOf` (number -> name). Linear probing, removal by shifting back, so no marks of removed
// slots pile up in a directory that changes one entry at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace dos {

class HostNameIndex {
  public:
    static constexpr uint32_t None = UINT32_MAX;

    bool built() const { return built_; }
    void clear() {
        slots_.clear();
        count_ = 0;
        built_ = false;
    }

    template <class NameOf> void build(std::span<const uint32_t> numbers, NameOf nameOf) {
        slots_.assign(CapacityFor(numbers.size()), Slot{});
        count_ = 0;
        for (uint32_t number : numbers)
            place(HashOf(nameOf(number)), number);
        built_ = true;
    }

    template <class NameOf> void add(uint32_t number, NameOf nameOf) {
        if (!built_)
            return;
        if (2 * (count_ + 1) > slots_.size())
            rehash();
        place(HashOf(nameOf(number)), number);
    }

    // False when the number is not in the table.
    template <class NameOf> bool remove(uint32_t number, NameOf nameOf) {
        if (!built_)
            return true;
        size_t mask = slots_.size() - 1;
        size_t at = HashOf(nameOf(number)) & mask;
        while (slots_[at].number != number) {
            if (slots_[at].number == None)
                return false;
            at = (at + 1) & mask;
        }
        // Those after it in its run move back where their own start allows.
        for (size_t next = (at + 1) & mask; slots_[next].number != None; next = (next + 1) & mask) {
            size_t home = slots_[next].hash & mask;
            bool movable = at <= next ? home <= at || home > next : home <= at && home > next;
            if (movable) {
                slots_[at] = slots_[next];
                at = next;
            }
        }
        slots_[at] = Slot{};
        --count_;
        return true;
    }

    template <class NameOf> uint32_t find(std::string_view name, NameOf nameOf) const {
        if (slots_.empty())
            return None;
        uint32_t hash = HashOf(name);
        size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask; slots_[at].number != None; at = (at + 1) & mask)
            if (slots_[at].hash == hash && nameOf(slots_[at].number) == name)
                return slots_[at].number;
        return None;
    }

  private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t number = None;
    };

    static uint32_t HashOf(std::string_view name) {
        return uint32_t(std::hash<std::string_view>()(name));
    }
    static size_t CapacityFor(size_t count) {
        size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        return capacity;
    }

    void place(uint32_t hash, uint32_t number) {
        size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        while (slots_[at].number != None)
            at = (at + 1) & mask;
        slots_[at] = Slot{hash, number};
        ++count_;
    }

    void rehash() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(CapacityFor(count_ + 1), Slot{});
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.number != None)
                place(slot.hash, slot.number);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    bool built_ = false;
};

} // namespace dos
