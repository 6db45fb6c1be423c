// Constant expressions: numbers and names combined with the operators of C (| ^ & << >> + - *
// / % ~ ! and, in conditional directives, the comparisons and && ||), with parentheses and the
// casts that the platform's headers write, such as int16_t(0x8000). Values are 64-bit; a cast
// keeps the bits of its type. Names are macros, expanded by the reader before they get here.
#pragma once

#include "token_reader.h"

#include <cstdint>

namespace rc {

enum class UnknownNames {
    Refuse, // an error: "unknown name FOO" (statements)
    Zero,   // 0, as in conditional directives
};

// Binding strength of the operators, weakest first: where a parser stops. A style reads terms at
// AboveOr so that it can treat "|" and NOT itself.
enum class Precedence { Any = 0, AboveOr = 4 };

int64_t EvaluateExpression(TokenReader& in, UnknownNames unknown,
                           Precedence least = Precedence::Any);
// One operand with its prefix operators (the operand of NOT).
int64_t EvaluateOperand(TokenReader& in, UnknownNames unknown);

} // namespace rc
