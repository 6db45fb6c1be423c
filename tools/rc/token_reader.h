// A stream of tokens with lookahead, as the parsers and the expression evaluator read it.
#pragma once

#include "lexer.h"

#include <deque>
#include <vector>

namespace rc {

class TokenReader {
  public:
    virtual ~TokenReader() = default;
    virtual const Token& peek(size_t ahead = 0) = 0;
    virtual Token next() = 0;
};

// The tokens of one file as the lexer gives them, nothing expanded (picture files).
class LexerReader : public TokenReader {
  public:
    explicit LexerReader(Lexer& lexer) : lexer_(lexer) {}
    const Token& peek(size_t ahead = 0) override {
        while (ahead >= ready_.size())
            ready_.push_back(lexer_.next());
        return ready_[ahead];
    }
    Token next() override {
        peek();
        Token token = std::move(ready_.front());
        ready_.pop_front();
        return token;
    }

  private:
    Lexer& lexer_;
    std::deque<Token> ready_;
};

// A fixed list of tokens followed by an end token at `endPlace`.
class ListReader : public TokenReader {
  public:
    ListReader(std::vector<Token> tokens, SourcePlace endPlace) : tokens_(std::move(tokens)) {
        end_.place = std::move(endPlace);
    }
    const Token& peek(size_t ahead = 0) override {
        return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
    }
    Token next() override {
        Token token = peek();
        if (pos_ < tokens_.size())
            ++pos_;
        return token;
    }

  private:
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    Token end_;
};

} // namespace rc
