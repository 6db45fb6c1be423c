// One profile file (WIN.INI) held as its exact bytes. Reading finds sections and keys; every
// change touches only the line it concerns, so comments, blank lines, spacing, line ends and
// lines this reader does not understand all stay as they were.
//
// The rules of the profile reader:
// - A line ends at "\n"; a "\r" before it belongs to the line end.
// - Blanks (space and tab) before a line's first character are skipped.
// - ";" starts a comment line; "[name]" is a section header (the name trimmed of blanks, text
//   after the "]" ignored); a line holding "=" is a key line (key trimmed of blanks before the
//   first "=", value trimmed of blanks after it; a value wrapped in a matching pair of double or
//   single quotes loses them). Any other line is kept but is neither key nor section.
// - Section and key names ignore case (the ANSI folding of the windowing system).
// - Lines before the first section belong to no section. When a section or a key appears twice,
//   the first one counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

class IniDocument {
  public:
    explicit IniDocument(std::string text = {});

    const std::string& text() const { return text_; }

    bool hasSection(std::string_view section) const;
    // The value of a key, trimmed and unquoted; nothing when the section or the key is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // The keys of a section in file order, each once, as they are spelled in the file.
    std::vector<std::string_view> keys(std::string_view section) const;

    // Whether a name can be written at all: a section name may not be empty or hold "]" or a line
    // end; a key may not be empty, hold "=" or a line end, or begin with ";" or "["; a value may
    // not hold a line end. Writing such a name would change other lines of the file.
    static bool validSection(std::string_view section);
    static bool validKey(std::string_view key);
    static bool validValue(std::string_view value);

    // The changes. Each returns whether the text changed. The names must be valid.
    // setValue replaces the value of the key in place (the line up to the "=" is kept, and so are
    // the blanks between it and an old value; an old value of blanks only goes whole, blanks and
    // all), else adds "key=value" after the section's last key, else adds the section at the end
    // of the file. A value that reading would alter (blanks at either end, or matching quotes
    // around it) is written inside double quotes so that it reads back as given.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of that key in the section (the one that reads see, and any later twin
    // that would come to light).
    bool removeKey(std::string_view section, std::string_view key);
    // Removes each section of that name: its header and every line up to the next header.
    bool removeSection(std::string_view section);

  private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        size_t begin = 0; // first byte of the line
        size_t end = 0;   // end of its content, before the line end
        size_t next = 0;  // first byte after the line end
        Kind kind = Kind::Other;
        size_t nameBegin = 0; // section or key name, trimmed
        size_t nameEnd = 0;
        size_t valueBegin = 0; // key lines: the value, trimmed (quotes still on)
        size_t valueEnd = 0;
        size_t afterEquals = 0; // key lines: the first byte after the "="
    };
    // The lines of one section: [first, last) indices into lines_, first being the header.
    struct Span {
        size_t first;
        size_t last;
    };

    void parse();
    std::string_view name(const Line& line) const;
    // The first section of that name at or after line `from`.
    std::optional<Span> findSection(std::string_view section, size_t from = 0) const;
    std::optional<size_t> findKey(const Span& span, std::string_view key) const;
    std::string_view lineEnding() const;
    void replace(size_t begin, size_t end, std::string_view text);
    // A range of bytes to take out, [begin, end).
    struct Cut {
        size_t begin;
        size_t end;
    };
    bool cut(std::vector<Cut> cuts);

    std::string text_;
    std::vector<Line> lines_;
};

} // namespace kernel
