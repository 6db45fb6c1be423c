// A window class whose procedure writes down every message it gets, for tests that compare
// message sequences with tables of {window, message, wParam, lParam}.
#pragma once

#include "user.h"

#include <functional>
#include <ostream>
#include <vector>

struct Logged {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Logged& m) {
    return out << "{hwnd " << m.hwnd.value << ", msg 0x" << std::hex << m.message << std::dec
               << ", " << m.wParam << ", " << m.lParam << "}";
}

inline std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

// What the logging procedure does besides logging, per message; unset means DefWindowProc.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& Reaction() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> reaction;
    return reaction;
}

inline LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CREATE's lParam points at a structure on the caller's stack: log it as 0.
    Log().push_back({hwnd, message, wParam, message == WM_CREATE ? 0 : lParam});
    if (Reaction())
        return Reaction()(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline void RegisterLoggingClass(const char* name = "Logged", int16_t windowExtra = 0) {
    WNDCLASS record;
    record.lpfnWndProc = &LoggingProc;
    record.cbWndExtra = windowExtra;
    record.lpszClassName = name;
    RegisterClass(&record);
}

inline HWND MakeWindow(const char* text = "", DWORD style = 0, HWND parent = HWND(),
                       uint16_t id = 0) {
    return CreateWindow("Logged", text, style, 0, 0, 10, 10, parent, HMENU(id), HINSTANCE(),
                        nullptr);
}
