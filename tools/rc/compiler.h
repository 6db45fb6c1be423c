// The resource compiler as a whole: the scripts of one module in, the module's resources out,
// checked as a set (a name defined twice, a control that needs its icon's size).
#pragma once

#include "preprocessor.h"
#include "resource_set.h"

#include <string>
#include <vector>

namespace rc {

struct CompileOptions {
    std::string module;                     // the module the resources belong to
    std::vector<std::string> includeDirs;   // where #include and picture files are looked for
    std::vector<std::string> firstIncludes; // headers read before each script (-include)
    std::vector<std::string> scripts;
};

struct CompileResult {
    ResourceSet resources;
    std::vector<std::string> filesRead; // every script, header and picture file
};

// Throws CompileError for the first fault found.
CompileResult CompileScripts(const CompileOptions& options, const FileReader& reader);

// Reads files from the disk: regular files only.
FileReader DiskFileReader();

// A module name as the kernel keeps it: upper case. Empty when the name is not one (letters,
// digits, '_' and '-' only).
std::string ModuleName(const std::string& name);

} // namespace rc
