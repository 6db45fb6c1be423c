/*
 * Keeps window classes in a list searched from the front, each in its own allocation so that
 * pointers to it survive the list's growth.
 */
#include "user/core/class_table.h"

#include "kernel/ansi_names.h"

namespace user {

WindowClass* ClassTable::find(std::string_view name) {
    for (auto& each : classes_) {
        if (kernel::AnsiNamesEqual(each->name, name))
            return each.get();
    }
    return nullptr;
}

bool ClassTable::add(const WNDCLASS& record) {
    // Negative sizes are refused here because the cast to size_t below would turn them into huge
    // ones.
    if (!record.lpszClassName || !*record.lpszClassName || !record.lpfnWndProc ||
        record.cbClsExtra < 0 || record.cbWndExtra < 0 || find(record.lpszClassName))
        return false;
    auto entry = std::make_unique<WindowClass>();
    entry->name = record.lpszClassName;
    entry->hasMenuName = record.lpszMenuName != nullptr;
    if (record.lpszMenuName)
        entry->menuName = record.lpszMenuName;
    entry->info = record;
    // Set after the record is copied, which would overwrite them: the entry then refers to its own
    // strings and not to the caller's.
    entry->info.lpszClassName = entry->name.c_str();
    entry->info.lpszMenuName = entry->hasMenuName ? entry->menuName.c_str() : nullptr;
    entry->extra.assign(size_t(record.cbClsExtra), 0);
    classes_.push_back(std::move(entry));
    return true;
}

bool ClassTable::remove(std::string_view name) {
    for (auto it = classes_.begin(); it != classes_.end(); ++it) {
        if (!kernel::AnsiNamesEqual((*it)->name, name))
            continue;
        // CreateWindow raises this count and Release lowers it.
        if ((*it)->windows > 0)
            return false;
        classes_.erase(it);
        return true;
    }
    return false;
}

void ClassTable::clear() {
    classes_.clear();
}

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

} // namespace user
