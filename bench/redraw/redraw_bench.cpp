// A long command's progress texts: each item sets the progress box's text and pumps the queue
// as FULLYIELD does (PeekMessage until it is empty, translate, dispatch). The window manager
// composes at a bounded rate while the queue is peeked; the baseline composes a picture for
// every text (UpdateWindow after each), which is what an unbounded redraw would cost.
#include "platformhooks.h"
#include "screen/memory_screen.h"
#include "user.h"
#include "user/wm/window_manager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

LRESULT TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        char text[128];
        GetWindowText(hwnd, text, sizeof text);
        user::CanvasOf(dc)->text(0, 0, text, user::FaceStyle());
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The memory screen with the host's clock, so that the rate is bounded in real time as on a
// terminal.
class RealClockScreen : public screen::MemoryScreen {
  public:
    using MemoryScreen::MemoryScreen;
    int64_t now() const override { return screen::MonotonicMs(); }
};

struct Figures {
    double seconds = 0;
    int pictures = 0;
};

Figures Run(int texts, bool pictureEachText) {
    PlatformReset();
    RealClockScreen screen(80, 24);
    screen::SetActiveScreen(&screen);
    WNDCLASS record;
    record.lpfnWndProc = &TextProc;
    record.lpszClassName = "BenchText";
    RegisterClass(&record);
    HWND main =
        CreateWindow("BenchText", "Quorvel", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                     81, 24, HWND(), HMENU(), HINSTANCE(), nullptr);
    for (int i = 0; i < 40; ++i)
        CreateWindow("BenchText", "a file name.txt", WS_CHILD | WS_VISIBLE,
                     int16_t(2 + (i / 20) * 40), int16_t(1 + i % 20), 30, 1, main,
                     HMENU(uint16_t(100 + i)), HINSTANCE(), nullptr);
    HWND box = CreateWindow("BenchText", "Copying", WS_POPUP | WS_CAPTION | WS_VISIBLE, 15, 8, 50,
                            6, main, HMENU(), HINSTANCE(), nullptr);
    HWND line = CreateWindow("BenchText", "", WS_CHILD | WS_VISIBLE, 1, 1, 48, 1, box, HMENU(350),
                             HINSTANCE(), nullptr);
    UpdateWindow(main);
    int before = screen.presents();

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < texts; ++i) {
        std::string text = "Copying FILE" + std::to_string(i) + ".DAT to C:\\BACKUP";
        SetWindowText(line, text.c_str());
        if (pictureEachText)
            UpdateWindow(line);
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    UpdateWindow(line);
    auto end = std::chrono::steady_clock::now();

    Figures figures;
    figures.seconds = std::chrono::duration<double>(end - start).count();
    figures.pictures = screen.presents() - before;
    screen::SetActiveScreen(nullptr);
    PlatformReset();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    int texts = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (texts <= 0)
        texts = 20000;
    Figures bounded = Run(texts, false);
    Figures every = Run(texts, true);
    std::printf("%d progress texts, FULLYIELD-style pump, 80x24 main window with 41 controls\n",
                texts);
    std::printf("  bounded rate:     %8.3f s  %8.2f us/text  %6d pictures\n", bounded.seconds,
                1e6 * bounded.seconds / texts, bounded.pictures);
    std::printf("  picture per text: %8.3f s  %8.2f us/text  %6d pictures\n", every.seconds,
                1e6 * every.seconds / texts, every.pictures);
    return 0;
}
