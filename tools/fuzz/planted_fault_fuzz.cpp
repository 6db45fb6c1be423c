// A fuzz target with a fault planted in it, for checking that the fuzz runner fails on each kind
// of fault: a crash, a leak or an input that never ends. Built once per kind.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

[[maybe_unused]] volatile size_t sink;
[[maybe_unused]] char* volatile kept;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(PLANTED_crash)
    // Past the end of a heap buffer: the sanitizer's report is the crash.
    char* copy = new char[size + 1];
    std::memcpy(copy, data, size);
    sink = size_t(copy[size + 1]);
    delete[] copy;
#elif defined(PLANTED_leak)
    // Each input's copy is dropped by the next one, never freed.
    kept = new char[size + 1];
    std::memcpy(kept, data, size);
#elif defined(PLANTED_hang)
    for (;;)
        sink = sink + size;
#endif
    (void)data;
    return 0;
}
