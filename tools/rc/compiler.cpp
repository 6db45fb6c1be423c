// The compiler's driver: each script parsed with its own definitions, then the module checked.
#include "compiler.h"

#include "script_parser.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace rc {

namespace {

// Turns the scripts of one module into a single set of resources and enforces the rules that span
// them. CompileScripts gives each script its own Preprocessor, while ParseScript adds to one
// shared result. CheckModule must wait until the last script is parsed, as a duplicate or a
// control's icon may stand in another script. Failures leave as CompileError, and files are
// reached only through the FileReader passed in, for which DiskFileReader supplies the real disk.
std::string PlaceText(const SourcePlace& place) {
    return place.file + ":" + std::to_string(place.line);
}

// emplace keeps the first entry, so the error stands at the later definition and names the
// earlier: "b.rc:7: icon A is defined twice (first at a.rc:3)". The map points into defs, which
// must not change meanwhile.
template <class Def, class Key>
void RefuseTwice(const std::vector<Def>& defs, const char* kind, Key key) {
    std::map<std::string, const Def*> seen;
    for (const Def& def : defs) {
        auto [at, added] = seen.emplace(key(def), &def);
        if (!added)
            throw CompileError(def.place, std::string(kind) + " " + at->first +
                                              " is defined twice (first at " +
                                              PlaceText(at->second->place) + ")");
    }
}

void CheckModule(ResourceSet& set) {
    RefuseTwice(set.dialogs, "dialog", [](const DialogDef& d) { return d.name; });
    RefuseTwice(set.icons, "icon", [](const IconDef& i) { return i.name; });
    RefuseTwice(set.pictures, "picture", [](const PictureDef& p) { return std::to_string(p.id); });
    if (set.dialogs.size() > 0x7FFF || set.icons.size() > 0x7FFF || set.pictures.size() > 0x7FFF)
        throw CompileError({}, "too many resources in one module");

    // An icon control without a size is as large as its icon, in dialog units.
    for (DialogDef& dialog : set.dialogs) {
        for (ControlDef& control : dialog.controls) {
            if (!control.iconSized)
                continue;
            // A copy is put in capitals to match the icon names; the control's text stays as
            // written. Without a match the size stays as parsed, with no error.
            std::string name = control.text;
            for (char& c : name) {
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            }
            for (const IconDef& icon : set.icons) {
                if (icon.name == name) {
                    control.width = int16_t(icon.cells.width * 4);
                    control.height = int16_t(int(icon.cells.rows.size()) * 8);
                }
            }
        }
    }
}

} // namespace

CompileResult CompileScripts(const CompileOptions& options, const FileReader& reader) {
    FileFinder files(reader, options.includeDirs);
    CompileResult result;
    for (const std::string& script : options.scripts) {
        std::optional<FoundFile> found = files.read(script);
        if (!found)
            throw CompileError({}, "cannot read " + script);
        Preprocessor in(files, found->path, std::move(found->text));
        // These headers go in before parsing, so the script can use their definitions.
        for (const std::string& header : options.firstIncludes)
            in.includeFirst(header);
        ParseScript(in, result.resources);
    }
    CheckModule(result.resources);
    // Taken last, when headers read during parsing are on the list too.
    result.filesRead = files.filesRead();
    return result;
}

FileReader DiskFileReader() {
    return [](const std::string& path) -> std::optional<std::string> {
        // With an error code, a failed query counts as "no regular file" instead of throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return std::nullopt;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        // A read that breaks off must not pass as a shorter script.
        if (file.bad())
            return std::nullopt;
        return text.str();
    };
}

// "cli" becomes "CLI"; one unfit character, as in "a b", makes the whole result empty.
std::string ModuleName(const std::string& name) {
    std::string upper;
    for (char c : name) {
        bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
        if (!fits)
            return {};
        upper += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return upper;
}

} // namespace rc
