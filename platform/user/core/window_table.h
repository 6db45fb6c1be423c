// The live windows and their handles.
//
// Handles are 16-bit, nonzero, and handed out in turn round the whole space, skipping those in
// use: a handle is never reused while its window lives, and a destroyed window's handle does not
// come back soon, so a stale handle finds no window rather than a stranger.
#pragma once

#include "user.h"
#include "user/core/class_table.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace user {

struct Window {
    HWND handle;
    uint64_t serial = 0; // order of creation
    WindowClass* windowClass = nullptr;
    // A child's parent; for a top-level window, its owner (0 for none).
    HWND parent;
    // Child windows in order of creation.
    std::vector<HWND> children;
    DWORD style = 0;
    uint16_t id = 0; // a child's identifier (its menu argument)
    HMENU menu;      // a top-level window's menu
    HINSTANCE instance;
    std::string text;
    WNDPROC proc = nullptr;
    std::vector<uint8_t> extra;
    int16_t x = 0, y = 0, width = 0, height = 0;
    // Set for the whole tree when its destruction starts: no second destruction, no new children.
    bool destroying = false;

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

class WindowTable {
  public:
    Window* find(HWND handle);
    // A new window with a fresh handle; null when all 65535 handles are in use.
    Window* add();
    void remove(HWND handle);
    // The top-level windows that `owner` owns.
    std::vector<HWND> ownedBy(HWND owner) const;
    // Drops every window without a message (a fresh start of the platform).
    void clear();

  private:
    std::unordered_map<uint16_t, std::unique_ptr<Window>> windows_;
    // The window found last: a run of messages to one window (a list filled name by name) finds
    // it again without a hash look-up. Forgotten when that window goes.
    uint16_t lastHandle_ = 0;
    Window* lastFound_ = nullptr;
    uint16_t next_ = 1;
    uint64_t serial_ = 0;
};

WindowTable& Windows();

} // namespace user
