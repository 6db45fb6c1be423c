// quorvel_rc: compiles the resource scripts of one module into one C++ file.
//
//   quorvel_rc --module NAME -o OUT.cpp [--depfile OUT.d] [-I DIR]... [--include HEADER]...
//              SCRIPT.rc...
//
// --include reads a header before each script, as if the script began with #include "HEADER"
// (the build gives the platform's user.h, so that the style names are known everywhere). The
// depfile names every file read, for the build to compile again when one changes. A fault is
// printed as "file.rc:12: message" and the exit code is 1; a wrong command line gives 2.
#include "compiler.h"
#include "emitter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage(const std::string& problem) {
    std::cerr << "quorvel_rc: " << problem << "\n"
              << "usage: quorvel_rc --module NAME -o OUT.cpp [--depfile OUT.d] [-I DIR]... "
                 "[--include HEADER]... SCRIPT.rc...\n";
    return 2;
}

// Writes beside the target and renames, so that a failed run never leaves half a file.
bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::remove(temporary.c_str());
    return !error;
}

std::string MakeEscaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
    rc::CompileOptions options;
    std::string output, depfile, module;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--module") {
            if (!value(module))
                return Usage("--module needs a name");
        } else if (arg == "-o") {
            if (!value(output))
                return Usage("-o needs a file");
        } else if (arg == "--depfile") {
            if (!value(depfile))
                return Usage("--depfile needs a file");
        } else if (arg == "-I") {
            if (!value(text))
                return Usage("-I needs a directory");
            options.includeDirs.push_back(text);
        } else if (arg.rfind("-I", 0) == 0) {
            options.includeDirs.push_back(arg.substr(2));
        } else if (arg == "--include") {
            if (!value(text))
                return Usage("--include needs a header");
            options.firstIncludes.push_back(text);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            options.scripts.push_back(arg);
        }
    }
    options.module = rc::ModuleName(module);
    if (options.module.empty())
        return Usage(module.empty() ? "--module is missing"
                                    : "module name " + module + " is not letters, digits and _");
    if (output.empty())
        return Usage("-o is missing");
    if (options.scripts.empty())
        return Usage("no script to compile");

    rc::CompileResult result;
    try {
        result = rc::CompileScripts(options, rc::DiskFileReader());
    } catch (const rc::CompileError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }

    if (!WriteFile(output,
                   rc::EmitResourceTable(result.resources, options.module, options.scripts))) {
        std::cerr << "quorvel_rc: cannot write " << output << "\n";
        return 1;
    }
    if (!depfile.empty()) {
        std::string rule = MakeEscaped(Absolute(output)) + ":";
        for (const std::string& file : result.filesRead)
            rule += " \\\n  " + MakeEscaped(Absolute(file));
        if (!WriteFile(depfile, rule + "\n")) {
            std::cerr << "quorvel_rc: cannot write " << depfile << "\n";
            return 1;
        }
    }
    return 0;
}
