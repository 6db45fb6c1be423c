// A small module for the binding tests: three exports by ordinal, one of them with no procedure.
#include "kernel.h"

namespace {

int Ten() {
    return 10;
}
int Twice(int value) {
    return 2 * value;
}

} // namespace

extern "C" const ModuleExport QVTESTMOD_EXPORTS[] = {
    ExportOf(10, "TEN", &Ten),
    ExportOf(20, "TWICE", &Twice),
    {30, "EMPTY", nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
};
