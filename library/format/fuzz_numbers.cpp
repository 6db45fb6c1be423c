// Fuzz target for the number parser and formatters: BUFTOINT on any text, the decimal texts of
// what it reads written into heap buffers of exactly their room, and the texts read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qorvutls.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    int32_t value = BUFTOINT(text.c_str());

    // Every 32-bit value takes at most 11 characters and the null, and reads back the same,
    // except the most negative one, which the decimal reading refuses.
    char* decimal = new char[12];
    INTTOBUF(decimal, value);
    Check(std::strcmp(decimal, INTTOSTR(value).text) == 0);
    Check(BUFTOINT(decimal) == (value == INT32_MIN ? 0 : value));
    delete[] decimal;

    // A 64-bit value built from the input takes at most 20 characters and the null.
    int64_t wide = 0;
    std::memcpy(&wide, data, std::min(size, sizeof wide));
    char* wideText = new char[21];
    INTTOBUF(wideText, wide);
    delete[] wideText;

    uint16_t width = size > 0 ? data[0] : 0;
    QorvText justified = JUSTIFYINT(wide, width);
    Check(width > 32 || std::strlen(justified.text) >= width);

    uint16_t most = size > 1 ? data[1] : 0;
    int16_t code = int16_t(size > 3 ? data[2] | (data[3] << 8) : value);
    char* message = new char[size_t(most) + 1];
    ERRORMESSAGE(message, most, code);
    Check(std::strlen(message) <= most);
    delete[] message;
    return 0;
}
