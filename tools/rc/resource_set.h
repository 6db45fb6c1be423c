// What the scripts of one module define, as the parser builds it and the emitter writes it out.
// Texts are in the ANSI set; names are upper case, a numbered resource "#n".
#pragma once

#include "compile_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rc {

struct ControlDef {
    std::string text;
    int16_t id = 0;
    std::string className;
    uint32_t style = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    bool iconSized = false; // an ICON without a size: it takes the size of its icon
    SourcePlace place;
};

struct DialogDef {
    std::string name;
    uint32_t style = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    std::optional<std::string> caption;
    std::optional<std::string> className;
    std::optional<std::string> fontName;
    int16_t fontSize = 0;
    std::vector<ControlDef> controls;
    SourcePlace place;
};

// Rows of glyphs and their marks, all `width` cells long.
struct CellPicture {
    int width = 0;
    std::vector<std::u32string> rows;
    std::vector<std::string> marks;
};

struct PictureDef {
    int16_t id = 0;
    CellPicture cells;
    SourcePlace place;
};

struct IconDef {
    std::string name;
    CellPicture cells;
    SourcePlace place;
};

struct ResourceSet {
    std::vector<DialogDef> dialogs;
    std::vector<PictureDef> pictures;
    std::vector<IconDef> icons;
};

} // namespace rc
