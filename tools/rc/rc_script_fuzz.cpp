// Fuzz target of the resource compiler: any bytes as a script (and, after a zero byte, a header
// it may include as "h.h") either compile into tables of the promised shape or fail with a
// CompileError; nothing else may escape, crash or hang.
#include "compiler.h"
#include "emitter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The names the statements' defaults need, written as the platform's headers write them.
const char* const BaseHeader = R"(
constexpr DWORD WS_POPUP = 0x80000000; constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000; constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000; constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000; constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x40; constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);
#define SS_LEFT 0
#define SS_CENTER 1
#define SS_RIGHT 2
#define SS_ICON 3
#define BS_PUSHBUTTON 0
#define BS_DEFPUSHBUTTON 1
#define BS_CHECKBOX 2
#define BS_AUTOCHECKBOX 3
#define BS_GROUPBOX 7
#define ES_LEFT 0
#define LBS_NOTIFY 1
#define CBS_SIMPLE 1
)";

void CheckCells(const rc::CellPicture& cells) {
    Check(cells.width > 0 && !cells.rows.empty() && cells.rows.size() == cells.marks.size());
    for (size_t y = 0; y < cells.rows.size(); ++y)
        Check(cells.rows[y].size() == size_t(cells.width) &&
              cells.marks[y].size() == size_t(cells.width));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string script = input.substr(0, split);
    std::string header = split == std::string::npos ? std::string() : input.substr(split + 1);

    rc::FileReader reader = [&](const std::string& path) -> std::optional<std::string> {
        if (path == "/fuzz/a.rc")
            return script;
        if (path == "/fuzz/h.h" || path == "/fuzz/p.pic")
            return header;
        if (path == "/fuzz/base.h")
            return std::string(BaseHeader);
        return std::nullopt;
    };
    rc::CompileOptions options;
    options.module = "FUZZ";
    options.includeDirs = {"/fuzz"};
    options.firstIncludes = {"base.h"};
    options.scripts = {"/fuzz/a.rc"};
    try {
        rc::CompileResult result = rc::CompileScripts(options, reader);
        for (const rc::DialogDef& dialog : result.resources.dialogs)
            Check(!dialog.name.empty() && dialog.controls.size() <= 0x7FFF);
        for (const rc::PictureDef& picture : result.resources.pictures)
            CheckCells(picture.cells);
        for (const rc::IconDef& icon : result.resources.icons)
            CheckCells(icon.cells);
        std::string cpp = rc::EmitResourceTable(result.resources, options.module, options.scripts);
        Check(cpp.find("RegisterResourceTable") != std::string::npos);
    } catch (const rc::CompileError& error) {
        Check(error.what()[0] != '\0');
    }
    return 0;
}
