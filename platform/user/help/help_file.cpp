// The help file's parser: one pass over the lines, then the links are tied to their topics.
#include "user/help/help_file.h"

#include "charset/charset.h"
#include "screen/cell_grid.h"

namespace help {

namespace {

// Turns UTF-8 text into topics made of blocks and runs, and answers lookups by topic id, key,
// title or context number. ParseHelpFile decodes one line at a time and hands it to Parser, which
// keeps two flags between lines: whether the last block takes more text, and whether a blank line
// came before. Directives act on the newest topic, and text goes to that topic's newest block.
// Links are stored by name as they are read and get their topic index in finish(), so line() must
// have seen the whole file first. The first error stops the parse and may leave the file partly
// filled.
constexpr size_t MaxIdLength = 32;
constexpr int TabWidth = 8;

char32_t FoldAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// Goes through uint8_t so that a UTF-8 byte of 0x80 or more does not turn negative where char is
// signed, which would widen to a huge code.
char32_t Code(char c) {
    return uint8_t(c);
}
char32_t Code(char32_t c) {
    return c;
}

// Takes UTF-8 bytes or code points. Folding byte by byte is sound in UTF-8 because the bytes of a
// non-ASCII character are all 0x80 or more, so letters such as É and é stay different.
template <class A, class B> bool EqualIgnoringAsciiCase(const A& a, const B& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(Code(a[i])) != FoldAscii(Code(b[i])))
            return false;
    return true;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::u32string Trim(std::u32string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::u32string(text.substr(begin, end - begin));
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        charset::AppendUtf8(out, c);
    return out;
}

bool IsIdCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-' || c == U'.';
}

// Valid characters are all ASCII, so the limit of 32 counts characters and bytes alike once the id
// is stored as UTF-8.
bool IsValidId(std::u32string_view id) {
    if (id.empty() || id.size() > MaxIdLength)
        return false;
    for (char32_t c : id)
        if (!IsIdCharacter(c))
            return false;
    return true;
}

class Parser {
  public:
    Parser(HelpFile* file, ParseError* error) : file_(file), error_(error) {}

    bool line(std::u32string_view text, int number);
    bool finish();

  private:
    // Returns false in every case, so that a caller can record the error and leave in one return
    // statement.
    bool fail(int line, std::string message) {
        error_->line = line;
        error_->message = std::move(message);
        return false;
    }
    bool directive(std::u32string_view text, int number);
    bool textLine(std::u32string_view text, int number);
    // Appends the text, links and doubled braces read, to `runs`.
    bool inlineText(std::u32string_view text, int number, bool verbatim, std::vector<Run>* runs);
    void closeBlock() { open_ = false; }
    // The pointer holds until the next topic is added, since growing the vector may move the
    // topics. Null before the first @topic.
    Topic* topic() { return file_->topics.empty() ? nullptr : &file_->topics.back(); }
    // Needs a topic to exist. It uses up the pending blank line, so several blank lines in a row
    // count as one space. The reference returned holds until the next block is added to the topic.
    Block& startBlock(BlockKind kind) {
        Block block;
        block.kind = kind;
        block.spaceBefore = blankSeen_;
        blankSeen_ = false;
        topic()->blocks.push_back(std::move(block));
        // A paragraph or an item goes on over the following lines; a verbatim line is a block by
        // itself, so text after it begins a new paragraph.
        open_ = kind != BlockKind::Verbatim;
        return topic()->blocks.back();
    }

    HelpFile* file_;
    ParseError* error_;
    bool open_ = false; // the last block takes more lines
    bool blankSeen_ = false;
};

// Joins text to the last run when that is plain, so neighbouring pieces make one run; after a link
// it starts a new one, marked by link -1.
void AppendPlain(std::vector<Run>* runs, std::u32string_view text) {
    if (text.empty())
        return;
    if (!runs->empty() && runs->back().link < 0)
        runs->back().text += text;
    else
        runs->push_back(Run{std::u32string(text), -1});
}

// Plain characters gather in `plain` and are flushed before each link and at the end, which keeps
// the runs in reading order. `runs` lies inside a block of the current topic; adding to the
// topic's links does not move it.
bool Parser::inlineText(std::u32string_view text, int number, bool verbatim,
                        std::vector<Run>* runs) {
    std::u32string plain;
    int column = 0;
    auto addChar = [&](char32_t c) {
        if (c == U'\t') {
            // In verbatim text a tab fills up to the next multiple of 8: at column 3 it gives 8 -
            // 3 = 5 spaces, at column 8 a full 8. Elsewhere it counts as one space.
            int spaces = verbatim ? TabWidth - column % TabWidth : 1;
            plain.append(size_t(spaces), U' ');
            column += spaces;
            return;
        }
        // Other control characters become a space, so none reaches the runs.
        plain += c < 0x20 || c == 0x7F ? U' ' : c;
        ++column;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Doubled braces are tested before single ones; otherwise "{{" would be taken for the
        // start of a link.
        if (c == U'{' && i + 1 < text.size() && text[i + 1] == U'{') {
            addChar(U'{');
            ++i;
        } else if (c == U'}' && i + 1 < text.size() && text[i + 1] == U'}') {
            addChar(U'}');
            ++i;
        } else if (c == U'}') {
            return fail(number, "a lone '}': write }} for a brace");
        } else if (c == U'{') {
            size_t close = text.find(U'}', i + 1);
            if (close == std::u32string_view::npos)
                return fail(number, "a link that does not end on its line: a link is "
                                    "{text|topic}, and {{ writes a brace");
            std::u32string_view inside = text.substr(i + 1, close - i - 1);
            size_t bar = inside.find(U'|');
            if (bar == std::u32string_view::npos)
                return fail(number, "the link {" + Utf8(inside) + "} names no topic: write {" +
                                        Utf8(inside) + "|topic}");
            std::u32string shown = Trim(inside.substr(0, bar));
            std::u32string target = Trim(inside.substr(bar + 1));
            if (shown.find(U'{') != std::u32string::npos ||
                shown.find(U'|') != std::u32string::npos)
                return fail(number, "a link's text cannot hold '{' or '|'");
            if (shown.empty())
                return fail(number, "the link to \"" + Utf8(target) + "\" has no text");
            if (!IsValidId(target))
                return fail(number, "\"" + Utf8(target) +
                                        "\" is not a topic id (letters, digits, _ - and ., at "
                                        "most 32)");
            AppendPlain(runs, plain);
            plain.clear();
            Topic* current = topic();
            // The run takes the index the link is about to get, so it must be pushed before the
            // link is. The link's own topic stays -1 until finish().
            runs->push_back(Run{shown, int(current->links.size())});
            current->links.push_back(Link{Utf8(target), -1, number});
            column += int(shown.size());
            i = close;
        } else {
            addChar(c);
        }
    }
    AppendPlain(runs, plain);
    return true;
}

// Expects '@' in the first column, so the name starts at 1. Names are matched with their case, and
// any directive ends the open block.
bool Parser::directive(std::u32string_view text, int number) {
    size_t end = 1;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    std::string name = Utf8(text.substr(1, end - 1));
    std::u32string rest = Trim(text.substr(end));
    closeBlock();
    if (name == "topic") {
        size_t split = 0;
        while (split < rest.size() && !IsBlank(rest[split]))
            ++split;
        std::u32string id = rest.substr(0, split);
        std::u32string title = Trim(std::u32string_view(rest).substr(split));
        if (id.empty() || title.empty())
            return fail(number, "@topic needs an id and a title: @topic copy_files Copy Files");
        if (!IsValidId(id))
            return fail(number, "\"" + Utf8(id) +
                                    "\" is not a topic id (letters, digits, _ - and ., at most "
                                    "32)");
        std::string idText = Utf8(id);
        if (int other = file_->findTopic(idText); other >= 0)
            return fail(number, "the topic \"" + idText + "\" is already on line " +
                                    std::to_string(file_->topics[size_t(other)].line));
        Topic topic;
        topic.id = idText;
        topic.title = title;
        topic.line = number;
        file_->topics.push_back(std::move(topic));
        // A blank line above @topic belongs to the topic before, so it puts no space above the new
        // topic's first block.
        blankSeen_ = false;
        return true;
    }
    if (name == "keys" || name == "context") {
        Topic* current = topic();
        if (!current)
            return fail(number, "@" + name + " before the first @topic");
        if (name == "keys") {
            size_t at = 0;
            size_t before = current->keys.size();
            // The loop runs once more at the end of the text to take the last piece, and empty
            // pieces are dropped. "copying; files, copying" gives two keys, "copying" and "files,
            // copying", since a comma does not separate.
            while (at <= rest.size()) {
                size_t semicolon = rest.find(U';', at);
                if (semicolon == std::u32string::npos)
                    semicolon = rest.size();
                std::u32string key = Trim(std::u32string_view(rest).substr(at, semicolon - at));
                if (!key.empty())
                    current->keys.push_back(Utf8(key));
                at = semicolon + 1;
            }
            if (current->keys.size() == before)
                return fail(number, "@keys needs a key: @keys copying; files, copying");
            return true;
        }
        if (current->context)
            return fail(number, "a second @context for the topic \"" + current->id + "\"");
        uint64_t value = 0;
        for (char32_t c : rest) {
            // Testing before the multiplication keeps the value small however many digits follow.
            // With 4294967296, the value 429496729 still passes before the last digit, so the sum
            // needs the second test after the loop.
            if (c < U'0' || c > U'9' || value > 0xFFFFFFFFu / 10)
                return fail(number, "@context needs a number from 0 to 4294967295");
            value = value * 10 + (c - U'0');
        }
        if (rest.empty() || value > 0xFFFFFFFFu)
            return fail(number, "@context needs a number from 0 to 4294967295");
        if (int other = file_->findContext(uint32_t(value)); other >= 0)
            return fail(number, "the context number " + std::to_string(value) +
                                    " is already the topic \"" + file_->topics[size_t(other)].id +
                                    "\"'s");
        current->context = uint32_t(value);
        return true;
    }
    return fail(number, "unknown directive @" + name + " (a line that begins with \\ is text)");
}

// The caller has turned away blank lines, so text[0] exists. The markers count in the first column
// alone; an indented '-' is ordinary text.
bool Parser::textLine(std::u32string_view text, int number) {
    if (!topic())
        return fail(number, "text before the first @topic");
    if (text[0] == U'\\') {
        // The backslash is dropped and the rest goes on as ordinary text, so "\@topic" shows as
        // "@topic" and may also continue an open block.
        text.remove_prefix(1);
    } else if (text[0] == U'|') {
        text.remove_prefix(1);
        // One space after the bar is a separator; further ones are kept as indentation.
        if (!text.empty() && text[0] == U' ')
            text.remove_prefix(1);
        closeBlock();
        Block& block = startBlock(BlockKind::Verbatim);
        return inlineText(text, number, true, &block.runs);
    } else if (text.size() >= 2 && (text[0] == U'-' || text[0] == U'*') && IsBlank(text[1])) {
        closeBlock();
        Block& block = startBlock(BlockKind::Item);
        return inlineText(Trim(text.substr(2)), number, false, &block.runs);
    }
    std::u32string words = Trim(text);
    if (words.empty())
        return true;
    if (open_) {
        std::vector<Run>& runs = topic()->blocks.back().runs;
        // The line break inside a block becomes one space, as both lines are trimmed.
        AppendPlain(&runs, U" ");
        return inlineText(words, number, false, &runs);
    }
    Block& block = startBlock(BlockKind::Paragraph);
    return inlineText(words, number, false, &block.runs);
}

bool Parser::line(std::u32string_view text, int number) {
    // A comment line leaves both flags alone, so a paragraph goes on across it.
    if (!text.empty() && text[0] == U'#')
        return true;
    if (Trim(text).empty()) {
        closeBlock();
        blankSeen_ = true;
        return true;
    }
    if (text[0] == U'@')
        return directive(text, number);
    return textLine(text, number);
}

bool Parser::finish() {
    if (file_->topics.empty())
        return fail(0, "the help file has no topics: begin one with @topic id Title");
    for (Topic& topic : file_->topics) {
        for (Link& link : topic.links) {
            link.topic = file_->findTopic(link.target);
            if (link.topic < 0)
                return fail(link.line, "a link to the topic \"" + link.target +
                                           "\", which the file does not have");
        }
    }
    return true;
}

} // namespace

int HelpFile::findTopic(std::string_view id) const {
    for (size_t i = 0; i < topics.size(); ++i)
        if (EqualIgnoringAsciiCase(topics[i].id, id))
            return int(i);
    return -1;
}

// Keys of all topics are tried before any title, so a key in a late topic wins over a title in an
// early one. Where several topics share a key, the first in the file is given.
int HelpFile::findKey(std::string_view key) const {
    for (size_t i = 0; i < topics.size(); ++i)
        for (const std::string& own : topics[i].keys)
            if (EqualIgnoringAsciiCase(own, key))
                return int(i);
    std::u32string wanted;
    for (size_t at = 0; at < key.size();) {
        char32_t c;
        // Titles are held as code points, so the key is decoded to compare with them; one that is
        // not UTF-8 matches no title.
        if (!charset::DecodeUtf8(key, at, c))
            return -1;
        wanted += c;
    }
    for (size_t i = 0; i < topics.size(); ++i)
        if (EqualIgnoringAsciiCase(topics[i].title, wanted))
            return int(i);
    return -1;
}

int HelpFile::findContext(uint32_t context) const {
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].context == context)
            return int(i);
    return -1;
}

std::string TooLargeReason() {
    return "the help file is larger than " + std::to_string(MaxHelpFileSize >> 20) + " MiB";
}

bool ParseHelpFile(std::string_view text, HelpFile* file, ParseError* error) {
    *file = HelpFile();
    *error = ParseError();
    if (text.size() > MaxHelpFileSize) {
        error->message = TooLargeReason();
        return false;
    }
    // A byte order mark is skipped, as otherwise it would hide an '@' or '#' at the start of the
    // first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Parser parser(file, error);
    int number = 0;
    size_t at = 0;
    // A last line without a newline is read like the others, and a newline at the very end adds no
    // empty line.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // Takes off the '\r' of a "\r\n" ending; one elsewhere in the line stays and is later
        // shown as a space.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        std::u32string decoded;
        for (size_t i = 0; i < raw.size();) {
            char32_t c;
            if (!charset::DecodeUtf8(raw, i, c)) {
                error->line = number;
                error->message = "not UTF-8 text (byte " + std::to_string(i + 1) + ")";
                return false;
            }
            decoded += c;
        }
        if (!parser.line(decoded, number))
            return false;
    }
    return parser.finish();
}

} // namespace help
