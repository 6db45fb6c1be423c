// The constant expression evaluator: precedence climbing over the token stream. Arithmetic is
// done on unsigned 64-bit values so that no input can overflow; division by zero and shifts
// beyond 63 bits are errors.
#include "expressions.h"

#include <string_view>

namespace rc {

namespace {

// Counts calls of expression() and operand() together, so a pair of parentheses costs two levels:
// 99 nested pairs around a number still pass, and 100 are refused. The limit keeps deep input from
// exhausting the stack.
constexpr int MaxNesting = 200;

// A higher precedence binds tighter.
struct BinaryOperator {
    std::string_view text;
    int precedence;
};

// Precedence::AboveOr must agree with these numbers: it is 4, one above "|", so an expression read
// at that level takes A ^ B from A ^ B | C and leaves "|" unread. The order of the entries does
// not matter, as find() compares the whole text.
constexpr BinaryOperator BinaryOperators[] = {
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
    {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
    {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
};

// The integer types a header may cast with, and the bits each keeps.
struct CastType {
    std::string_view name;
    int bits;
    bool isSigned;
};

// Each name is a single identifier and counts as a cast only when "(" follows it, so WORD(5) is a
// cast and (WORD)5 is not.
constexpr CastType CastTypes[] = {
    {"int8_t", 8, true},     {"uint8_t", 8, false},   {"int16_t", 16, true},
    {"uint16_t", 16, false}, {"int32_t", 32, true},   {"uint32_t", 32, false},
    {"int64_t", 64, true},   {"uint64_t", 64, false}, {"char", 8, true},
    {"short", 16, true},     {"int", 32, true},       {"unsigned", 32, false},
    {"long", 64, true},      {"BYTE", 8, false},      {"WORD", 16, false},
    {"UINT", 16, false},     {"WPARAM", 16, false},   {"BOOL", 16, true},
    {"DWORD", 32, false},    {"LONG", 32, true},      {"LPARAM", 64, true},
    {"LRESULT", 64, true},   {"COLORREF", 32, false},
};

// Cuts the value to the type's width, then extends the sign. For int16_t(0x8000) the mask is
// 0xFFFF, bit 15 is set, and filling the bits above it gives -32768; uint16_t(0x8000) stays 32768.
int64_t Cast(int64_t value, const CastType& type) {
    // Returns early because shifting a 64-bit value by 64 below would be undefined.
    if (type.bits == 64)
        return value;
    uint64_t mask = (uint64_t(1) << type.bits) - 1;
    uint64_t bits = uint64_t(value) & mask;
    if (type.isSigned && (bits >> (type.bits - 1)))
        bits |= ~mask;
    return int64_t(bits);
}

// Reads straight from the caller's token stream. The first token that cannot continue the
// expression is only peeked at, so it is still there for the caller.
class Evaluator {
  public:
    Evaluator(TokenReader& in, UnknownNames unknown) : in_(in), unknown_(unknown) {}

    // Reads an operand, then takes operators while they bind at least as tightly as `least`. In 1
    // + 2 * 3 - 4 the "+" reads its right side at level 10, which takes 2 * 3 and stops at "-";
    // left becomes 7, then 3.
    int64_t expression(int least) {
        Nesting guard(*this, in_.peek().place);
        int64_t left = operand();
        for (;;) {
            const Token& token = in_.peek();
            const BinaryOperator* op = find(token);
            if (!op || op->precedence < least)
                return left;
            // A copy, because its place is needed after the recursive call has read further
            // tokens. `op` stays valid, since it points into the constant table.
            Token opToken = in_.next();
            // One level higher makes equal operators group to the left: 10 - 4 - 3 is 3, not 9.
            int64_t right = expression(op->precedence + 1);
            left = apply(*op, left, right, opToken.place);
        }
    }

    // Prefix operators call operand() again, not expression(), so they bind tighter than any
    // binary operator: -2 + 3 is 1.
    int64_t operand() {
        Nesting guard(*this, in_.peek().place);
        Token token = in_.next();
        switch (token.kind) {
        case TokenKind::Number:
            return token.number;
        case TokenKind::Punct:
            if (token.text == "(") {
                int64_t value = expression(0);
                expect(")");
                return value;
            }
            // Subtracting as unsigned lets the smallest 64-bit value wrap to itself, where a
            // signed negation would overflow.
            if (token.text == "-")
                return int64_t(0 - uint64_t(operand()));
            if (token.text == "+")
                return operand();
            if (token.text == "~")
                return ~operand();
            if (token.text == "!")
                return operand() == 0;
            break;
        case TokenKind::Identifier:
            return name(token);
        default:
            break;
        }
        throw CompileError(token.place, "expected a number, found " + Describe(token));
    }

  private:
    // Holds one nesting level for as long as the calling function runs; the destructor gives it
    // back on every return.
    struct Nesting {
        Nesting(Evaluator& e, const SourcePlace& place) : e(e) {
            if (++e.depth_ > MaxNesting)
                throw CompileError(place, "expression nests too deep");
        }
        ~Nesting() { --e.depth_; }
        Evaluator& e;
    };

    int64_t name(const Token& token) {
        if (token.text == "true")
            return 1;
        if (token.text == "false")
            return 0;
        // A type name without "(" after it falls through and is treated like any other unknown
        // name.
        for (const CastType& type : CastTypes) {
            if (token.text == type.name && in_.peek().isPunct("(")) {
                in_.next();
                int64_t value = expression(0);
                expect(")");
                return Cast(value, type);
            }
        }
        if (unknown_ == UnknownNames::Zero)
            return 0;
        throw CompileError(token.place, "unknown name " + token.text);
    }

    static const BinaryOperator* find(const Token& token) {
        // The kind must be checked first: the string "+" has the same text as the operator.
        if (token.kind != TokenKind::Punct)
            return nullptr;
        for (const BinaryOperator& op : BinaryOperators) {
            if (token.text == op.text)
                return &op;
        }
        return nullptr;
    }

    // Comparisons and logical operators work on the signed values and give 0 or 1, so -1 < 0 is 1.
    static int64_t apply(const BinaryOperator& op, int64_t a, int64_t b, const SourcePlace& place) {
        uint64_t ua = uint64_t(a), ub = uint64_t(b);
        std::string_view o = op.text;
        if (o == "||")
            return a || b;
        if (o == "&&")
            return a && b;
        if (o == "|")
            return int64_t(ua | ub);
        if (o == "^")
            return int64_t(ua ^ ub);
        if (o == "&")
            return int64_t(ua & ub);
        if (o == "==")
            return a == b;
        if (o == "!=")
            return a != b;
        if (o == "<")
            return a < b;
        if (o == ">")
            return a > b;
        if (o == "<=")
            return a <= b;
        if (o == ">=")
            return a >= b;
        if (o == "<<" || o == ">>") {
            // C++ leaves shifts by a negative count or by 64 and more undefined for 64-bit values.
            if (b < 0 || b > 63)
                throw CompileError(place, "shift by " + std::to_string(b) + " bits");
            return o == "<<" ? int64_t(ua << b) : (a >> b);
        }
        if (o == "+")
            return int64_t(ua + ub);
        if (o == "-")
            return int64_t(ua - ub);
        if (o == "*")
            return int64_t(ua * ub);
        // Only "/" and "%" are left from here on.
        if (b == 0)
            throw CompileError(place, "division by zero");
        // The true quotient, 2 to the power 63, does not fit, and the C++ operation is undefined.
        // The quotient wraps to `a`, and the remainder is 0.
        if (a == INT64_MIN && b == -1)
            return o == "/" ? a : 0;
        return o == "/" ? a / b : a % b;
    }

    // Takes the token even when it does not match, and the error then points at that token.
    void expect(std::string_view punct) {
        Token token = in_.next();
        if (!token.isPunct(punct))
            throw CompileError(token.place,
                               "expected '" + std::string(punct) + "', found " + Describe(token));
    }

    TokenReader& in_;
    UnknownNames unknown_;
    int depth_ = 0;
};

} // namespace

int64_t EvaluateExpression(TokenReader& in, UnknownNames unknown, Precedence least) {
    return Evaluator(in, unknown).expression(int(least));
}

// Stops before any binary operator: from ~A | B it takes ~A and leaves "|" to the caller.
int64_t EvaluateOperand(TokenReader& in, UnknownNames unknown) {
    return Evaluator(in, unknown).operand();
}

} // namespace rc
