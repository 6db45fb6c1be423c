// The preprocessor of resource scripts: #define (names without arguments), #undef, #include,
// #if/#ifdef/#ifndef/#elif/#else/#endif, #pragma (ignored) and #error, and the expansion of
// defined names in the script's statements.
//
// An included file is read for its definitions only: its #define lines and, so that the
// platform's headers are the one source of the constants, its C++ lines of the form
// `constexpr TYPE NAME = value;`. Anything else in it is skipped. A quoted name is looked for
// beside the including file first, then in the include directories; a name in angle brackets in
// the directories only (in a header, one found nowhere is a system header and is passed over).
// A file is read once per script.
#pragma once

#include "token_reader.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rc {

// Reads a whole file; nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

struct FoundFile {
    std::string path;
    std::string text;
};

// Where the compiler finds files, and the list of every file it has read (for the build's
// dependencies).
class FileFinder {
  public:
    FileFinder(FileReader reader, std::vector<std::string> includeDirs)
        : reader_(std::move(reader)), includeDirs_(std::move(includeDirs)) {}

    // The file `name` as an #include names it from the file `from` (beside it first when
    // `besideFirst`), then in the include directories.
    std::optional<FoundFile> find(const std::string& name, const std::string& from,
                                  bool besideFirst);
    // A file named on the command line.
    std::optional<FoundFile> read(const std::string& path);

    const std::vector<std::string>& filesRead() const { return filesRead_; }

  private:
    std::optional<FoundFile> tryRead(const std::string& path);

    FileReader reader_;
    std::vector<std::string> includeDirs_;
    std::vector<std::string> filesRead_;
};

struct Macro {
    std::vector<Token> body;
};

class Preprocessor : public TokenReader {
  public:
    Preprocessor(FileFinder& files, std::string scriptPath, std::string scriptText);

    // Reads a header for its definitions before the script (the command line's own includes).
    void includeFirst(const std::string& name);

    const Token& peek(size_t ahead = 0) override;
    Token next() override;

    bool defined(const std::string& name) const { return macros_.count(name) != 0; }
    // The value of a defined name (the default styles of the statements come from the headers).
    int64_t valueOf(const std::string& name, const SourcePlace& place);
    FileFinder& files() { return files_; }

  private:
    struct Condition {
        bool taking;   // this branch's lines are read
        bool anyTaken; // some branch of this #if was read
        bool outerTaking;
        bool sawElse;
        SourcePlace place;
    };

    // One file being read: its lexer with a token of lookahead, and its open conditions.
    struct Source {
        Lexer lexer;
        std::optional<Token> pushedBack;
        std::vector<Condition> conditions;
        bool header;

        Token next();
        std::vector<Token> restOfLine();
        bool taking() const { return conditions.empty() || conditions.back().taking; }
    };

    Token rawNext();
    void directive(Source& source, const Token& hash);
    void define(Source& source, std::vector<Token> line, const SourcePlace& place);
    void include(Source& source, std::vector<Token> line, const SourcePlace& place);
    bool condition(std::vector<Token> line, const SourcePlace& place);
    void readHeader(const FoundFile& file, const SourcePlace& from);
    void scanConstexpr(const std::vector<Token>& statement);
    static void closeConditions(const Source& source);
    // Puts the tokens of a defined name in front of `rescan`; false for a name not defined.
    bool expandInto(const Token& token, std::deque<Token>& rescan);
    std::vector<Token> expandAll(std::vector<Token> tokens);

    FileFinder& files_;
    Source script_;
    std::map<std::string, Macro> macros_;
    std::set<std::string> headersRead_;
    int includeDepth_ = 0;
    long expanded_ = 0;
    std::deque<Token> rescan_;
    std::deque<Token> ready_;
};

} // namespace rc
