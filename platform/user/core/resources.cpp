// The resource tables of the loaded modules, and the lookups of dialog templates, pictures and
// icons by a module's instance and a resource's name or number.
//
// Tables are registered by static objects of the generated code before main() runs, and they
// outlive every platform reset: a reset forgets modules and windows, not what is linked in. So
// the register is never destroyed, and a table is found through its module's name at each
// lookup, whatever handle the kernel gives that module in this run.
#include "user/core/resources.h"

#include "kernel.h"
#include "kernel/modules.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace user {

namespace {

std::vector<const ResourceTable*>& Tables() {
    static auto* tables = new std::vector<const ResourceTable*>();
    return *tables;
}

// A resource name as a caller gives it: MAKEINTRESOURCE(n), "#n", or a name.
struct ResourceName {
    bool numbered = false;
    unsigned number = 0;
    std::string_view text;
};

// "#n" with 1 to 5 digits up to 65535 is the number n; anything else is a name.
bool ParseNumber(std::string_view text, unsigned* number) {
    if (text.size() < 2 || text.size() > 6 || text[0] != '#')
        return false;
    unsigned value = 0;
    for (char c : text.substr(1)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 0xFFFF)
        return false;
    *number = value;
    return true;
}

ResourceName NameOf(LPCSTR name) {
    ResourceName result;
    uintptr_t raw = reinterpret_cast<uintptr_t>(name);
    if (raw <= 0xFFFF) {
        result.numbered = true;
        result.number = unsigned(raw);
        return result;
    }
    result.text = name;
    result.numbered = ParseNumber(result.text, &result.number);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

bool Matches(const char* stored, const ResourceName& wanted) {
    if (!stored)
        return false;
    unsigned number = 0;
    if (ParseNumber(stored, &number))
        return wanted.numbered && wanted.number == number;
    return !wanted.numbered && SameText(stored, wanted.text);
}

bool BelongsTo(const ResourceTable* table, HINSTANCE instance) {
    if (!instance)
        instance = kernel::ProgramModule();
    HMODULE module = GetModuleHandle(table->moduleName);
    return module && module == instance;
}

// The first resource of the instance's module whose name matches: `list` picks the table's array
// and its length.
template <class T, class List> const T* FindNamed(HINSTANCE instance, LPCSTR name, List list) {
    if (!name)
        return nullptr;
    ResourceName wanted = NameOf(name);
    for (const ResourceTable* table : Tables()) {
        if (!BelongsTo(table, instance))
            continue;
        auto [items, count] = list(table);
        for (int i = 0; i < count; ++i) {
            if (Matches(items[i].name, wanted))
                return &items[i];
        }
    }
    return nullptr;
}

} // namespace

void RegisterResourceTable(const ResourceTable* table) {
    auto& tables = Tables();
    if (table && table->moduleName &&
        std::find(tables.begin(), tables.end(), table) == tables.end())
        tables.push_back(table);
}

void UnregisterResourceTable(const ResourceTable* table) {
    auto& tables = Tables();
    tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
}

// FindResource and LoadResource for a dialog template: the template of the instance's module with
// that name or number.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
    return FindNamed<DialogTemplate>(instance, name, [](const ResourceTable* table) {
        return std::pair(table->dialogs, int(table->dialogCount));
    });
}

// The picture of a picture button, by its number (the control's identifier plus the offset of its
// state and resolution).
const Picture* FindPicture(HINSTANCE instance, int id) {
    for (const ResourceTable* table : Tables()) {
        if (!BelongsTo(table, instance))
            continue;
        for (int i = 0; i < table->pictureCount; ++i) {
            if (table->pictures[i].id == id)
                return &table->pictures[i];
        }
    }
    return nullptr;
}

// The icon behind LoadIcon: the icon of the instance's module with that name or number.
const IconResource* FindIcon(HINSTANCE instance, LPCSTR name) {
    return FindNamed<IconResource>(instance, name, [](const ResourceTable* table) {
        return std::pair(table->icons, int(table->iconCount));
    });
}

} // namespace user
