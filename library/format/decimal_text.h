// The decimal text that every number formatter of the library shares.
#pragma once

#include <cstdint>

// The longest decimal text of a 64-bit value: a minus sign and nineteen digits.
constexpr int DECIMAL_MOST = 20;

// The digits of the value without leading zeros, after "-" when it is negative; zero is "0".
// Writes at most DECIMAL_MOST characters and the null; returns the number of characters.
int DecimalText(char* dest, int64_t value);
