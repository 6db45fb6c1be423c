// The tokens of resource scripts, of the headers they include and of picture files: names,
// numbers, strings and punctuation, with the file and line of each. Comments are dropped, lines
// joined by a backslash at their end are one line.
//
// Numbers are decimal or 0x hexadecimal (a leading zero does not make octal: "08" is eight),
// with C suffixes (U, L) allowed and ignored; a character constant such as 'A' is its code.
// Strings are UTF-8 in the file and come out as characters: "" inside a string is a quote, and
// the escapes are \n \t \r \\ \" \' \0 (refused later where a text cannot hold it), \xhh and
// \ooo (the ANSI character of that code).
#pragma once

#include "compile_error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rc {

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;     // as written (for a string: its characters in UTF-8)
    int64_t number = 0;   // a number's value
    std::u32string value; // a string's characters
    SourcePlace place;
    bool lineStart = false;   // the first token of its line
    bool spaceBefore = false; // white space or a comment stands before it
    int depth = 0;            // how many macro expansions made it

    bool is(TokenKind k) const { return kind == k; }
    bool isPunct(std::string_view p) const { return kind == TokenKind::Punct && text == p; }
    // A name, compared without regard to case as the script's keywords are.
    bool isKeyword(std::string_view word) const;
};

// What a token shows in a message: the name, number or punctuation, or "end of file".
std::string Describe(const Token& token);

class Lexer {
  public:
    // A lenient lexer (for C++ headers) passes over literals it cannot read instead of failing.
    Lexer(std::string file, std::string text, bool lenient = false);

    Token next();
    const std::string& file() const { return file_; }

  private:
    char peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // Skips blanks, newlines, comments and joined lines; notes whether a line began.
    void skipSpace(bool& newLine, bool& sawSpace);
    // Each reads one token of its kind into `token`, whose place is set.
    void number(Token& token);
    void character(Token& token);
    void string(Token& token);
    char32_t escape(const SourcePlace& place);
    char32_t utf8(const SourcePlace& place);
    SourcePlace here() const { return {file_, line_}; }

    std::string file_;
    std::string text_;
    size_t pos_ = 0;
    int line_ = 1;
    bool first_ = true;
    bool lenient_ = false;
};

} // namespace rc
