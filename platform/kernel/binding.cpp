// Binding by ordinal: BindModuleImports and BindImportsFromTable.
//
// A module is the shared library lib<name in lower case>.so. Its export table is the array
// <NAME>_EXPORTS of {ordinal, name, procedure, type}, ended by ordinal 0. Binding checks every
// import (its ordinal is there, with a procedure of the slot's type) before it fills any slot, so
// a program that cannot bind is left with no half-filled table.
#include "kernel.h"
#include "kernel/modules.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

namespace {

std::string Lower(const std::string& text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return result;
}

BOOL Fail(LPSTR errorText, int errorSize, const std::string& message) {
    if (errorText && errorSize > 0)
        std::snprintf(errorText, size_t(errorSize), "%s", message.c_str());
    return FALSE;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Checks every import against the table, then fills every slot.
BOOL Bind(const std::string& module, const ModuleExport* exports, const ModuleImport* imports,
          int count, LPSTR errorText, int errorSize) {
    if (!exports)
        return Fail(errorText, errorSize, "Module " + module + " has no export table");
    if (count < 0 || (count > 0 && !imports))
        return Fail(errorText, errorSize, "Module " + module + ": no import table to fill");
    std::unordered_map<uint16_t, const ModuleExport*> byOrdinal;
    for (const ModuleExport* entry = exports; entry->ordinal != 0; ++entry) {
        if (entry->proc)
            byOrdinal.emplace(entry->ordinal, entry);
    }
    for (int i = 0; i < count; ++i) {
        std::string ordinal = std::to_string(imports[i].ordinal);
        auto found = byOrdinal.find(imports[i].ordinal);
        if (found == byOrdinal.end())
            return Fail(errorText, errorSize,
                        "Module " + module + " has no export with ordinal " + ordinal);
        if (!imports[i].slot || !imports[i].fill)
            return Fail(errorText, errorSize,
                        "Module " + module + ": the import of ordinal " + ordinal + " has no slot");
        const char* exported = found->second->type;
        if (!exported || !imports[i].type || std::strcmp(exported, imports[i].type) != 0)
            return Fail(errorText, errorSize,
                        "Module " + module + ": the export with ordinal " + ordinal +
                            " is not of the type its import takes");
    }
    for (int i = 0; i < count; ++i)
        imports[i].fill(imports[i].slot, byOrdinal[imports[i].ordinal]->proc);
    if (errorText && errorSize > 0)
        errorText[0] = '\0';
    kernel::EnterModule(module, exports);
    return TRUE;
}

// The directory of the platform's own library: the modules are built and installed beside it.
std::string PlatformDirectory() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&BindModuleImports), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Loads the module from the executable's directory, else from the platform library's, else
// through the library search path, and binds the imports against its export table. FALSE with
// the reason in errorText.
BOOL BindModuleImports(LPCSTR moduleName, const ModuleImport* imports, int count, LPSTR errorText,
                       int errorSize) {
    std::string module = kernel::UpperModuleName(moduleName ? moduleName : "");
    if (module.empty())
        return Fail(errorText, errorSize, "Cannot load module: no module name");
    std::string file = "lib" + Lower(module) + ".so";

    std::string executable = kernel::ExecutableHostPath();
    std::string beside = executable.substr(0, executable.rfind('/') + 1) + file;
    void* library = nullptr;
    std::string reason;
    if (!executable.empty() && FileExists(beside)) {
        library = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            reason = ::dlerror();
    }
    std::string platformDirectory = PlatformDirectory();
    if (!library && !platformDirectory.empty() && FileExists(platformDirectory + file)) {
        library = ::dlopen((platformDirectory + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library && reason.empty())
            reason = ::dlerror();
    }
    if (!library) {
        library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library && reason.empty())
            reason = ::dlerror();
    }
    if (!library)
        return Fail(errorText, errorSize, "Cannot load module " + module + ": " + reason);

    // The library stays loaded for the rest of the run: bound slots point into it.
    std::string tableName = module + "_EXPORTS";
    auto* exports = static_cast<const ModuleExport*>(::dlsym(library, tableName.c_str()));
    if (!exports)
        return Fail(errorText, errorSize, "Module " + module + " has no export table " + tableName);
    return Bind(module, exports, imports, count, errorText, errorSize);
}

// Binds against a table already in hand, as for a module linked into the program.
BOOL BindImportsFromTable(LPCSTR moduleName, const ModuleExport* exports,
                          const ModuleImport* imports, int count, LPSTR errorText, int errorSize) {
    return Bind(kernel::UpperModuleName(moduleName ? moduleName : ""), exports, imports, count,
                errorText, errorSize);
}
