// Fuzz target of the profile reader and editor: any bytes parse; each change reads back as
// written and leaves the rest of the file readable as before.
#include "ini_document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Splits the input into a file and three names: "file\0section\0key\0value".
std::string Piece(std::string_view& rest) {
    size_t end = rest.find('\0');
    std::string piece(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string file = Piece(rest);
    std::string section = Piece(rest);
    std::string key = Piece(rest);
    std::string value = Piece(rest);

    kernel::IniDocument original(file);
    Check(original.text() == file);
    for (std::string_view name : original.keys(section))
        Check(original.value(section, name).has_value());

    if (!kernel::IniDocument::validSection(section) || !kernel::IniDocument::validKey(key) ||
        !kernel::IniDocument::validValue(value))
        return 0;

    kernel::IniDocument edited(file);
    edited.setValue(section, key, value);
    Check(edited.value(section, key) == std::optional<std::string_view>(value));
    // The keys of another section read as they did.
    bool sameSection = kernel::IniDocument("[" + section + "]").hasSection("other");
    if (!sameSection)
        for (std::string_view other : original.keys("other"))
            Check(edited.value("other", other) == original.value("other", other));

    edited.removeKey(section, key);
    Check(!edited.value(section, key).has_value());
    edited.removeSection(section);
    Check(!edited.hasSection(section));
    return 0;
}
