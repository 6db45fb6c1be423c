/*
 * Owns the windows in a map keyed by handle value, and remembers the last one found so that
 * repeated lookups skip the map. A pointer from find or add stays good until that window is
 * removed or the table cleared.
 */
#include "user/core/window_table.h"

#include <algorithm>

namespace user {

Window* WindowTable::find(HWND handle) {
    if (handle.value == lastHandle_ && lastFound_)
        return lastFound_;
    auto found = windows_.find(handle.value);
    if (found == windows_.end())
        return nullptr;
    lastHandle_ = handle.value;
    lastFound_ = found->second.get();
    return lastFound_;
}

Window* WindowTable::add() {
    // Enough tries to test each value from 1 to 65535 once, so null means that all are taken.
    for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
        uint16_t value = next_;
        // After 65535 comes 1, since 0 stands for no window.
        next_ = uint16_t(next_ == 0xFFFF ? 1 : next_ + 1);
        if (windows_.count(value))
            continue;
        auto window = std::make_unique<Window>();
        window->handle = HWND(value);
        window->serial = ++serial_;
        Window* result = window.get();
        windows_.emplace(value, std::move(window));
        return result;
    }
    return nullptr;
}

void WindowTable::remove(HWND handle) {
    // Otherwise find would go on returning the destroyed window for this handle.
    if (handle.value == lastHandle_)
        lastFound_ = nullptr;
    windows_.erase(handle.value);
}

std::vector<HWND> WindowTable::ownedBy(HWND owner) const {
    std::vector<const Window*> found;
    for (const auto& entry : windows_) {
        if (!entry.second->isChild() && entry.second->parent == owner)
            found.push_back(entry.second.get());
    }
    // In the order they were made.
    std::sort(found.begin(), found.end(),
              [](const Window* a, const Window* b) { return a->serial < b->serial; });
    std::vector<HWND> owned;
    for (const Window* window : found)
        owned.push_back(window->handle);
    return owned;
}

void WindowTable::clear() {
    windows_.clear();
    lastFound_ = nullptr;
    next_ = 1;
}

WindowTable& Windows() {
    static WindowTable table;
    return table;
}

} // namespace user
