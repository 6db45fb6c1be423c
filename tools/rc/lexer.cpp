// The lexer of scripts, headers and picture files.
#include "lexer.h"

#include "glyphs.h"

#include <limits>

namespace rc {

namespace {

// Tests ASCII ranges directly, so the locale has no effect and a byte of 0x80 or above is never
// part of a name.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}
// Returns -1 for a character that is no digit, which the callers use to end their loops.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Tried before single characters, so "<<" is not read as two "<". Nothing longer is joined: "<<="
// gives "<<" and "=".
constexpr std::string_view TwoCharPuncts[] = {
    "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "::", "##"};

} // namespace

// Folds both sides to upper case, ASCII letters only, so `word` may be given in either case. A
// string with the same text does not match, because the kind must be Identifier.
bool Token::isKeyword(std::string_view word) const {
    if (kind != TokenKind::Identifier || text.size() != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char a = text[i], b = word[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = char(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

std::string Describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::End:
        return "end of file";
    case TokenKind::String:
        return "a string";
    case TokenKind::Punct: {
        unsigned char c = static_cast<unsigned char>(token.text[0]);
        // A control byte, or one byte of a longer UTF-8 character, would not print properly alone,
        // so it is shown in hexadecimal: "a byte 0xC3".
        if (c < 0x20 || c >= 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            return std::string("a byte 0x") + digits[c >> 4] + digits[c & 15];
        }
        return "'" + token.text + "'";
    }
    default:
        return token.text;
    }
}

Lexer::Lexer(std::string file, std::string text, bool lenient)
    : file_(std::move(file)), text_(std::move(text)), lenient_(lenient) {}

// The flags are only ever set here, never cleared, so the caller's starting values survive when
// there is nothing to skip.
void Lexer::skipSpace(bool& newLine, bool& sawSpace) {
    while (!atEnd()) {
        char c = peek();
        if (c == '\n') {
            ++line_;
            ++pos_;
            newLine = true;
            sawSpace = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
            sawSpace = true;
        } else if (c == '\\' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
            // A joined line continues the one before it.
            pos_ += peek(1) == '\n' ? 2 : 3;
            // The line is counted for messages, but newLine stays as it was: the next token does
            // not start a line, and a directive can go on.
            ++line_;
            sawSpace = true;
        } else if (c == '/' && peek(1) == '/') {
            // Stops in front of the newline, so that the branch above counts it and marks the new
            // line.
            while (!atEnd() && peek() != '\n')
                ++pos_;
            sawSpace = true;
        } else if (c == '/' && peek(1) == '*') {
            // Kept so that an unclosed comment is reported where it opens, not at the end of the
            // file.
            SourcePlace start = here();
            pos_ += 2;
            while (!(peek() == '*' && peek(1) == '/')) {
                // peek() gives zero past the end, which never matches the closing mark, so the
                // loop needs this check to stop.
                if (atEnd())
                    throw CompileError(start, "comment not closed");
                // Lines inside the comment are counted but do not set newLine: a token after a
                // comment of several lines still belongs to the line where the comment began.
                if (peek() == '\n')
                    ++line_;
                ++pos_;
            }
            pos_ += 2;
            sawSpace = true;
        } else {
            break;
        }
    }
}

// Skips space, notes how the token stands on its line, then chooses the reader by the first
// character. At the end of the text it returns an End token, and does so again on each further
// call.
Token Lexer::next() {
    // The first token of the file starts a line although no newline comes before it.
    bool newLine = first_;
    bool sawSpace = false;
    first_ = false;
    skipSpace(newLine, sawSpace);

    Token token;
    token.place = here();
    token.lineStart = newLine;
    token.spaceBefore = sawSpace;
    if (atEnd()) {
        // The end counts as a line start even without a final newline, so code that reads up to
        // the next line start stops here too.
        token.lineStart = true;
        return token;
    }

    char c = peek();
    if (IsNameStart(c)) {
        size_t start = pos_;
        while (IsNameChar(peek()))
            ++pos_;
        token.kind = TokenKind::Identifier;
        token.text = text_.substr(start, pos_ - start);
    } else if ((c >= '0' && c <= '9') || c == '"' || c == '\'') {
        size_t start = pos_;
        int line = line_;
        try {
            if (c == '"')
                string(token);
            else if (c == '\'')
                character(token);
            else
                number(token);
        } catch (const CompileError&) {
            // The readers throw from the middle of a literal. A lenient lexer goes back to just
            // after its first character and carries on: 5f becomes the punctuation "5" and the
            // name f.
            if (!lenient_)
                throw;
            // C++ has literals of its own (1.5f, 1'000, raw strings); in a header they stand
            // where no constant of ours is, so they pass as punctuation.
            pos_ = start + 1;
            line_ = line;
            // Builds the token anew to drop what the failed reader left in it, keeping its place
            // and spacing.
            token = Token{TokenKind::Punct, std::string(1, c), 0, {}, token.place,
                          token.lineStart,  token.spaceBefore, 0};
        }
    } else {
        token.kind = TokenKind::Punct;
        for (std::string_view two : TwoCharPuncts) {
            if (peek() == two[0] && peek(1) == two[1]) {
                token.text = std::string(two);
                pos_ += 2;
                return token;
            }
        }
        // One byte at a time: a character outside ASCII that stands outside a literal comes out as
        // several tokens.
        token.text = std::string(1, c);
        ++pos_;
    }
    return token;
}

void Lexer::number(Token& token) {
    token.kind = TokenKind::Number;
    const SourcePlace& place = token.place;
    size_t start = pos_;
    uint64_t value = 0;
    bool overflow = false;
    // Tests before multiplying whether the next digit would pass the largest signed 64-bit value.
    // For 9223372036854775808 the last digit is 8 and the limit (max - 8) / 10 is
    // 922337203685477579; the value so far is one more, so overflow is set. Reading goes on, so
    // the message can show the whole number.
    auto add = [&](unsigned base, int digit) {
        if (value > (uint64_t(std::numeric_limits<int64_t>::max()) - unsigned(digit)) / base)
            overflow = true;
        value = value * base + unsigned(digit);
    };
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
        pos_ += 2;
        if (HexDigit(peek()) < 0)
            throw CompileError(place, "a hexadecimal number needs digits after 0x");
        while (HexDigit(peek()) >= 0)
            add(16, HexDigit(peek())), ++pos_;
    } else {
        while (peek() >= '0' && peek() <= '9')
            add(10, peek() - '0'), ++pos_;
    }
    while (peek() == 'u' || peek() == 'U' || peek() == 'l' || peek() == 'L')
        ++pos_;
    token.text = text_.substr(start, pos_ - start);
    // Letters or digits straight after the number make it bad. The rest of the word is read first,
    // so the message shows all of it, as in "bad number 12abc".
    if (IsNameChar(peek())) {
        while (IsNameChar(peek()))
            ++pos_;
        throw CompileError(place, "bad number " + text_.substr(start, pos_ - start));
    }
    if (overflow)
        throw CompileError(place, "number " + token.text + " is too large");
    token.number = int64_t(value);
}

// Gives a Number token, so 'A' can stand wherever a number can. The value is the character's
// Unicode code, not its bytes in the file: 'é' takes two bytes there and gives 233.
void Lexer::character(Token& token) {
    token.kind = TokenKind::Number;
    const SourcePlace& place = token.place;
    size_t start = pos_;
    ++pos_;
    char32_t c;
    if (peek() == '\\') {
        ++pos_;
        c = escape(place);
    } else if (peek() == '\'' || peek() == '\n' || atEnd()) {
        throw CompileError(place, "bad character constant");
    } else {
        c = utf8(place);
    }
    // Exactly one character may stand between the quotes, so 'AB' fails here.
    if (peek() != '\'')
        throw CompileError(place, "character constant not closed");
    ++pos_;
    token.text = text_.substr(start, pos_ - start);
    token.number = int64_t(c);
}

void Lexer::string(Token& token) {
    token.kind = TokenKind::String;
    const SourcePlace& place = token.place;
    ++pos_;
    for (;;) {
        // A string must end on its own line.
        if (atEnd() || peek() == '\n')
            throw CompileError(place, "string not closed");
        char c = peek();
        if (c == '"') {
            // A quote closes the string unless another follows at once: "a""b" is the one string
            // a"b, not two strings joined as in C.
            if (peek(1) != '"') {
                ++pos_;
                break;
            }
            // A doubled quote stands for one.
            pos_ += 2;
            token.value += U'"';
        } else if (c == '\\') {
            ++pos_;
            token.value += escape(here());
        } else {
            token.value += utf8(here());
        }
    }
    // The text is the decoded value without quotes or escapes, so it can equal the text of a name
    // or an operator; check the kind before comparing it.
    token.text = ToUtf8(token.value);
}

// Expects pos_ just after the backslash and leaves it after the last character of the escape.
char32_t Lexer::escape(const SourcePlace& place) {
    char c = peek();
    ++pos_;
    switch (c) {
    case 'n':
        return U'\n';
    case 't':
        return U'\t';
    case 'r':
        return U'\r';
    case '\\':
        return U'\\';
    case '"':
        return U'"';
    case '\'':
        return U'\'';
    case 'x': {
        int value = 0, digits = 0;
        // Takes at most two digits, where C would take as many as follow: \x41B is "A" and then
        // "B".
        while (digits < 2 && HexDigit(peek()) >= 0) {
            value = value * 16 + HexDigit(peek());
            ++pos_, ++digits;
        }
        if (digits == 0)
            throw CompileError(place, "\\x needs hexadecimal digits");
        return AnsiToUnicode(static_cast<unsigned char>(value));
    }
    default:
        if (c >= '0' && c <= '7') {
            int value = c - '0', digits = 1;
            // The first digit is already in `value`, so at most two more are taken: \1234 is octal
            // 123, the letter S, and then "4".
            while (digits < 3 && peek() >= '0' && peek() <= '7') {
                value = value * 8 + (peek() - '0');
                ++pos_, ++digits;
            }
            // Three octal digits reach 511, but the code must fit one byte: \377 is 255 and
            // passes, \400 is 256 and is refused.
            if (value > 0xFF)
                throw CompileError(place, "octal escape above \\377");
            return AnsiToUnicode(static_cast<unsigned char>(value));
        }
        // A backslash before the end of the line does not join lines inside a string; zero is what
        // peek() gives at the end of the text.
        if (c == '\0' || c == '\n')
            throw CompileError(place, "string not closed");
        throw CompileError(place, std::string("unknown escape \\") + c);
    }
}

// Decodes one character at pos_ and moves past it only when all checks have passed.
char32_t Lexer::utf8(const SourcePlace& place) {
    unsigned char lead = static_cast<unsigned char>(peek());
    // The high bits of the first byte tell the length. Zero marks a byte that cannot begin a
    // character, such as a continuation byte (10xxxxxx).
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0)
        throw CompileError(place, "the file is not UTF-8 text");
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    for (int i = 1; i < length; ++i) {
        unsigned char more = static_cast<unsigned char>(peek(size_t(i)));
        if ((more & 0xC0) != 0x80 || pos_ + size_t(i) >= text_.size())
            throw CompileError(place, "the file is not UTF-8 text");
        // Each further byte adds six bits. For E2 86 92 the first byte gives 2, then 2 * 64 + 6 is
        // 134, then 134 * 64 + 18 is 8594, which is U+2192.
        c = (c << 6) | (more & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. It refuses a character written
    // longer than necessary: C0 80 decodes to 0, below 0x80. The test also refuses surrogates and
    // codes above U+10FFFF, which are not characters.
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        throw CompileError(place, "the file is not UTF-8 text");
    pos_ += size_t(length);
    return c;
}

} // namespace rc
