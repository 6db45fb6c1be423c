// The kernel's table of modules: the system's own (KERNEL, USER, GDI), the program, and every
// module bound by ordinal. Each has a fixed nonzero handle for the run.
#pragma once

#include "wintypes.h"

#include <string>
#include <string_view>

namespace kernel {

HMODULE KernelModule();
HMODULE UserModule();
HMODULE GdiModule();
HMODULE ProgramModule();

// Enters a bound module (once per name, ignoring case); `anyAddress` is an address inside it,
// by which its file is found. Returns its handle.
HMODULE EnterModule(std::string_view name, const void* anyAddress);

// The host file of a module: the executable for the program, the platform's library for the
// system's modules, the shared library of a bound module. Empty for an unknown handle.
std::string ModuleHostFile(HMODULE module);

// A module name as the table keeps it: "a" to "z" in upper case.
std::string UpperModuleName(std::string_view name);

// The host path of the running executable.
std::string ExecutableHostPath();

} // namespace kernel
