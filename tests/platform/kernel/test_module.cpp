// A small module for the binding tests: three exports by ordinal, one of them with no procedure.
#include "kernel.h"

namespace {

int Ten() {
    return 10;
}
int Twice(int value) {
    return 2 * value;
}

template <class F> void (*Entry(F* proc))(void) {
    return reinterpret_cast<void (*)(void)>(proc);
}

} // namespace

extern "C" const ModuleExport QVTESTMOD_EXPORTS[] = {
    {10, "TEN", Entry(&Ten)},
    {20, "TWICE", Entry(&Twice)},
    {30, "EMPTY", nullptr},
    {0, nullptr, nullptr},
};
