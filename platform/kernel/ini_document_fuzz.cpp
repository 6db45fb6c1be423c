// Fuzz target of the profile reader and editor: any bytes parse; each change reads back as
// written and leaves the rest of the file readable as before.
#include "fuzz_support.h"
#include "ini_document.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // "file\0section\0key\0value"
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string file = NextPiece(rest);
    std::string section = NextPiece(rest);
    std::string key = NextPiece(rest);
    std::string value = NextPiece(rest);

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
