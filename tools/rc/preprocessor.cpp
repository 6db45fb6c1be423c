// The preprocessor: directives, included headers and the expansion of defined names.
#include "preprocessor.h"

#include "expressions.h"

#include <algorithm>
#include <filesystem>

namespace rc {

namespace {

// Turns a script into a stream of tokens with directives carried out and defined names replaced,
// which the parser draws through peek() and next(). Raw tokens come from the script's lexer or,
// first, from rescan_, where expansions wait to be looked at again; finished ones queue in ready_.
// Headers go through the same directive code but yield no tokens, only entries in macros_, which
// the script, conditions and valueOf() share. Definitions take effect in reading order, so headers
// given to includeFirst() must be read before the first peek().
constexpr int MaxIncludeDepth = 32;
// Each replacement is one deeper than the name it came from. With `#define A A` the copies reach
// depth 64 and the next expansion is refused, so a name that leads back to itself ends in an error
// and not in an endless loop.
constexpr int MaxExpansionDepth = 64;
// Names that expand into ever more names stop here rather than filling the memory.
constexpr long MaxExpandedTokens = 1000000;
// A constexpr line longer than this is not a constant.
constexpr size_t MaxConstexprTokens = 256;

std::string Joined(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens) {
        // Blanks are restored from spaceBefore, so the #error message reads much as it was
        // written.
        if (!text.empty() && token.spaceBefore)
            text += ' ';
        text += token.kind == TokenKind::String ? "\"" + token.text + "\"" : token.text;
    }
    return text;
}

} // namespace

// The path is normalized first, so that "inc/../a.h" and "a.h" count as one file, both in the list
// of files read and where readHeader() checks for repeats.
std::optional<FoundFile> FileFinder::tryRead(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    std::optional<std::string> text = reader_(normal);
    if (!text)
        return std::nullopt;
    if (std::find(filesRead_.begin(), filesRead_.end(), normal) == filesRead_.end())
        filesRead_.push_back(normal);
    return FoundFile{normal, std::move(*text)};
}

std::optional<FoundFile> FileFinder::find(const std::string& name, const std::string& from,
                                          bool besideFirst) {
    if (name.empty())
        return std::nullopt;
    std::filesystem::path named(name);
    // An absolute name is tried as it stands; the include directories are not searched when it
    // fails.
    if (named.is_absolute())
        return tryRead(name);
    if (besideFirst) {
        std::filesystem::path beside = std::filesystem::path(from).parent_path() / named;
        if (auto found = tryRead(beside.string()))
            return found;
    }
    for (const std::string& dir : includeDirs_) {
        if (auto found = tryRead((std::filesystem::path(dir) / named).string()))
            return found;
    }
    return std::nullopt;
}

std::optional<FoundFile> FileFinder::read(const std::string& path) {
    return tryRead(path);
}

// The token put back by restOfLine() comes out before the lexer is asked for more, which keeps the
// order of the file.
Token Preprocessor::Source::next() {
    if (pushedBack) {
        Token token = std::move(*pushedBack);
        pushedBack.reset();
        return token;
    }
    return lexer.next();
}

std::vector<Token> Preprocessor::Source::restOfLine() {
    std::vector<Token> line;
    for (;;) {
        Token token = next();
        if (token.lineStart || token.is(TokenKind::End)) {
            // The line's end shows only when the first token of the next line, or the end of the
            // file, has been read. That token goes back for the next call; one slot is enough,
            // since next() empties it before reading on.
            pushedBack = std::move(token);
            return line;
        }
        line.push_back(std::move(token));
    }
}

Preprocessor::Preprocessor(FileFinder& files, std::string scriptPath, std::string scriptText)
    : files_(files), script_{Lexer(std::move(scriptPath), std::move(scriptText)), {}, {}, false} {}

void Preprocessor::includeFirst(const std::string& name) {
    // The name is searched for in the include directories only, as there is no including file to
    // look beside.
    std::optional<FoundFile> found = files_.find(name, "", false);
    if (!found)
        throw CompileError({}, "cannot find include file " + name);
    readHeader(*found, {});
}

const Token& Preprocessor::peek(size_t ahead) {
    while (ready_.size() <= ahead) {
        Token token = rawNext();
        // An expanded name is not queued itself; its body is read again from rescan_, so names
        // inside the body expand too. A name with an empty body simply disappears. Looking ahead
        // may also carry out directives that stand between the tokens.
        if (token.is(TokenKind::Identifier) && expandInto(token, rescan_))
            continue;
        ready_.push_back(std::move(token));
    }
    return ready_[ahead];
}

Token Preprocessor::next() {
    peek();
    Token token = std::move(ready_.front());
    ready_.pop_front();
    return token;
}

bool Preprocessor::expandInto(const Token& token, std::deque<Token>& rescan) {
    auto found = macros_.find(token.text);
    if (found == macros_.end())
        return false;
    if (token.depth >= MaxExpansionDepth)
        throw CompileError(token.place, token.text + " expands into itself");
    const std::vector<Token>& body = found->second.body;
    // The count runs over the preprocessor's whole life, valueOf() and conditions included. The
    // depth limit alone would not do: names that each hold the next one twice make 2 + 4 + ...
    // tokens, 1,048,574 after 19 levels.
    expanded_ += long(body.size());
    if (expanded_ > MaxExpandedTokens)
        throw CompileError(token.place, token.text + " expands too far");
    // The body is pushed from its last token to its first, so that it stands in `rescan` in its
    // written order, ahead of what was waiting there.
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        Token copy = *it;
        // Errors in an expanded value then point at the place where the name is used, not at its
        // definition.
        copy.place = token.place;
        copy.depth = token.depth + 1;
        copy.lineStart = false;
        rescan.push_front(std::move(copy));
    }
    if (!body.empty())
        rescan.front().spaceBefore = token.spaceBefore;
    return true;
}

// Does for a finished list what peek() does for the script. The list is its own rescan queue, so
// tokens waiting in rescan_ and ready_ are left alone.
std::vector<Token> Preprocessor::expandAll(std::vector<Token> tokens) {
    std::deque<Token> pending(std::make_move_iterator(tokens.begin()),
                              std::make_move_iterator(tokens.end()));
    std::vector<Token> expanded;
    while (!pending.empty()) {
        Token token = std::move(pending.front());
        pending.pop_front();
        if (token.is(TokenKind::Identifier) && expandInto(token, pending))
            continue;
        expanded.push_back(std::move(token));
    }
    return expanded;
}

int64_t Preprocessor::valueOf(const std::string& name, const SourcePlace& place) {
    if (!defined(name))
        throw CompileError(place, name + " is not defined by the included headers");
    Token token;
    token.kind = TokenKind::Identifier;
    token.text = name;
    token.place = place;
    ListReader reader(expandAll({token}), place);
    int64_t value = EvaluateExpression(reader, UnknownNames::Refuse);
    // Anything left after the expression, as in `#define X 1 2`, means that the body is not a
    // single value.
    if (!reader.peek().is(TokenKind::End))
        throw CompileError(place, name + " is not a constant");
    return value;
}

Token Preprocessor::rawNext() {
    if (!rescan_.empty()) {
        Token token = std::move(rescan_.front());
        rescan_.pop_front();
        return token;
    }
    for (;;) {
        Token token = script_.next();
        // Directives are handled before taking() is asked, as the #else or #endif that ends a
        // skipped branch stands inside that branch.
        if (token.lineStart && token.isPunct("#")) {
            directive(script_, token);
            continue;
        }
        // The end gets through even in a skipped branch, so that an #if left open is reported
        // instead of swallowing the rest of the script.
        if (token.is(TokenKind::End)) {
            closeConditions(script_);
            return token;
        }
        if (script_.taking())
            return token;
    }
}

// Serves the script and the headers alike. With source.header set, directives it does not know are
// passed over, because headers are written for other compilers as well.
void Preprocessor::directive(Source& source, const Token& hash) {
    // The whole line is taken before anything is decided, so each return below leaves the source
    // at the start of the next line.
    std::vector<Token> line = source.restOfLine();
    if (line.empty())
        return;
    const Token& name = line.front();
    const bool taking = source.taking();
    if (!name.is(TokenKind::Identifier)) {
        if (taking && !source.header)
            throw CompileError(name.place, "bad directive #" + name.text);
        return;
    }
    const std::string word = name.text;
    const SourcePlace place = hash.place;
    std::vector<Token> args(line.begin() + 1, line.end());
    auto needName = [&]() -> const std::string& {
        if (args.empty() || !args.front().is(TokenKind::Identifier))
            throw CompileError(place, "#" + word + " needs a name");
        return args.front().text;
    };

    if (word == "if" || word == "ifdef" || word == "ifndef") {
        bool value = false;
        if (taking)
            value =
                word == "if" ? condition(args, place) : defined(needName()) == (word == "ifdef");
        // An #if in a skipped branch is not evaluated, but it is still pushed so that its #endif
        // finds a partner. Its outerTaking is false, which keeps its #elif and #else branches
        // skipped too.
        source.conditions.push_back({taking && value, value, taking, false, place});
        return;
    }
    if (word == "elif" || word == "else" || word == "endif") {
        // Conditions belong to one source, so an #endif in a header cannot close an #if of the
        // file that includes it.
        if (source.conditions.empty())
            throw CompileError(place, "#" + word + " without #if");
        Condition& open = source.conditions.back();
        if (word == "endif") {
            source.conditions.pop_back();
            return;
        }
        if (open.sawElse)
            throw CompileError(place, "#" + word + " after #else");
        if (word == "else") {
            open.sawElse = true;
            // After `#if 0` anyTaken is false and the #else branch is read; after `#if 1` it is
            // true and the branch is skipped.
            open.taking = open.outerTaking && !open.anyTaken;
            open.anyTaken = true;
            return;
        }
        // The condition comes last on purpose: once a branch has been taken, or when the whole #if
        // is skipped, later conditions are not evaluated and cannot raise errors.
        open.taking = open.outerTaking && !open.anyTaken && condition(args, place);
        open.anyTaken = open.anyTaken || open.taking;
        return;
    }
    // Conditions had to be followed in skipped text; from here on directives have effects, so a
    // skipped #define, #include or #error does nothing.
    if (!taking)
        return;
    if (word == "define") {
        define(source, std::move(args), place);
    } else if (word == "undef") {
        macros_.erase(needName());
    } else if (word == "include") {
        include(source, std::move(args), place);
    } else if (word == "pragma") {
        // Compiler switches of other tools (code pages and the like) mean nothing here.
    } else if (word == "error") {
        throw CompileError(place, "#error " + Joined(args));
    } else if (!source.header) {
        throw CompileError(place, "unknown directive #" + word);
    }
}

void Preprocessor::define(Source& source, std::vector<Token> line, const SourcePlace& place) {
    if (line.empty() || !line.front().is(TokenKind::Identifier))
        throw CompileError(place, "#define needs a name");
    std::string name = line.front().text;
    // The blank decides: `#define A(x)` takes arguments, while `#define A (1)` defines A as `(1)`.
    if (line.size() > 1 && line[1].isPunct("(") && !line[1].spaceBefore) {
        // Macros with arguments compute nothing a template needs; headers may have them.
        if (source.header)
            return;
        throw CompileError(place,
                           "#define " + name + "(...): names with arguments are not supported");
    }
    Macro macro;
    macro.body.assign(std::make_move_iterator(line.begin() + 1),
                      std::make_move_iterator(line.end()));
    // A second definition of a name replaces the first without complaint.
    macros_[name] = std::move(macro);
}

void Preprocessor::include(Source& source, std::vector<Token> line, const SourcePlace& place) {
    std::string name;
    bool quoted = false;
    if (!line.empty() && line.front().is(TokenKind::String)) {
        name = line.front().text;
        quoted = true;
    } else if (!line.empty() && line.front().isPunct("<")) {
        // The lexer has split the name into tokens, which are joined again without blanks up to
        // the '>'.
        size_t i = 1;
        for (; i < line.size() && !line[i].isPunct(">"); ++i)
            name += line[i].text;
        if (i == line.size())
            throw CompileError(place, "#include <" + name + " is not closed by '>'");
    } else {
        throw CompileError(place, "#include needs a file name");
    }
    // The name is looked up as written; defined names in an #include line are not expanded.
    std::optional<FoundFile> found = files_.find(name, source.lexer.file(), quoted);
    if (!found) {
        // A header's system includes (<cstdint>) hold nothing of ours.
        if (source.header && !quoted)
            return;
        throw CompileError(place, "cannot find include file " + name);
    }
    readHeader(*found, place);
}

// Works in three steps: `defined` becomes 1 or 0, the remaining names are expanded, and the result
// is evaluated with unknown names counting as zero.
bool Preprocessor::condition(std::vector<Token> line, const SourcePlace& place) {
    // "defined NAME" and "defined(NAME)" are answered before the names are expanded.
    std::vector<Token> answered;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i].is(TokenKind::Identifier) && line[i].text == "defined") {
            bool parens = i + 1 < line.size() && line[i + 1].isPunct("(");
            size_t nameAt = i + (parens ? 2 : 1);
            if (nameAt >= line.size() || !line[nameAt].is(TokenKind::Identifier) ||
                (parens && (nameAt + 1 >= line.size() || !line[nameAt + 1].isPunct(")"))))
                throw CompileError(place, "defined needs a name");
            Token value = line[i];
            value.kind = TokenKind::Number;
            value.number = defined(line[nameAt].text) ? 1 : 0;
            answered.push_back(std::move(value));
            // Leaves i on the last token used, and the loop steps past it. For `defined(A)` at 0,
            // nameAt is 2 and i becomes 3, the closing parenthesis.
            i = nameAt + (parens ? 1 : 0);
            continue;
        }
        answered.push_back(std::move(line[i]));
    }
    std::vector<Token> expanded = expandAll(std::move(answered));
    // Also reached when the line holds only names with empty bodies.
    if (expanded.empty())
        throw CompileError(place, "#if needs a condition");
    ListReader reader(std::move(expanded), place);
    int64_t value = EvaluateExpression(reader, UnknownNames::Zero);
    if (!reader.peek().is(TokenKind::End))
        throw CompileError(place, "unexpected " + Describe(reader.peek()) + " in #if");
    return value != 0;
}

void Preprocessor::readHeader(const FoundFile& file, const SourcePlace& from) {
    // The path is recorded before the file is read, so a header that includes itself, directly or
    // through others, finds itself listed and stops. A later #include of the file does nothing,
    // even if other names are defined by then.
    if (!headersRead_.insert(file.path).second)
        return;
    if (includeDepth_ >= MaxIncludeDepth)
        throw CompileError(from, "includes nest too deep");
    // Counts the level down on each way out, including an error thrown from a nested header.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(includeDepth_);

    Source source{Lexer(file.path, file.text, true), {}, {}, true};
    std::vector<Token> statement;
    bool collecting = false;
    for (;;) {
        Token token = source.next();
        if (token.lineStart && token.isPunct("#")) {
            directive(source, token);
            continue;
        }
        if (token.is(TokenKind::End)) {
            closeConditions(source);
            return;
        }
        if (!source.taking())
            continue;
        if (collecting) {
            if (token.isPunct(";")) {
                scanConstexpr(statement);
                collecting = false;
            } else if (token.isPunct("{") || token.isPunct("}") ||
                       statement.size() >= MaxConstexprTokens) {
                // A brace means a function body or a braced value, and a very long line is no
                // constant either. The statement is dropped, and what follows is skipped until the
                // next `constexpr`.
                collecting = false;
            } else {
                statement.push_back(std::move(token));
            }
        } else if (token.is(TokenKind::Identifier) && token.text == "constexpr") {
            collecting = true;
            statement.clear();
        }
    }
}

// `constexpr TYPE NAME = value` (the words after constexpr, up to the semicolon) defines NAME as
// the value; a function (a parenthesis before the '=') defines nothing.
void Preprocessor::scanConstexpr(const std::vector<Token>& statement) {
    for (size_t i = 0; i < statement.size(); ++i) {
        const Token& token = statement[i];
        // Only what stands before the '=' is tested, as the loop returns at the first '='. A value
        // such as `int16_t(0x8000)` may therefore hold parentheses.
        if (token.isPunct("(") || token.isPunct("["))
            return;
        if (!token.isPunct("="))
            continue;
        // At least a type and a name must come before the '=', and a value after it. In `DWORD
        // WS_CHILD = 0x40000000` the '=' is at 2, the name at 1 and the body starts at 3.
        if (i < 2 || !statement[i - 1].is(TokenKind::Identifier) || i + 1 == statement.size())
            return;
        Macro macro;
        macro.body.assign(statement.begin() + long(i) + 1, statement.end());
        macros_[statement[i - 1].text] = std::move(macro);
        return;
    }
}

void Preprocessor::closeConditions(const Source& source) {
    // The innermost open #if is the one named in the error.
    if (!source.conditions.empty())
        throw CompileError(source.conditions.back().place, "#if without #endif");
}

} // namespace rc
