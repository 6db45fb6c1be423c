// The import tables by ordinal, made from the modules' own lists of their exports, so every
// ordinal and type is the module's; a slot stays empty until BindProgramImports fills it.
#include "imports.h"

#include "kernel.h"

#include <iterator>

#define QORVUTLS_EXPORT(ordinal, name, result, parameters) QorvProc::name* name;
#define QORVUTLS_EXIT_ROUTINE(ordinal, name, result, parameters)
#include "qorvutls_exports.h"

#define BWCC_EXPORT(ordinal, name, role, result, parameters) decltype(&name) role;
#include "bwcc_exports.h"

namespace {

const ModuleImport QorvUtlsImports[] = {
#define QORVUTLS_EXPORT(ordinal, name, result, parameters) ImportOf(ordinal, &name),
#define QORVUTLS_EXIT_ROUTINE(ordinal, name, result, parameters)
#include "qorvutls_exports.h"
};

const ModuleImport BwccImports[] = {
#define BWCC_EXPORT(ordinal, name, role, result, parameters) ImportOf(ordinal, &role),
#include "bwcc_exports.h"
};

} // namespace

BOOL BindProgramImports(char* errorText, int errorSize) {
    if (!BindModuleImports("QORVUTLS", QorvUtlsImports, int(std::size(QorvUtlsImports)), errorText,
                           errorSize))
        return FALSE;
    return BindModuleImports("BWCC", BwccImports, int(std::size(BwccImports)), errorText,
                             errorSize);
}
