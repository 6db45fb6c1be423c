// QorvUtls: the exported interface. Every export has C linkage under its own name, with the type
// its line in qorvutls_exports.h gives, and is listed in QORVUTLS_EXPORTS by ordinal; programs
// bind by ordinal (they include only qorvutls_types.h and call through their own import slots).
#pragma once

#include "kernel.h"
#include "qorvutls_types.h"

extern "C" {

// A definition whose type differs from its line is another function of the same C name, which
// does not compile.
#define QORVUTLS_EXPORT(ordinal, name, result, parameters) QorvProc::name name;
#include "qorvutls_exports.h"

// The export table by ordinal, ended by ordinal 0; found by name when the library is loaded.
extern const ModuleExport QORVUTLS_EXPORTS[];

} // extern "C"
