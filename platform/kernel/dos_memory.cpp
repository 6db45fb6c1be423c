// GlobalDosAlloc, GlobalDosFree, GlobalLock and GlobalUnlock over the low-memory pool.
//
// The pool stands for the conventional memory below one megabyte that DOS can address: 640 KiB
// unless a test bounds it. Blocks are real host memory; the pool only keeps their places, first
// fit in paragraphs of 16 bytes, so a request that no gap can hold fails as it would in DOS.
// A block's selector (low word of GlobalDosAlloc) is the handle for GlobalLock; its segment (high
// word) is its paragraph in the pool counted from segment 0100h, above the interrupt table.
#include "kernel.h"
#include "kernel/kernel_state.h"
#include "platformhooks.h"

#include <map>
#include <memory>

namespace {

constexpr DWORD DefaultPoolSize = 640 * 1024;
constexpr DWORD Paragraph = 16;
constexpr DWORD BaseSegment = 0x0100;
// Every segment of the pool must fit in a word.
constexpr DWORD LargestPool = (0x10000 - BaseSegment) * Paragraph;
// Selectors look as the protected-mode ones do: a table index with the local-table and ring-3
// bits set.
constexpr uint16_t SelectorCount = 8191;

struct Block {
    DWORD offset = 0;
    DWORD size = 0;
    std::unique_ptr<uint8_t[]> data;
    int locks = 0;
};

struct Pool {
    DWORD capacity = DefaultPoolSize;
    std::map<uint16_t, Block> bySelector;
    std::map<DWORD, DWORD> usedRanges; // offset -> size, in offset order
    uint16_t nextIndex = 1;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

uint16_t SelectorOf(uint16_t index) {
    return uint16_t(index << 3 | 7);
}

// The next selector not in use, going round so that a freed one is not handed out again soon.
uint16_t TakeSelector(Pool& pool) {
    for (uint16_t tries = 0; tries < SelectorCount; ++tries) {
        uint16_t index = pool.nextIndex;
        pool.nextIndex = uint16_t(index % SelectorCount + 1);
        if (!pool.bySelector.count(SelectorOf(index)))
            return SelectorOf(index);
    }
    return 0;
}

Block* FindBlock(uint16_t selector) {
    auto& blocks = ThePool().bySelector;
    auto found = blocks.find(selector);
    return found == blocks.end() ? nullptr : &found->second;
}

} // namespace

// A block of at least `bytes` in the pool; 0 when no gap is large enough (or for 0 bytes).
DWORD GlobalDosAlloc(DWORD bytes) {
    Pool& pool = ThePool();
    if (bytes == 0 || bytes > pool.capacity)
        return 0;
    DWORD size = (bytes + Paragraph - 1) / Paragraph * Paragraph;
    DWORD offset = 0;
    for (const auto& [usedOffset, usedSize] : pool.usedRanges) {
        if (usedOffset - offset >= size)
            break;
        offset = usedOffset + usedSize;
    }
    if (offset > pool.capacity || pool.capacity - offset < size)
        return 0;
    uint16_t selector = TakeSelector(pool);
    if (!selector)
        return 0;
    Block block;
    block.offset = offset;
    block.size = size;
    block.data = std::make_unique<uint8_t[]>(size);
    pool.bySelector.emplace(selector, std::move(block));
    pool.usedRanges.emplace(offset, size);
    return MAKELONG(selector, WORD(BaseSegment + offset / Paragraph));
}

// Frees a block, locked or not. 0 on success, else the selector itself.
UINT GlobalDosFree(UINT selector) {
    Pool& pool = ThePool();
    auto found = pool.bySelector.find(selector);
    if (found == pool.bySelector.end())
        return selector;
    pool.usedRanges.erase(found->second.offset);
    pool.bySelector.erase(found);
    return 0;
}

// The block's memory; null for a handle that is not a live block.
void* GlobalLock(HGLOBAL memory) {
    Block* block = FindBlock(memory.value);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->data.get();
}

// TRUE while the block stays locked, FALSE once its lock count is back to 0 (or it was not locked).
BOOL GlobalUnlock(HGLOBAL memory) {
    Block* block = FindBlock(memory.value);
    if (!block || block->locks == 0)
        return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

// Bounds the pool for later requests; blocks already handed out stay.
void KernelSetDosPoolSize(DWORD bytes) {
    ThePool().capacity = bytes < LargestPool ? bytes : LargestPool;
}

void kernel::ResetDosMemory() {
    ThePool() = Pool{};
}
