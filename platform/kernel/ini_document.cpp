// The profile file reader and editor. See ini_document.h for the rules.
#include "kernel/ini_document.h"

#include "kernel/ansi_names.h"

#include <algorithm>

namespace kernel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result points into the bytes of text even when it is empty: a text of blanks only gives an
// empty view at its end. parse relies on this when it subtracts data pointers to get offsets.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Takes off one pair only, so ""a"" keeps its inner quotes. The size test stops a lone quote from
// being matched with itself.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool HoldsLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// text_ holds the file and lines_ is only an index of byte offsets into it. Lookups walk lines_;
// each change edits text_ and parses again, so the two agree whenever a public method returns.
IniDocument::IniDocument(std::string text) : text_(std::move(text)) {
    parse();
}

// Rebuilds every line from text_. Earlier Line references, spans, line indices and returned views
// must not be used afterwards. A final line end opens no further line: "a=1\r\n" is one line with
// begin 0, end 3 and next 5.
void IniDocument::parse() {
    lines_.clear();
    size_t pos = 0;
    while (pos < text_.size()) {
        Line line;
        line.begin = pos;
        size_t newline = text_.find('\n', pos);
        if (newline == std::string::npos) {
            line.end = line.next = text_.size();
        } else {
            line.next = newline + 1;
            // The test newline > pos keeps an empty line from looking at a byte before its own
            // start, which for the first line would be outside the text.
            line.end = (newline > pos && text_[newline - 1] == '\r') ? newline - 1 : newline;
        }
        pos = line.next;

        std::string_view content(text_.data() + line.begin, line.end - line.begin);
        size_t lead = 0;
        while (lead < content.size() && IsBlank(content[lead]))
            ++lead;
        // Stores the trimmed name as offsets into text_. For "[ ab ]" at the start of the file,
        // from is 1 and one blank is trimmed, so nameBegin is 2 and nameEnd 4.
        auto setName = [&](size_t from, size_t to) {
            std::string_view raw = content.substr(from, to - from);
            std::string_view trimmed = Trim(raw);
            line.nameBegin = line.begin + from + size_t(trimmed.data() - raw.data());
            line.nameEnd = line.nameBegin + trimmed.size();
        };
        if (lead == content.size()) {
            line.kind = Kind::Blank;
        } else if (content[lead] == ';') {
            line.kind = Kind::Comment;
        } else if (content[lead] == '[') {
            size_t close = content.find(']', lead + 1);
            // Without a "]" the line stays Other, even when it holds "=", because the key branch
            // is no longer reached. "[]" is a header with an empty name and still ends the section
            // before it.
            if (close != std::string_view::npos) {
                line.kind = Kind::Section;
                setName(lead + 1, close);
            }
        } else if (size_t equals = content.find('='); equals != std::string_view::npos) {
            setName(lead, equals);
            // A line such as "=5" has no name and stays Other.
            if (line.nameEnd > line.nameBegin) {
                line.kind = Kind::Key;
                line.afterEquals = line.begin + equals + 1;
                std::string_view raw = content.substr(equals + 1);
                std::string_view trimmed = Trim(raw);
                // For "k = v " this gives afterEquals 3, valueBegin 4 and valueEnd 5. When only
                // blanks follow the "=", valueBegin and valueEnd both equal the line's end.
                line.valueBegin = line.begin + equals + 1 + size_t(trimmed.data() - raw.data());
                line.valueEnd = line.valueBegin + trimmed.size();
            }
        }
        lines_.push_back(line);
    }
}

std::string_view IniDocument::name(const Line& line) const {
    return std::string_view(text_.data() + line.nameBegin, line.nameEnd - line.nameBegin);
}

// The span ends at the next header of whatever name, or at the end of the file. Passing a span's
// last as from continues the search with the following section.
std::optional<IniDocument::Span> IniDocument::findSection(std::string_view section,
                                                          size_t from) const {
    section = Trim(section);
    for (size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !AnsiNamesEqual(name(lines_[i]), section))
            continue;
        size_t last = i + 1;
        while (last < lines_.size() && lines_[last].kind != Kind::Section)
            ++last;
        return Span{i, last};
    }
    return std::nullopt;
}

std::optional<size_t> IniDocument::findKey(const Span& span, std::string_view key) const {
    key = Trim(key);
    for (size_t i = span.first + 1; i < span.last; ++i) {
        if (lines_[i].kind == Kind::Key && AnsiNamesEqual(name(lines_[i]), key))
            return i;
    }
    return std::nullopt;
}

bool IniDocument::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

// The view points into text_ and lasts only until the next change. A key with an empty value gives
// an empty view, which differs from the missing result.
std::optional<std::string_view> IniDocument::value(std::string_view section,
                                                   std::string_view key) const {
    auto span = findSection(section);
    if (!span)
        return std::nullopt;
    auto index = findKey(*span, key);
    if (!index)
        return std::nullopt;
    const Line& line = lines_[*index];
    return Unquote(
        std::string_view(text_.data() + line.valueBegin, line.valueEnd - line.valueBegin));
}

std::vector<std::string_view> IniDocument::keys(std::string_view section) const {
    std::vector<std::string_view> result;
    auto span = findSection(section);
    if (!span)
        return result;
    for (size_t i = span->first + 1; i < span->last; ++i) {
        if (lines_[i].kind != Kind::Key)
            continue;
        std::string_view key = name(lines_[i]);
        bool seen = false;
        // Compares with the names already taken, ignoring case, so the first spelling stays:
        // "Ab=1" followed by "AB=2" yields only "Ab".
        for (std::string_view earlier : result)
            seen = seen || AnsiNamesEqual(earlier, key);
        if (!seen)
            result.push_back(key);
    }
    return result;
}

// A "]" inside the name would end the header early: "a]b" would read back as "a".
bool IniDocument::validSection(std::string_view section) {
    return !Trim(section).empty() && section.find(']') == std::string_view::npos &&
           !HoldsLineEnd(section);
}

// The first character is tested after trimming because parse also skips leading blanks before it
// looks for ";" or "[". Later in the key both are harmless.
bool IniDocument::validKey(std::string_view key) {
    std::string_view trimmed = Trim(key);
    return !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '[' &&
           key.find('=') == std::string_view::npos && !HoldsLineEnd(key);
}

bool IniDocument::validValue(std::string_view value) {
    return !HoldsLineEnd(value);
}

// The line end this file uses (its first one); a file without one gets the disk system's.
std::string_view IniDocument::lineEnding() const {
    for (const Line& line : lines_) {
        if (line.next > line.end)
            return std::string_view(text_.data() + line.end, line.next - line.end);
    }
    return "\r\n";
}

void IniDocument::replace(size_t begin, size_t end, std::string_view text) {
    text_.replace(begin, end - begin, text);
    parse();
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string written(value);
    // Reading strips one pair of quotes, so a value already in quotes gets a second pair around
    // it. A single unmatched quote survives reading and is written as it is.
    if (Trim(value) != value || Unquote(value) != value)
        written = "\"" + written + "\"";

    auto span = findSection(section);
    if (span) {
        if (auto index = findKey(*span, key)) {
            const Line& line = lines_[*index];
            // Compares the raw bytes, quotes included. Setting a where the file has "a" in quotes
            // therefore rewrites the line, though both read the same.
            if (std::string_view(text_.data() + line.valueBegin, line.valueEnd - line.valueBegin) ==
                written)
                return false;
            // What follows the value on the line is only blanks: they go with the old value. An
            // empty value has no blanks before it, only blanks that are all it holds.
            size_t from = line.valueBegin == line.valueEnd ? line.afterEquals : line.valueBegin;
            replace(from, line.end, written);
            return true;
        }
        // After the section's last key (or other entry line); comments and blank lines that end
        // the section usually introduce the next one, so the new key goes above them.
        size_t after = span->first;
        // after starts at the header, so a section without entries gets the new key directly below
        // it.
        for (size_t i = span->first + 1; i < span->last; ++i) {
            if (lines_[i].kind == Kind::Key || lines_[i].kind == Kind::Other)
                after = i;
        }
        // Copied into a string because lineEnding may return a view into text_, which the edit
        // changes. The copy is then overwritten with the ending of the line above, if that has
        // one, so a file with mixed endings stays consistent locally.
        std::string ending(lineEnding());
        const Line& line = lines_[after];
        std::string insertion;
        if (line.next == line.end)
            insertion += ending; // the file's last line had no line end
        else
            ending.assign(text_, line.end, line.next - line.end);
        insertion += std::string(key) + "=" + written + ending;
        replace(line.next, line.next, insertion);
        return true;
    }

    std::string ending(lineEnding());
    std::string addition;
    // An empty file gets no separator. A file ending in "a=1" gets two line ends, one to finish
    // that line and one for the blank line; "a=1\r\n" gets one, and a file already ending in an
    // empty line gets none.
    if (!text_.empty()) {
        if (text_.back() != '\n')
            addition += ending;
        if (lines_.back().kind != Kind::Blank || text_.back() != '\n')
            addition += ending; // one blank line between sections
    }
    addition += "[" + std::string(section) + "]" + ending;
    addition += std::string(key) + "=" + written + ending;
    replace(text_.size(), text_.size(), addition);
    return true;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    auto span = findSection(section);
    if (!span)
        return false;
    std::vector<Cut> cuts;
    std::vector<bool> gone(lines_.size(), false);
    for (size_t i = span->first + 1; i < span->last; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key || !AnsiNamesEqual(name(line), Trim(key)))
            continue;
        gone[i] = true;
        size_t begin = line.begin;
        // The last line of a file without a final line end: the line end of the line that will
        // be last goes with it.
        if (line.next == line.end) {
            size_t before = i;
            // Steps over twins already marked as removed. The header is never marked, so the walk
            // stops there at the latest.
            while (gone[before - 1])
                --before;
            // In "[s]\nk=1\nk=2" the first cut is 4 to 8 and this one is 3 to 11, which leaves
            // "[s]". The two overlap, and cut allows for that.
            begin = lines_[before - 1].end;
        }
        cuts.push_back(Cut{begin, line.next});
    }
    return cut(cuts);
}

bool IniDocument::removeSection(std::string_view section) {
    std::vector<Cut> cuts;
    std::vector<bool> gone(lines_.size(), false);
    for (auto span = findSection(section); span; span = findSection(section, span->last)) {
        size_t begin = lines_[span->first].begin;
        size_t end = span->last < lines_.size() ? lines_[span->last].begin : text_.size();
        if (span->last == lines_.size()) {
            // The section ends the file: its blank-line separator before it goes too, and the
            // line that will be last keeps its line end.
            size_t before = span->first;
            // Removed twins are skipped as well as blank lines, so a separator standing before
            // several adjacent twins is also found. Removing b from "[a]\nx=1\n\n[b]\ny=2\n" cuts
            // from byte 8 and leaves "[a]\nx=1\n". If nothing else remains, the cut starts at 0.
            while (before > 0 && (lines_[before - 1].kind == Kind::Blank || gone[before - 1]))
                --before;
            begin = before > 0 ? lines_[before - 1].next : 0;
        }
        for (size_t j = span->first; j < span->last; ++j)
            gone[j] = true;
        cuts.push_back(Cut{begin, end});
    }
    return cut(cuts);
}

// Takes the ranges out (in any order; they may overlap) and reads the file once again: a file of
// many twins is not read again for each.
bool IniDocument::cut(std::vector<Cut> cuts) {
    if (cuts.empty())
        return false;
    // The single pass below needs ascending starts, and a cut for the file's last line can begin
    // before one recorded earlier.
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.begin < b.begin; });
    std::string kept;
    kept.reserve(text_.size());
    size_t from = 0;
    for (const Cut& range : cuts) {
        if (range.begin > from)
            kept.append(text_, from, range.begin - from);
        // The maximum keeps from moving forward when a range lies inside the previous one. After 3
        // to 11, the range 4 to 8 would otherwise set it back to 8 and bring removed bytes back.
        from = std::max(from, range.end);
    }
    kept.append(text_, from, std::string::npos);
    text_ = std::move(kept);
    parse();
    return true;
}

} // namespace kernel
