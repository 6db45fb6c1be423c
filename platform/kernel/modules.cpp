// GetModuleHandle, and the table of modules behind it.
//
// The system's modules are this platform itself: KERNEL, USER and GDI all live in its one shared
// library. The program is named after its executable (upper case, without extension).
// GetModuleHandle of a null name gives the program's own handle, which is how the start code finds
// the instance it hands to the program.
#include "kernel/modules.h"
#include "kernel.h"
#include "kernel/kernel_state.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kernel {

namespace {

struct Module {
    std::string name; // upper case
    std::string hostFile;
    HMODULE handle;
};

// Handles step by 16 from here, so that none is mistaken for a small number.
constexpr uint16_t FirstHandle = 0x1000;
constexpr uint16_t HandleStep = 0x10;

std::string HostFileOf(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    char* real = ::realpath(info.dli_fname, nullptr);
    std::string path = real ? real : info.dli_fname;
    std::free(real);
    return path;
}

std::string ProgramName() {
    std::string path = ExecutableHostPath();
    std::string name = path.substr(path.rfind('/') + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return UpperModuleName(name);
}

std::vector<Module>& Modules() {
    static std::vector<Module> modules;
    if (modules.empty()) {
        std::string platformFile = HostFileOf(reinterpret_cast<const void*>(&GetModuleHandle));
        const char* system[] = {"KERNEL", "USER", "GDI"};
        for (const char* name : system)
            modules.push_back({name, platformFile, HMODULE()});
        modules.push_back({ProgramName(), ExecutableHostPath(), HMODULE()});
        for (size_t i = 0; i < modules.size(); ++i)
            modules[i].handle = HMODULE(uint16_t(FirstHandle + i * HandleStep));
    }
    return modules;
}

const Module* Find(HMODULE handle) {
    for (const Module& module : Modules()) {
        if (module.handle == handle)
            return &module;
    }
    return nullptr;
}

} // namespace

std::string UpperModuleName(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return result;
}

HMODULE KernelModule() {
    return Modules()[0].handle;
}
HMODULE UserModule() {
    return Modules()[1].handle;
}
HMODULE GdiModule() {
    return Modules()[2].handle;
}
HMODULE ProgramModule() {
    return Modules()[3].handle;
}

HMODULE EnterModule(std::string_view name, const void* anyAddress) {
    std::string upper = UpperModuleName(name);
    auto& modules = Modules();
    for (const Module& module : modules) {
        if (module.name == upper)
            return module.handle;
    }
    HMODULE handle(uint16_t(FirstHandle + modules.size() * HandleStep));
    modules.push_back({upper, HostFileOf(anyAddress), handle});
    return handle;
}

std::string ModuleHostFile(HMODULE handle) {
    if (!handle)
        handle = ProgramModule();
    const Module* module = Find(handle);
    return module ? module->hostFile : std::string();
}

std::string ExecutableHostPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (size_t(length) < buffer.size())
            return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
}

void ResetModules() {
    Modules().clear();
}

} // namespace kernel

// The handle of a module by name, ignoring case; 0 for a module that is not loaded. A null name
// gives the program's own module.
HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName)
        return kernel::ProgramModule();
    // A file name ("USER.EXE") names its module too.
    std::string_view name(moduleName);
    name = name.substr(0, name.find('.'));
    std::string upper = kernel::UpperModuleName(name);
    for (const kernel::Module& module : kernel::Modules()) {
        if (module.name == upper)
            return module.handle;
    }
    return HMODULE();
}
