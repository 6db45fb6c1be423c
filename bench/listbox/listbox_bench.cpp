// A sorted list box filled with names in random order through LB_ADDSTRING, then composed and
// scrolled: insertions must not move the whole list, and a paint must cost the rows in view.
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "user.h"
#include "user/wm/window_manager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv) {
    int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    PlatformReset();
    screen::MemoryScreen screen(80, 24);
    // The active screen is a local object, so it is taken back before main returns and the object
    // ends.
    screen::SetActiveScreen(&screen);
    WNDCLASS record;
    record.lpfnWndProc = &DefWindowProc;
    record.lpszClassName = "BenchParent";
    RegisterClass(&record);
    HWND parent = CreateWindow("BenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 24, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    HWND list = CreateWindow(
        "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_EXTENDEDSEL,
        2, 2, 30, 20, parent, HMENU(440), HINSTANCE(), nullptr);
    ShowWindow(parent, SW_SHOW);

    // The fixed seed makes repeated runs of one build insert the same names in the same order, so
    // their times can be compared.
    std::mt19937 random(42);
    std::vector<std::string> names;
    names.reserve(size_t(items));
    for (int i = 0; i < items; i++) {
        char name[16];
        // One letter, seven digits and ".TXT" make 12 characters, which with the closing zero fit
        // the 16 bytes.
        std::snprintf(name, sizeof name, "%c%07u.TXT", 'A' + int(random() % 26),
                      unsigned(random() % 10000000));
        names.push_back(name);
    }

    // The names are all made beforehand, so only the insertions are timed.
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    double insert = Seconds(start);

    constexpr int Paints = 1000;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < Paints; i++) {
        // Each step jumps 31 rows, more than the list's height of 20, so successive views share no
        // row. The modulus keeps the value within 16 bits: step 967 asks for row 29977, step 968
        // wraps to row 8.
        SendMessage(list, LB_SETTOPINDEX, WPARAM(uint16_t((i * 31) % 30000)), 0);
        // Painting inside the loop gives every jump its own compose, which the division by Paints
        // relies on.
        user::RedrawNow();
    }
    double paint = Seconds(start);

    std::printf("items %ld\n", long(SendMessage(list, LB_GETCOUNT, 0, 0)));
    std::printf("sorted insertions: %.3f s (%.2f us each)\n", insert, insert * 1e6 / items);
    std::printf("compose of the whole screen with the list: %.3f ms each\n", paint * 1e3 / Paints);
    screen::SetActiveScreen(nullptr);
    PlatformReset();
    return 0;
}
