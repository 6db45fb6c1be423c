// The program's import slots: every QorvUtls export it uses, under the export's own name and
// type, and BWCC's four entry points under the names of their roles, each slot of the type of
// its module's own declaration. WinMain binds both modules by ordinal before it does anything
// else; until then every slot is empty.
#pragma once

#include "bwcc.h"
#include "qorvutls_types.h"
#include "wintypes.h"

#define QORVUTLS_EXPORT(ordinal, name, result, parameters) extern QorvProc::name* name;
#define QORVUTLS_EXIT_ROUTINE(ordinal, name, result, parameters)
#include "qorvutls_exports.h"

#define BWCC_EXPORT(ordinal, name, role, result, parameters) extern decltype(&name) role;
#include "bwcc_exports.h"

// Binds QorvUtls, then BWCC. FALSE with the message naming the missing module or ordinal in
// errorText when either cannot be bound whole.
BOOL BindProgramImports(char* errorText, int errorSize);
