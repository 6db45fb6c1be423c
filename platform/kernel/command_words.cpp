// Splitting a command line into its words.
#include "kernel/command_words.h"

namespace kernel {

// Each pass skips one space or takes the run up to the next, so no word is empty; a line of spaces
// gives none, "  a  b" gives "a" and "b".
std::vector<std::string> CommandWords(std::string_view commandLine) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < commandLine.size()) {
        if (commandLine[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = commandLine.find(' ', at);
        if (end == std::string_view::npos)
            end = commandLine.size();
        words.emplace_back(commandLine.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace kernel
