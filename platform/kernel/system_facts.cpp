// GetWinFlags, GetFreeSpace and GetHeapSpaces: what the running system is, taken from the host
// unless a test has set it.
#include "kernel/system_facts.h"

#include "kernel.h"
#include "kernel/kernel_state.h"
#include "kernel/modules.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/sysinfo.h>

namespace {

std::optional<DWORD>& KeptFlags() {
    static std::optional<DWORD> flags;
    return flags;
}

using Facts = std::array<std::optional<uint64_t>, size_t(SystemFact::GdiHeap) + 1>;

Facts& SetFacts() {
    static Facts facts;
    return facts;
}

// The value of the first "name : value" line of /proc/cpuinfo whose name is one of `names`.
std::string CpuInfoField(std::initializer_list<const char*> names) {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        for (const char* wanted : names) {
            if (name == wanted)
                return line.substr(colon + 1) + " ";
        }
    }
    return {};
}

bool HasWord(const std::string& list, const char* word) {
    std::istringstream words(list);
    std::string each;
    while (words >> each) {
        if (each == word)
            return true;
    }
    return false;
}

// The processor class. Every x86 processor this program can run on is a 486 or later, and so is
// any other host: the flags name nothing newer, and the 486 is the class whose programs all run.
DWORD ProcessorFlag() {
#if defined(__i386__)
    std::string family = CpuInfoField({"cpu family"});
    if (!family.empty() && std::stoi(family) == 3)
        return WF_CPU386;
#endif
    return WF_CPU486;
}

// Whether the processor does floating point in hardware: the "fpu" flag on x86, "fp" or "vfp"
// among the ARM features; elsewhere the compiler's own knowledge of the target.
bool HasCoprocessor() {
#if defined(__i386__) || defined(__x86_64__)
    return HasWord(CpuInfoField({"flags"}), "fpu");
#elif defined(__arm__) || defined(__aarch64__)
    std::string features = CpuInfoField({"Features"});
    return HasWord(features, "fp") || HasWord(features, "vfp") || HasWord(features, "asimd");
#elif defined(__SOFTFP__) || defined(__riscv_float_abi_soft) || defined(_SOFT_FLOAT)
    return false;
#else
    return true;
#endif
}

} // namespace

std::optional<uint64_t> kernel::SetSystemFact(SystemFact fact) {
    return SetFacts()[size_t(fact)];
}

void KernelSetSystemFact(SystemFact fact, uint64_t value) {
    SetFacts()[size_t(fact)] = value;
}

// Protected mode in 386 enhanced mode, the processor class and the coprocessor, from the host.
DWORD GetWinFlags() {
    if (auto set = kernel::SetSystemFact(SystemFact::WinFlags))
        return DWORD(*set);
    auto& flags = KeptFlags();
    if (!flags)
        flags = WF_PMODE | WF_ENHANCED | ProcessorFlag() | (HasCoprocessor() ? WF_80x87 : 0);
    return *flags;
}

// The memory the host can give without swapping, in bytes: MemAvailable of /proc/meminfo, else
// the free memory the kernel reports.
uint64_t GetFreeSpace(UINT /*flags*/) {
    if (auto set = kernel::SetSystemFact(SystemFact::FreeSpace))
        return *set;
    std::ifstream info("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes) {
        std::getline(info, unit);
        if (name == "MemAvailable:")
            return kilobytes * 1024;
    }
    struct sysinfo facts;
    if (::sysinfo(&facts) == 0)
        return uint64_t(facts.freeram) * facts.mem_unit;
    return 0;
}

// Free bytes (low word) and size (high word) of the local heap of USER or GDI. This platform
// keeps no such heaps, so it reports a heap of no size, which measures nothing, unless a test
// has set one; 0 for any other module.
DWORD GetHeapSpaces(HMODULE module) {
    std::optional<uint64_t> set;
    if (module && module == kernel::UserModule())
        set = kernel::SetSystemFact(SystemFact::UserHeap);
    else if (module && module == kernel::GdiModule())
        set = kernel::SetSystemFact(SystemFact::GdiHeap);
    return DWORD(set.value_or(0));
}

void kernel::ResetSystemFacts() {
    KeptFlags().reset();
    for (auto& fact : SetFacts())
        fact.reset();
}
