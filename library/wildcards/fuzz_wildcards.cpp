// Fuzz target for the wildcard rules: the input is a name and a pattern separated by a newline.
// MAKEWILDDEST writes into a heap buffer of exactly 80 bytes, so one byte more is an overrun the
// sanitizer reports.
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
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.substr(0, input.find('\0'));
    size_t split = input.find('\n');
    std::string name = input.substr(0, split);
    std::string pattern = split == std::string::npos ? std::string() : input.substr(split + 1);

    MATCHWILDBUF(name.c_str(), pattern.c_str());
    MATCHWILDNAME(name.c_str(), pattern.c_str());
    Check(MATCHWILDBUF(name.c_str(), name.c_str()));
    Check(MATCHWILDNAME(name.c_str(), "*.*"));

    char* dest = new char[80];
    MAKEWILDDEST(dest, name.c_str(), pattern.c_str());
    Check(std::strlen(dest) <= 79);

    // A pattern whose name holds no wildcard gives its own name for every file.
    char patternName[13];
    char patternDirectory[68];
    NAMEONLY(patternName, pattern.c_str());
    DIRONLY(patternDirectory, pattern.c_str());
    if (std::strpbrk(patternName, "*?") == nullptr) {
        Check(std::string(dest) == std::string(patternDirectory) + patternName);
    }
    delete[] dest;
    return 0;
}
