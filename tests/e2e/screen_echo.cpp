// A terminal screen and nothing else: a framed picture that tells the size of the terminal and
// the events that came, for the terminal test to drive from outside. Keys: b puts the hourglass
// up or down, g rings the bell, s hands the terminal to a "program" that reads a line and takes
// it back, q quits; t ends in an exception that nothing catches, and f in a fault of memory.
#include "screen/terminal_screen.h"

#include <cstdio>
#include <deque>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace screen;

std::string Describe(const InputEvent& event) {
    char text[96];
    if (auto* key = std::get_if<KeyEvent>(&event)) {
        std::snprintf(text, sizeof text, "key vk=0x%02x ch=0x%02x%s%s%s", unsigned(key->virtualKey),
                      unsigned(key->character), key->shift ? " Shift" : "",
                      key->control ? " Ctrl" : "", key->alt ? " Alt" : "");
    } else if (auto* mouse = std::get_if<MouseEvent>(&event)) {
        static const char* const Actions[] = {"press", "release", "move", "wheelup", "wheeldown"};
        static const char* const Buttons[] = {"left", "right", "middle", "none"};
        std::snprintf(text, sizeof text, "mouse %s %s at %d,%d%s%s%s", Actions[int(mouse->action)],
                      Buttons[int(mouse->button)], mouse->x, mouse->y, mouse->shift ? " Shift" : "",
                      mouse->control ? " Ctrl" : "", mouse->alt ? " Alt" : "");
    } else if (auto* resize = std::get_if<ResizeEvent>(&event)) {
        std::snprintf(text, sizeof text, "resize %dx%d", resize->width, resize->height);
    } else {
        std::snprintf(text, sizeof text, "end session");
    }
    return text;
}

void Text(CellGrid& grid, int x, int y, const std::string& text, CellStyle style) {
    for (unsigned char c : text)
        grid.put(x++, y, Cell{char32_t(c), style});
}

CellGrid Picture(int width, int height, const std::deque<std::string>& history, int events) {
    const CellStyle face{Color::Black, Color::LightGray};
    const CellStyle caption{Color::White, Color::Blue};
    CellGrid grid(width, height);
    grid.clear(Cell{U' ', face});
    for (int x = 0; x < width; ++x) {
        grid.put(x, 0, Cell{U' ', caption});
        grid.put(x, height - 1, Cell{U'─', face});
    }
    for (int y = 1; y < height - 1; ++y) {
        grid.put(0, y, Cell{U'│', face});
        grid.put(width - 1, y, Cell{U'│', face});
    }
    grid.put(0, height - 1, Cell{U'└', face});
    grid.put(width - 1, height - 1, Cell{U'┘', face});
    Text(grid, (width - 6) / 2, 0, " Echo ", caption);
    Text(grid, 2, 1, "size " + std::to_string(width) + "x" + std::to_string(height), face);
    Text(grid, 2, 2, "events " + std::to_string(events), face);
    int y = 3;
    for (const std::string& line : history)
        Text(grid, 2, y++, line, face);
    return grid;
}

} // namespace

int main() {
    // A test that dies leaves its terminal behind; the program does not outlive it by long.
    ::alarm(120);
    std::string whyNot;
    std::unique_ptr<TerminalScreen> terminal = TerminalScreen::open(&whyNot);
    if (!terminal) {
        std::fprintf(stderr, "screen_echo: no terminal: %s\n", whyNot.c_str());
        return 2;
    }
    std::deque<std::string> history;
    int events = 0;
    bool busy = false;
    for (;;) {
        terminal->present(Picture(terminal->width(), terminal->height(), history, events));
        std::optional<InputEvent> event = terminal->nextEvent(-1);
        if (!event) {
            if (terminal->closed())
                return 1;
            continue;
        }
        ++events;
        history.push_back(Describe(*event));
        while (int(history.size()) > std::max(1, terminal->height() - 5))
            history.pop_front();
        auto* key = std::get_if<KeyEvent>(&*event);
        if (!key || key->alt || key->control)
            continue;
        if (key->character == 'q')
            return 0;
        if (key->character == 'b')
            terminal->setBusy(busy = !busy);
        if (key->character == 'g')
            terminal->bell();
        if (key->character == 't')
            throw std::bad_alloc();
        if (key->character == 'f') {
            // A page that may not be touched, touched: a real fault, not a signal sent.
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile char*>(page) = 1;
        }
        if (key->character == 's') {
            // What a started program does with the terminal: asks, reads a line as the terminal
            // edits it, answers, and waits for Enter.
            terminal->suspend();
            const char ask[] = "the other program asks: ";
            [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, ask, sizeof ask - 1);
            char line[64];
            ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
            std::string answer = "the other program read: ";
            answer.append(line, got > 0 ? size_t(got) : 0);
            answer += "Enter to go back";
            written = ::write(STDOUT_FILENO, answer.data(), answer.size());
            got = ::read(STDIN_FILENO, line, sizeof line - 1);
            terminal->resume();
        }
    }
}
