// Resources of a module as the resource compiler (tools/rc) emits them: dialog templates,
// pictures and icons, in plain tables linked into the module. A module registers its table at
// load; lookups go by the module's instance and the resource's name or number.
#pragma once

#include "wintypes.h"

#include <cstdint>

namespace user {

struct DialogItemTemplate {
    const char* text; // the caption; for pictures named by number, "#123"
    int16_t id;
    const char* className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "BorBtn", ...
    DWORD style;
    int16_t x, y, width, height; // dialog units
};

struct DialogTemplate {
    const char* name; // upper case, e.g. "APPBOX"; a numbered template is "#123"
    DWORD style;
    int16_t x, y, width, height; // dialog units; x may be CW_USEDEFAULT
    const char* caption;         // may be null
    const char* className;       // null for the standard dialog class
    const char* fontName;        // null without DS_SETFONT
    int16_t fontSize;
    const DialogItemTemplate* items;
    int16_t itemCount;
};

// A picture for a character screen: `height` rows of `width` cells. A cell is a glyph and a
// mark. Glyphs are the characters a text-mode screen has, each one cell wide: the printable
// characters of the ANSI set and the OEM graphics (box drawing, shades, blocks, arrows). Marks
// have the same shape: '_' shows the cell underlined (the mnemonic), '*' bold, ' ' plain. A pixel
// screen draws the same resource by giving each cell a glyph box of its font.
//
// `rows[y]` holds exactly `width` glyphs and ends in a zero; `marks[y]` exactly `width` marks
// and ends in a zero. Neither is ever null.
struct Picture {
    int16_t id;
    int16_t width;
    int16_t height;
    const char32_t* const* rows;
    const char* const* marks;
};

// An icon: a small picture of the same cells, found by name.
struct IconResource {
    const char* name; // upper case, e.g. "APPICON"; a numbered icon is "#123"
    int16_t width;
    int16_t height;
    const char32_t* const* rows;
    const char* const* marks;
};

struct ResourceTable {
    const char* moduleName; // upper case, e.g. "QUORVEL"
    const DialogTemplate* dialogs;
    int16_t dialogCount;
    const Picture* pictures;
    int16_t pictureCount;
    const IconResource* icons;
    int16_t iconCount;
};

// Called by the generated code when its module loads, and when it unloads. A module may register
// several tables; lookups search them in the order of registration.
void RegisterResourceTable(const ResourceTable* table);
void UnregisterResourceTable(const ResourceTable* table);

// Lookups by the module's instance; the instance 0 is the program's own module. A table belongs
// to the module of the kernel's module table that has its name, so a module must be known to the
// kernel (the start code, binding by ordinal, or kernel::EnterModule) before its resources are
// found. Names are compared without regard to case; a name given as MAKEINTRESOURCE(n) or "#n"
// is the number n. Null when there is no such resource.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
const Picture* FindPicture(HINSTANCE instance, int id);
const IconResource* FindIcon(HINSTANCE instance, LPCSTR name);

} // namespace user
