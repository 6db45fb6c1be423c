// KERNEL and KEYBOARD services of the windowing system as this platform offers them: profiles
// (WIN.INI), modules and binding by ordinal, memory, file handles, system facts, error mode and
// the character sets.
#pragma once

#include "wintypes.h"

#include <type_traits>
#include <typeinfo>

// Profiles: WIN.INI in the Windows directory. Sections and keys ignore case.
// A null key lists the section's keys (each ended by a null, the list by a second null).
int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                         int16_t size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue);
// A null key removes the section; a null value removes the key.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Program start without a shell: the command line's first word is found as the system finds
// programs (the directory it names, else the current directory, the Windows directory and the
// host's PATH, with or without .EXE, .COM, .BAT or .PIF) and run with the other words as its
// arguments. Above 32: started. 2 no such program, 3 no such directory, 8 out of memory,
// 11 not a program this host can run.
UINT WinExec(LPCSTR commandLine, UINT show);

// Modules.
HMODULE GetModuleHandle(LPCSTR moduleName);
int16_t GetModuleFileName(HINSTANCE instance, LPSTR buffer, int16_t size);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// Binding by ordinal. A module's export table is a list of {ordinal, name, procedure, type}
// ended by ordinal 0; an import table lists the ordinals a program needs, the slot where each
// procedure goes and the type that slot has. Types are the compiler's names of the procedure
// types, so an import binds only to an export of its very type: a module built from another
// list than the program's does not bind.
struct ModuleExport {
    uint16_t ordinal;
    const char* name;
    void (*proc)(void);
    const char* type;
};
struct ModuleImport {
    uint16_t ordinal;
    void* slot;
    const char* type;
    // Stores the procedure in the slot as the slot's own type; called only once the types agree.
    void (*fill)(void* slot, void (*proc)(void));
};

namespace binding {
template <class Proc>
constexpr bool IsProcedure =
    std::is_pointer_v<Proc>&& std::is_function_v<std::remove_pointer_t<Proc>>;

template <class Proc> void Fill(void* slot, void (*proc)(void)) {
    *static_cast<Proc*>(slot) = reinterpret_cast<Proc>(proc);
}
} // namespace binding

// An export table's entry: the procedure as the table holds it, with the name of its type.
template <class Proc> ModuleExport ExportOf(uint16_t ordinal, const char* name, Proc proc) {
    static_assert(binding::IsProcedure<Proc>, "an export is a procedure");
    return {ordinal, name, reinterpret_cast<void (*)(void)>(proc), typeid(Proc).name()};
}
// An import table's entry: the slot, the name of its type and the way to fill it.
template <class Proc> ModuleImport ImportOf(uint16_t ordinal, Proc* slot) {
    static_assert(binding::IsProcedure<Proc>, "an import slot holds a procedure");
    return {ordinal, slot, typeid(Proc).name(), &binding::Fill<Proc>};
}
// Loads the module (lib<name in lower case>.so beside the executable, else on the library path),
// finds its table <NAME>_EXPORTS and fills every slot. Returns TRUE, or FALSE with a message that
// names the missing module or ordinal in errorText.
BOOL BindModuleImports(LPCSTR moduleName, const ModuleImport* imports, int count, LPSTR errorText,
                       int errorSize);
// The same against a table already in hand (a module linked into the program).
BOOL BindImportsFromTable(LPCSTR moduleName, const ModuleExport* exports,
                          const ModuleImport* imports, int count, LPSTR errorText, int errorSize);

// Memory below one megabyte: a bounded pool. GlobalDosAlloc returns the selector in the low
// word (0 when the pool cannot serve the request).
DWORD GlobalDosAlloc(DWORD bytes);
UINT GlobalDosFree(UINT selector);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);

// File handles over the disk layer. HFILE_ERROR on failure.
constexpr HFILE HFILE_ERROR = -1;
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
HFILE _lopen(LPCSTR path, int16_t mode);
HFILE _lcreat(LPCSTR path, int16_t attribute);
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count);
HFILE _lclose(HFILE file);

// System facts.
DWORD GetVersion();
constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
constexpr DWORD WF_80x87 = 0x0400;
DWORD GetWinFlags();
// The host's available memory in bytes.
uint64_t GetFreeSpace(UINT flags);
// Free bytes in the low word, heap size in the high word, of a module's local heap; a size of 0
// where the platform keeps no such heap.
DWORD GetHeapSpaces(HMODULE module);

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
UINT GetDriveType(int16_t drive);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
UINT SetErrorMode(UINT mode);

// Character sets: the program's ANSI set (code page 1252) and the disk's OEM set (code page 437).
void AnsiToOem(LPCSTR source, LPSTR destination);
void OemToAnsi(LPCSTR source, LPSTR destination);
LPSTR AnsiUpper(LPSTR text);
