// The export table of QorvUtls, in order of ordinal, made from qorvutls_exports.h. Programs bind
// by these ordinals; they never change.
#include "qorvutls.h"

extern "C" const ModuleExport QORVUTLS_EXPORTS[] = {
#define QORVUTLS_EXPORT(ordinal, name, result, parameters)                                         \
    ExportOf<QorvProc::name*>(ordinal, #name, &name),
#include "qorvutls_exports.h"
    {0, nullptr, nullptr, nullptr},
};
