// The menu calls: GetSystemMenu, RemoveMenu, InsertMenu, AppendMenu, EnableMenuItem and the
// queries.
#include "user/core/window_table.h"
#include "user/menus/menu_table.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace user {

namespace {

constexpr uint16_t FirstMenu = 0x5000;

struct MenuTable {
    std::unordered_map<uint16_t, std::unique_ptr<Menu>> menus;
    uint16_t next = FirstMenu;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

Menu* NewMenu() {
    MenuTable& table = Table();
    for (uint32_t tries = 0; tries < 0x10000u - FirstMenu; ++tries) {
        uint16_t value = table.next;
        table.next = uint16_t(value == 0xFFFF ? FirstMenu : value + 1);
        if (table.menus.count(value))
            continue;
        auto menu = std::make_unique<Menu>();
        menu->handle = HMENU(value);
        Menu* result = menu.get();
        table.menus.emplace(value, std::move(menu));
        return result;
    }
    return nullptr;
}

void DeleteMenu(HMENU handle) {
    Table().menus.erase(handle.value);
}

// The classic system menu. Restore is grayed while the window is normal; the platform updates
// the items that follow the window's state each time the menu opens.
void FillSystemMenu(Menu& menu) {
    menu.items = {
        {SC_RESTORE, MF_GRAYED, "&Restore"},
        {SC_MOVE, 0, "&Move"},
        {SC_SIZE, MF_GRAYED, "&Size"},
        {SC_MINIMIZE, 0, "Mi&nimize"},
        {SC_MAXIMIZE, MF_GRAYED, "Ma&ximize"},
        {0, MF_SEPARATOR, ""},
        {SC_CLOSE, 0, "&Close\tAlt+F4"},
        {0, MF_SEPARATOR, ""},
        {SC_TASKLIST, MF_GRAYED, "S&witch To...\tCtrl+Esc"},
    };
}

// The index of an item named by command or by position; -1 for none.
int IndexOf(const Menu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION)
        return item < menu.items.size() ? int(item) : -1;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        if (!menu.items[i].separator() && menu.items[i].id == item)
            return int(i);
    }
    return -1;
}

MenuItem MakeItem(UINT flags, UINT id, LPCSTR text) {
    MenuItem item;
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
    if (!item.separator()) {
        item.id = id;
        item.text = text ? text : "";
    }
    return item;
}

} // namespace

Menu* FindMenu(HMENU menu) {
    auto found = Table().menus.find(menu.value);
    return found == Table().menus.end() ? nullptr : found->second.get();
}

HMENU SystemMenuIfMade(HWND hwnd) {
    for (auto& entry : Table().menus) {
        if (entry.second->systemMenuOf == hwnd)
            return entry.second->handle;
    }
    return HMENU();
}

void ForgetSystemMenu(HWND hwnd) {
    if (HMENU menu = SystemMenuIfMade(hwnd))
        DeleteMenu(menu);
}

void ResetMenus() {
    Table() = MenuTable{};
}

} // namespace user

// The window's copy of the system menu, made from the classic one when first asked for; 0 for a
// window without WS_SYSMENU. With `revert`, the copy is dropped (the next call makes a fresh one)
// and 0 is returned.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    user::Window* window = user::Find(hwnd);
    if (!window)
        return HMENU();
    HMENU made = user::SystemMenuIfMade(hwnd);
    if (revert) {
        if (made)
            user::DeleteMenu(made);
        return HMENU();
    }
    if (made)
        return made;
    if (!(window->style & WS_SYSMENU))
        return HMENU();
    user::Menu* menu = user::NewMenu();
    if (!menu)
        return HMENU();
    menu->systemMenuOf = hwnd;
    user::FillSystemMenu(*menu);
    return menu->handle;
}

// Takes an item out (by command or by position). FALSE when there is no such item.
BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
    user::Menu* menu = user::FindMenu(handle);
    int index = menu ? user::IndexOf(*menu, position, flags) : -1;
    if (index < 0)
        return FALSE;
    menu->items.erase(menu->items.begin() + index);
    user::RequestRedraw();
    return TRUE;
}

// Puts a new item before the one named (by command or by position); a position past the end
// (-1 as well) appends. FALSE when the menu or the command is not there.
BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT idNewItem, LPCSTR text) {
    user::Menu* menu = user::FindMenu(handle);
    if (!menu)
        return FALSE;
    int index = user::IndexOf(*menu, position, flags);
    if (index < 0) {
        if (!(flags & MF_BYPOSITION))
            return FALSE;
        index = int(menu->items.size());
    }
    menu->items.insert(menu->items.begin() + index, user::MakeItem(flags, idNewItem, text));
    user::RequestRedraw();
    return TRUE;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT idNewItem, LPCSTR text) {
    user::Menu* menu = user::FindMenu(handle);
    if (!menu)
        return FALSE;
    menu->items.push_back(user::MakeItem(flags, idNewItem, text));
    user::RequestRedraw();
    return TRUE;
}

// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED on an item; a grayed or disabled item cannot be
// chosen. Returns its state before (MF_GRAYED and MF_DISABLED bits), or -1 for no such item.
BOOL EnableMenuItem(HMENU handle, UINT idItem, UINT enable) {
    user::Menu* menu = user::FindMenu(handle);
    int index = menu ? user::IndexOf(*menu, idItem, enable) : -1;
    if (index < 0)
        return -1;
    user::MenuItem& item = menu->items[size_t(index)];
    UINT before = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    user::RequestRedraw();
    return BOOL(before);
}

// The number of items, separators included; -1 for no menu.
int16_t GetMenuItemCount(HMENU handle) {
    user::Menu* menu = user::FindMenu(handle);
    return menu ? int16_t(menu->items.size()) : int16_t(-1);
}

// An item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR); 0xFFFF (-1) for none.
UINT GetMenuState(HMENU handle, UINT id, UINT flags) {
    user::Menu* menu = user::FindMenu(handle);
    int index = menu ? user::IndexOf(*menu, id, flags) : -1;
    if (index < 0)
        return UINT(0xFFFF);
    return menu->items[size_t(index)].flags;
}

// Copies an item's text (at most size - 1 characters and a null); returns the characters copied,
// 0 for no such item.
int16_t GetMenuString(HMENU handle, UINT id, LPSTR buffer, int16_t size, UINT flags) {
    user::Menu* menu = user::FindMenu(handle);
    int index = menu ? user::IndexOf(*menu, id, flags) : -1;
    if (index < 0 || !buffer || size <= 0)
        return 0;
    const std::string& text = menu->items[size_t(index)].text;
    size_t length = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return int16_t(length);
}
