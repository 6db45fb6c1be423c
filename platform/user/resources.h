// Resources of a module as the resource compiler (tools/rc) emits them: dialog templates,
// pictures and icons, in plain tables linked into the module. A module registers its table at
// load; lookups go by the module's instance and the resource's name or number.
#pragma once

#include "wintypes.h"

#include <cstdint>

namespace user {

struct DialogItemTemplate {
    const char* text;       // the caption; for pictures named by number, "#123"
    int16_t id;
    const char* className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "BorBtn", ...
    DWORD style;
    int16_t x, y, width, height;  // dialog units
};

struct DialogTemplate {
    const char* name;       // upper case, e.g. "APPBOX"
    DWORD style;
    int16_t x, y, width, height;  // dialog units; x may be CW_USEDEFAULT
    const char* caption;    // may be null
    const char* className;  // null for the standard dialog class
    const char* fontName;   // null without DS_SETFONT
    int16_t fontSize;
    const DialogItemTemplate* items;
    int16_t itemCount;
};

// A picture for a character screen: `rows` lines of text, each `width` cells, in the program's
// ANSI set. `marks` has the same shape: '_' under a cell shows it underlined (the mnemonic), '*'
// bold, ' ' plain. A pixel screen could scale the same cells.
struct Picture {
    int16_t id;
    int16_t width;
    int16_t height;
    const char* const* rows;
    const char* const* marks;
};

struct IconResource {
    const char* name;       // upper case, e.g. "APPICON"
    int16_t width;
    int16_t height;
    const char* const* rows;
};

struct ResourceTable {
    const char* moduleName;  // upper case, e.g. "QUORVEL"
    const DialogTemplate* dialogs;
    int16_t dialogCount;
    const Picture* pictures;
    int16_t pictureCount;
    const IconResource* icons;
    int16_t iconCount;
};

// Called by the generated code when its module loads.
void RegisterResourceTable(const ResourceTable* table);

// Lookups by the module's instance. Names are compared without regard to case; a name given as
// MAKEINTRESOURCE(n) or "#n" is the number n.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
const Picture* FindPicture(HINSTANCE instance, int id);
const IconResource* FindIcon(HINSTANCE instance, LPCSTR name);

} // namespace user
