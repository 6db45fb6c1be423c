// The registered window classes. Names ignore case. A class cannot be unregistered while a
// window of it exists; so a window's pointer to its class stays good for the window's life.
#pragma once

#include "user.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace user {

struct WindowClass {
    std::string name;
    std::string menuName;
    bool hasMenuName = false;
    // As registered; lpszClassName and lpszMenuName point into the strings above.
    WNDCLASS info;
    std::vector<uint8_t> extra;
    int windows = 0;
};

class ClassTable {
  public:
    WindowClass* find(std::string_view name);
    // False when the name is missing or taken, or the record is incomplete.
    bool add(const WNDCLASS& record);
    // False when no such class exists or a window still uses it.
    bool remove(std::string_view name);
    // Drops every class without asking (a fresh start of the platform).
    void clear();

  private:
    std::vector<std::unique_ptr<WindowClass>> classes_;
};

ClassTable& Classes();

} // namespace user
