// The smaller and larger of two integers, decimal texts in their shapes, and text back to an
// integer.
#include <cstring>

#include "decimal_text.h"
#include "qorvutls.h"

namespace {

constexpr uint16_t JUSTIFY_WIDTH_MOST = 32;
constexpr int BUFTOINT_CONSIDERED = 255;

constexpr uint64_t TOO_LARGE = uint64_t(UINT32_MAX) + 1;

// The value of one digit in base 10 or 16, or -1 when the character is not one.
int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

int DecimalText(char* dest, int64_t value) {
    // Work in the unsigned magnitude, so that the most negative value has one too.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    char digits[DECIMAL_MOST];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0) {
        dest[length++] = '-';
    }
    while (count > 0) {
        dest[length++] = digits[--count];
    }
    dest[length] = '\0';
    return length;
}

int16_t MIN(int16_t a, int16_t b) {
    return a < b ? a : b;
}

int16_t MAX(int16_t a, int16_t b) {
    return a > b ? a : b;
}

QorvText INTTOSTR(int64_t value) {
    QorvText result;
    DecimalText(result.text, value);
    return result;
}

QorvText LEADINGZERO(uint16_t value) {
    QorvText result;
    int length = DecimalText(result.text, value);
    if (length == 1) {
        result.text[2] = '\0';
        result.text[1] = result.text[0];
        result.text[0] = '0';
    }
    return result;
}

// A width above 32 produces no text: the result is then empty.
QorvText JUSTIFYINT(int64_t value, uint16_t width) {
    QorvText result;
    result.text[0] = '\0';
    // 1.
    if (width > JUSTIFY_WIDTH_MOST) {
        return result;
    }
    // 2.
    char digits[DECIMAL_MOST + 1];
    int length = DecimalText(digits, value);
    int field = width < length ? length : width;
    // 3.
    int spaces = field - length;
    std::memset(result.text, ' ', size_t(spaces));
    std::memcpy(result.text + spaces, digits, size_t(length) + 1);
    return result;
}

// Every 32-bit value needs at most 11 characters and the null; a 64-bit value may need 20.
char* INTTOBUF(char* dest, int64_t value) {
    DecimalText(dest, value);
    return dest;
}

// The value of a decimal or "$"-hexadecimal text; 0 for anything that is not one.
int32_t BUFTOINT(const char* text) {
    // 1. Only the first 255 characters count.
    char considered[BUFTOINT_CONSIDERED + 1];
    int length = 0;
    while (length < BUFTOINT_CONSIDERED && text[length] != '\0') {
        considered[length] = text[length];
        length++;
    }
    considered[length] = '\0';
    const char* c = considered;
    // 2. Leading spaces, and only spaces.
    while (*c == ' ') {
        c++;
    }
    // 3. An optional sign.
    bool negative = false;
    if (*c == '+' || *c == '-') {
        negative = (*c == '-');
        c++;
    }
    // 4. Hexadecimal after "$", else decimal; at least one digit either way. The magnitude is
    // held at TOO_LARGE once it passes every limit, so that no text can overflow it.
    bool hexadecimal = (*c == '$');
    int base = 10;
    if (hexadecimal) {
        base = 16;
        c++;
    }
    if (DigitValue(*c, base) < 0) {
        return 0;
    }
    uint64_t magnitude = 0;
    for (; DigitValue(*c, base) >= 0; c++) {
        magnitude = magnitude * uint64_t(base) + uint64_t(DigitValue(*c, base));
        if (magnitude > TOO_LARGE) {
            magnitude = TOO_LARGE;
        }
    }
    // 5. Nothing may follow the digits.
    if (*c != '\0') {
        return 0;
    }
    // 6. A decimal magnitude stays below 2 to the 31, with a minus sign too; a hexadecimal one
    // may use all 32 bits.
    uint64_t most = hexadecimal ? UINT32_MAX : uint64_t(INT32_MAX);
    if (magnitude > most) {
        return 0;
    }
    // A hexadecimal value is read as signed; a minus sign negates it.
    uint32_t bits = uint32_t(magnitude);
    if (negative) {
        bits = 0 - bits;
    }
    return int32_t(bits);
}
