#include "user/controls/list_items.h"

#include <algorithm>

namespace user::controls {

namespace {

// Blocks split when they pass this size; a sorted insertion then moves at most this many items.
constexpr size_t MaxBlock = 512;

} // namespace

unsigned char AnsiLowerChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    // Code page 1252: the accented capitals, and the four capitals of 0x8A-0x9F.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    }
    return c;
}

int CompareListTexts(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        if (a[i] == b[i])
            continue; // the same either way: a list's neighbours share most of their lead
        unsigned char x = AnsiLowerChar(static_cast<unsigned char>(a[i]));
        unsigned char y = AnsiLowerChar(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::pair<size_t, size_t> ListItems::locate(size_t index) const {
    // The end is where a list being filled in order is added to: no walk for it.
    if (index == size_ && !blocks_.empty())
        return {blocks_.size() - 1, blocks_.back().items.size()};
    size_t block = 0;
    while (block + 1 < blocks_.size() && index >= blocks_[block].items.size()) {
        index -= blocks_[block].items.size();
        block++;
    }
    return {block, index};
}

ListItem& ListItems::at(size_t index) {
    auto [block, offset] = locate(index);
    return blocks_[block].items[offset];
}

const ListItem& ListItems::at(size_t index) const {
    auto [block, offset] = locate(index);
    return blocks_[block].items[offset];
}

void ListItems::insert(size_t index, ListItem item) {
    if (blocks_.empty())
        blocks_.emplace_back();
    // A list filled in order grows at its end: a full last block is followed by a new one made
    // to its size at once, never split nor grown, so no item already added is moved.
    if (index == size_ && blocks_.back().items.size() >= MaxBlock) {
        blocks_.emplace_back();
        blocks_.back().items.reserve(MaxBlock);
    }
    auto [block, offset] = locate(index);
    Block& target = blocks_[block];
    if (item.selected) {
        target.selected++;
        selected_++;
    }
    target.items.insert(target.items.begin() + std::ptrdiff_t(offset), std::move(item));
    size_++;
    if (target.items.size() > MaxBlock)
        split(block);
}

void ListItems::split(size_t blockIndex) {
    Block upper;
    std::vector<ListItem>& items = blocks_[blockIndex].items;
    size_t half = items.size() / 2;
    upper.items.assign(std::make_move_iterator(items.begin() + std::ptrdiff_t(half)),
                       std::make_move_iterator(items.end()));
    items.resize(half);
    for (const ListItem& each : upper.items)
        upper.selected += each.selected ? 1 : 0;
    blocks_[blockIndex].selected -= upper.selected;
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(blockIndex) + 1, std::move(upper));
}

void ListItems::erase(size_t index) {
    auto [block, offset] = locate(index);
    Block& target = blocks_[block];
    if (target.items[offset].selected) {
        target.selected--;
        selected_--;
    }
    target.items.erase(target.items.begin() + std::ptrdiff_t(offset));
    size_--;
    if (target.items.empty() && blocks_.size() > 1)
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
}

void ListItems::clear() {
    blocks_.clear();
    size_ = 0;
    selected_ = 0;
}

size_t ListItems::sortedPosition(std::string_view text) const {
    // A directory's names mostly come in the list's order: one comparison with the last item
    // settles each of them.
    if (size_ == 0 || CompareListTexts(text, blocks_.back().items.back().text) >= 0)
        return size_;
    // The first block whose last item sorts after the text holds the place (or the end).
    auto block = std::upper_bound(
        blocks_.begin(), blocks_.end(), text, [](std::string_view t, const Block& b) {
            return b.items.empty() || CompareListTexts(t, b.items.back().text) < 0;
        });
    size_t base = 0;
    for (auto it = blocks_.begin(); it != block; ++it)
        base += it->items.size();
    if (block == blocks_.end())
        return base;
    auto item = std::upper_bound(
        block->items.begin(), block->items.end(), text,
        [](std::string_view t, const ListItem& i) { return CompareListTexts(t, i.text) < 0; });
    return base + size_t(item - block->items.begin());
}

bool ListItems::setSelected(size_t index, bool selected) {
    auto [block, offset] = locate(index);
    ListItem& item = blocks_[block].items[offset];
    if (item.selected == selected)
        return false;
    item.selected = selected;
    int step = selected ? 1 : -1;
    blocks_[block].selected = size_t(std::ptrdiff_t(blocks_[block].selected) + step);
    selected_ = size_t(std::ptrdiff_t(selected_) + step);
    return true;
}

} // namespace user::controls
