// The items of a list box: texts with their selection marks, kept in blocks so that inserting
// into a long sorted list moves a block, never the whole list, and finding an item by its index
// walks the blocks, not the items.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace user::controls {

// The order of a sorted list: ANSI texts compared without regard to case, letters folded to
// lower case so that brackets and other punctuation sort before letters ("[..]" before "[a]",
// "[dir]" before "file").
int CompareListTexts(std::string_view a, std::string_view b);
// The ANSI lower case of one character.
unsigned char AnsiLowerChar(unsigned char c);

struct ListItem {
    std::string text;
    bool selected = false;
};

class ListItems {
  public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ListItem& at(size_t index);
    const ListItem& at(size_t index) const;

    // index may be size() (the end).
    void insert(size_t index, ListItem item);
    void erase(size_t index);
    void clear();

    // Where a new text goes in a sorted list: after every item that does not sort after it.
    size_t sortedPosition(std::string_view text) const;

    size_t selectedCount() const { return selected_; }
    // Sets an item's mark; answers whether it changed.
    bool setSelected(size_t index, bool selected);
    // Calls visit(index) for every selected item in list order until it answers false.
    template <class Visit> void forEachSelected(Visit visit) const {
        size_t base = 0;
        for (const auto& block : blocks_) {
            if (block.selected > 0) {
                for (size_t i = 0; i < block.items.size(); i++) {
                    if (block.items[i].selected && !visit(base + i))
                        return;
                }
            }
            base += block.items.size();
        }
    }

  private:
    struct Block {
        std::vector<ListItem> items;
        size_t selected = 0;
    };
    // The block that holds an index, and the index within it.
    std::pair<size_t, size_t> locate(size_t index) const;
    void split(size_t blockIndex);

    std::vector<Block> blocks_;
    size_t size_ = 0;
    size_t selected_ = 0;
};

} // namespace user::controls
