// The messages that test windows receive, for tests that compare message sequences with tables
// of {window, message, wParam, lParam}: one record, one log, and a window class whose procedure
// writes down what the filter lets through and then reacts as the test says.
#pragma once

#include "user.h"

#include <algorithm>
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
               << ", " << m.wParam << ", 0x" << std::hex << m.lParam << std::dec << "}";
}

inline std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

// The messages one window got, of the kinds listed (every kind when none are).
inline std::vector<Logged> LoggedBy(HWND hwnd, std::vector<UINT> kinds = {}) {
    std::vector<Logged> found;
    for (const Logged& m : Log()) {
        if (m.hwnd == hwnd &&
            (kinds.empty() || std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()))
            found.push_back(m);
    }
    return found;
}

// The messages of the kinds listed, whichever window got them.
inline std::vector<Logged> LoggedOf(std::vector<UINT> kinds) {
    std::vector<Logged> found;
    for (const Logged& m : Log()) {
        if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end())
            found.push_back(m);
    }
    return found;
}

// Which messages LoggingProc writes down; unset means every one.
inline std::function<bool(UINT)>& LogFilter() {
    static std::function<bool(UINT)> filter;
    return filter;
}

// What LoggingProc does besides logging, per message; unset means DefWindowProc.
inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& Reaction() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> reaction;
    return reaction;
}

// Empties the log and forgets the filter and the reaction: each test starts afresh.
inline void ResetLog() {
    Log().clear();
    LogFilter() = nullptr;
    Reaction() = nullptr;
}

inline LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CREATE's lParam points at a structure on the caller's stack: log it as 0.
    if (!LogFilter() || LogFilter()(message))
        Log().push_back({hwnd, message, wParam, message == WM_CREATE ? 0 : lParam});
    if (Reaction())
        return Reaction()(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline void RegisterLoggingClass(const char* name = "Logged", int16_t windowExtra = 0,
                                 UINT style = 0) {
    WNDCLASS record;
    record.style = style;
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
