// Fuzz target of command lines: "association\0name\0command line". The association's first "^"
// takes the document's name piece, the rest stays as it was, and a line that would not fit is
// refused whole; the program's word count agrees with the words the platform starts a program
// with, and the program's name that Run takes is the first of those words.
#include "fuzz_support.h"
#include "kernel/command_words.h"
#include "shell.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void CheckAssociation(const std::string& association, const std::string& baseName) {
    char* commandLine = new char[256];
    uint8_t filled = FillAssociation(commandLine, association.c_str(), baseName.c_str());
    size_t caret = association.find('^');
    if (caret == std::string::npos) {
        Check(filled && association == commandLine);
    } else {
        std::string expected =
            association.substr(0, caret) + baseName + association.substr(caret + 1);
        Check(filled == (expected.size() <= 255));
        if (filled)
            Check(expected == commandLine);
    }
    delete[] commandLine;
}

void CheckWords(const std::string& text) {
    std::vector<std::string> words = kernel::CommandWords(text);
    std::string joined;
    for (const std::string& word : words) {
        Check(!word.empty() && word.find(' ') == std::string::npos);
        joined += word;
    }
    std::string unspaced = text;
    unspaced.erase(std::remove(unspaced.begin(), unspaced.end(), ' '), unspaced.end());
    Check(joined == unspaced);

    // Each run of spaces counts once and the end once: so a leading run counts as a word.
    int16_t count = CountWords(text.c_str());
    size_t expected = std::max<size_t>(words.size(), 1) + (text[0] == ' ' && !words.empty());
    Check(size_t(count) == expected);

    // Run's program name: the text before the first space when there are more words.
    if (text[0] != ' ' && !words.empty()) {
        std::string program = count > 1 ? text.substr(0, text.find(' ')) : text;
        Check(kernel::CommandWords(program) == std::vector<std::string>{words[0]});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // As the program holds them: the association read into 256 bytes, the name piece of at most
    // 8 characters, the Run dialog's line in 256 bytes.
    std::string association = NextPiece(rest, 255);
    std::string baseName = NextPiece(rest, 8);
    std::string line = NextPiece(rest, 255);
    CheckAssociation(association, baseName);
    CheckWords(association);
    CheckWords(line);
    return 0;
}
