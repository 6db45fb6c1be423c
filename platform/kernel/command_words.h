// The words of a command line as WinExec reads them.
//
// A command line is split at spaces and nothing else: a run of spaces is one separator, spaces
// before the first word and after the last one count for nothing, and there are no quotes and no
// escapes (a quote, a semicolon or a dollar sign is part of its word). This is the rule by which
// the program counts the words of a command line, so that what it takes for the program's name
// is what is started.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kernel {

std::vector<std::string> CommandWords(std::string_view commandLine);

} // namespace kernel
