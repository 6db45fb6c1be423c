// Basic types of the 16-bit windowing API as this platform offers them on a 64-bit host.
//
// Handles stay 16-bit so that a handle and a notification code pack into one 32-bit value
// (MAKELONG(hwnd, code)) as the program writes it. WPARAM is 16-bit; LPARAM, LRESULT and window
// longs are pointer-sized so that a pointer or a procedure fits in them.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using BOOL = int16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HFILE = int16_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A 16-bit handle of one kind. The tag keeps window handles and instance handles apart while the
// value stays a plain 16-bit number for packing.
template <class Tag> struct Handle16 {
    uint16_t value = 0;
    constexpr Handle16() = default;
    constexpr explicit Handle16(uint16_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    constexpr explicit operator uint16_t() const { return value; }
    friend constexpr bool operator==(Handle16, Handle16) = default;
    friend constexpr bool operator<(Handle16 a, Handle16 b) { return a.value < b.value; }
};

using HWND = Handle16<struct HwndTag>;
using HINSTANCE = Handle16<struct HinstanceTag>;
using HMODULE = HINSTANCE;
using HMENU = Handle16<struct HmenuTag>;
using HBRUSH = Handle16<struct HbrushTag>;
using HCURSOR = Handle16<struct HcursorTag>;
using HICON = Handle16<struct HiconTag>;
using HDC = Handle16<struct HdcTag>;
using HGLOBAL = Handle16<struct HglobalTag>;
using HANDLE = HGLOBAL;

// Procedures. FARPROC is the untyped form that MakeProcInstance takes and gives back.
using FARPROC = void (*)(void);
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    int16_t x = 0;
    int16_t y = 0;
};

struct RECT {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD(low) | (DWORD(high) << 16); }
template <class Tag> constexpr DWORD MAKELONG(Handle16<Tag> low, WORD high) {
    return MAKELONG(low.value, high);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(MAKELONG(low, high)); }
// LOWORD and HIWORD read the low 32 bits of whatever value they are given.
template <class T> constexpr WORD LOWORD(T value) { return WORD(uint64_t(value) & 0xFFFF); }
template <class T> constexpr WORD HIWORD(T value) { return WORD((uint64_t(value) >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return BYTE(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return BYTE(w >> 8); }

// The platform's C-style API is exported from its shared library with C++ linkage (handles are
// classes); QorvUtls' exports alone carry C linkage.
#define WINAPI
