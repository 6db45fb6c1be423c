// Writes the generated C++ file. Texts become narrow literals with every byte outside printable
// ASCII as an octal escape (so no escape can swallow the character after it); glyph rows become
// UTF-32 literals with \u escapes.
#include "emitter.h"

#include <cstdio>
#include <sstream>

namespace rc {

namespace {

// Builds a quoted literal byte by byte. The loop variable is unsigned because a plain char may be
// negative, and its conversion to unsigned would print far more than three octal digits. Byte 0xE9
// is 233 and comes out as \351; a zero byte comes out as \000.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char escape[8];
            // The backslash, three digits and the closing zero take five bytes of the buffer.
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(c));
            out += escape;
        }
    }
    return out + "\"";
}

// Keeps a missing text apart from an empty one: no value gives nullptr, an empty string gives a
// pair of quotes.
std::string OptionalLiteral(const std::optional<std::string>& text) {
    return text ? Literal(*text) : "nullptr";
}

// Works like Literal, but on whole characters: each char32_t of the row stays one element of the
// UTF-32 literal.
std::string GlyphLiteral(const std::u32string& row) {
    std::string out = "U\"";
    for (char32_t c : row) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(c));
            out += escape;
        }
    }
    return out + "\"";
}

// Pads to eight digits and adds a suffix that makes the literal unsigned whatever its value: 16
// gives 0x00000010u.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", unsigned(value));
    return text;
}

// The row and mark arrays of one picture, named `prefix`Rows and `prefix`Marks.
void EmitCells(std::ostringstream& out, const CellPicture& cells, const std::string& prefix) {
    out << "const char32_t* const " << prefix << "Rows[] = {\n";
    for (const std::u32string& row : cells.rows)
        out << "    " << GlyphLiteral(row) << ",\n";
    out << "};\nconst char* const " << prefix << "Marks[] = {\n";
    for (const std::string& marks : cells.marks)
        out << "    " << Literal(marks) << ",\n";
    out << "};\n";
}

} // namespace

// Writes the inner arrays before the tables that point to them, because C++ needs a name declared
// before an initializer uses it. The generated names carry the index in the set (Items0,
// Picture0Rows, Icon0Marks), so the loop that defines an array and the loop that refers to it must
// build the name the same way.
std::string EmitResourceTable(const ResourceSet& set, const std::string& module,
                              const std::vector<std::string>& scripts) {
    std::ostringstream out;
    out << "// The resources of module " << module << ", made by the resource compiler from";
    for (const std::string& script : scripts)
        out << "\n//   " << script;
    out << "\n// Generated: edit the scripts, not this file.\n"
           "#include \"user/core/resources.h\"\n\nnamespace {\n\n";

    for (size_t d = 0; d < set.dialogs.size(); ++d) {
        const DialogDef& dialog = set.dialogs[d];
        // A dialog without controls gets no array, since C++ has no arrays of zero elements. The
        // numbering keeps its gap: if only dialog 1 is empty among three, Items0 and Items2 are
        // written.
        if (dialog.controls.empty())
            continue;
        out << "// " << dialog.name << "\nconst user::DialogItemTemplate Items" << d << "[] = {\n";
        for (const ControlDef& c : dialog.controls) {
            out << "    {" << Literal(c.text) << ", " << c.id << ", " << Literal(c.className)
                << ", " << Hex(c.style) << ", " << c.x << ", " << c.y << ", " << c.width << ", "
                << c.height << "},\n";
        }
        out << "};\n\n";
    }
    if (!set.dialogs.empty()) {
        out << "const user::DialogTemplate Dialogs[] = {\n";
        for (size_t d = 0; d < set.dialogs.size(); ++d) {
            const DialogDef& dialog = set.dialogs[d];
            out << "    {" << Literal(dialog.name) << ", " << Hex(dialog.style) << ", " << dialog.x
                << ", " << dialog.y << ", " << dialog.width << ", " << dialog.height << ", "
                << OptionalLiteral(dialog.caption) << ", " << OptionalLiteral(dialog.className)
                << ", " << OptionalLiteral(dialog.fontName) << ", " << dialog.fontSize << ", ";
            // Must test the same condition as the loop above, or the table would name an Items
            // array that was never written.
            if (dialog.controls.empty())
                out << "nullptr, 0},\n";
            else
                out << "Items" << d << ", " << dialog.controls.size() << "},\n";
        }
        out << "};\n\n";
    }

    // The arrays are named by position; the picture's id goes into the table as data.
    for (size_t p = 0; p < set.pictures.size(); ++p)
        EmitCells(out, set.pictures[p].cells, "Picture" + std::to_string(p));
    if (!set.pictures.empty()) {
        out << "\nconst user::Picture Pictures[] = {\n";
        for (size_t p = 0; p < set.pictures.size(); ++p) {
            const PictureDef& picture = set.pictures[p];
            // The height is not stored apart: it is the number of rows.
            out << "    {" << picture.id << ", " << picture.cells.width << ", "
                << picture.cells.rows.size() << ", Picture" << p << "Rows, Picture" << p
                << "Marks},\n";
        }
        out << "};\n\n";
    }

    for (size_t i = 0; i < set.icons.size(); ++i)
        EmitCells(out, set.icons[i].cells, "Icon" + std::to_string(i));
    if (!set.icons.empty()) {
        out << "\nconst user::IconResource Icons[] = {\n";
        for (size_t i = 0; i < set.icons.size(); ++i) {
            const IconDef& icon = set.icons[i];
            out << "    {" << Literal(icon.name) << ", " << icon.cells.width << ", "
                << icon.cells.rows.size() << ", Icon" << i << "Rows, Icon" << i << "Marks},\n";
        }
        out << "};\n\n";
    }

    // Gives the pointer and count for one kind of resource. A count of zero must give nullptr,
    // because the blocks above leave out the whole array when the set has none of that kind.
    auto table = [&](const char* array, size_t count) {
        return count ? std::string(array) + ", " + std::to_string(count)
                     : std::string("nullptr, 0");
    };
    // Table stands before the registration object, whose constructor and destructor pass its
    // address. The unnamed namespace keeps these names local, so several generated files can be
    // linked into one program.
    out << "const user::ResourceTable Table = {" << Literal(module) << ", "
        << table("Dialogs", set.dialogs.size()) << ", " << table("Pictures", set.pictures.size())
        << ", " << table("Icons", set.icons.size())
        << "};\n\n"
           "struct Registration {\n"
           "    Registration() { user::RegisterResourceTable(&Table); }\n"
           "    ~Registration() { user::UnregisterResourceTable(&Table); }\n"
           "} registration;\n\n"
           "} // namespace\n";
    return out.str();
}

} // namespace rc
