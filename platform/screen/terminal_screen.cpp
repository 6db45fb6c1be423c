#include "screen/terminal_screen.h"

#include "screen/presenter.h"
#include "screen/terminal_guard.h"
#include "screen/terminal_input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

// ncurses names its screen structure as we name our namespace: it gets another tag here, which
// changes nothing for the library (the structure is opaque and the functions have C linkage).
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#define screen ncurses_screen_tag
#include <curses.h>
#undef screen

namespace screen {

namespace {

// Raised by the signal handlers, read by nextEvent.
volatile sig_atomic_t Resized = 0;
volatile sig_atomic_t SessionEnding = 0;
volatile sig_atomic_t StopWanted = 0;
volatile sig_atomic_t Continued = 0;
// The terminal is another program's (suspend): a stop then has nothing to give back.
volatile sig_atomic_t Away = 0;
// The write end of the pipe that wakes the wait when a signal came.
volatile sig_atomic_t WakeFd = -1;

// Stops the process as SIGTSTP's default action would, and returns once it is continued. (A
// process group that no shell watches is not stopped by the system: then it returns at once.)
void StopProcess() {
    struct sigaction standard {};
    struct sigaction ours {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t only;
    sigset_t before;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, &before);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

void OnSignal(int signal) {
    int saved = errno;
    switch (signal) {
    case SIGWINCH:
        Resized = 1;
        break;
    case SIGTSTP:
        if (Away)
            StopProcess();
        else
            StopWanted = 1;
        break;
    case SIGCONT:
        Continued = 1;
        break;
    default:
        SessionEnding = 1;
        break;
    }
    if (WakeFd >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t written = ::write(WakeFd, &byte, 1);
    }
    errno = saved;
}

// The end of a session (SIGTERM, SIGHUP, and SIGINT, which a user sends to end a program), the
// terminal's size, and job control.
constexpr int HandledSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGTSTP, SIGCONT};

// Terminal control strings that ncurses has no call for.
constexpr char MouseOn[] = "\033[?1000h\033[?1002h\033[?1006h";
constexpr char MouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";
constexpr char PointerBusy[] = "\033]22;watch\033\\";
constexpr char PointerNormal[] = "\033]22;left_ptr\033\\";

// The classic palette in its own order, as the terminal's colour numbers.
constexpr short AnsiColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool LocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Box drawing for a terminal that cannot take UTF-8: the line characters ncurses knows.
chtype AlternateGlyph(char32_t glyph) {
    switch (glyph) {
    case U'─':
    case U'═':
        return ACS_HLINE;
    case U'│':
    case U'║':
        return ACS_VLINE;
    case U'┌':
    case U'╔':
        return ACS_ULCORNER;
    case U'┐':
    case U'╗':
        return ACS_URCORNER;
    case U'└':
    case U'╚':
        return ACS_LLCORNER;
    case U'┘':
    case U'╝':
        return ACS_LRCORNER;
    case U'├':
    case U'╠':
        return ACS_LTEE;
    case U'┤':
    case U'╣':
        return ACS_RTEE;
    case U'┬':
    case U'╦':
        return ACS_TTEE;
    case U'┴':
    case U'╩':
        return ACS_BTEE;
    case U'┼':
    case U'╬':
        return ACS_PLUS;
    case U'█':
    case U'■':
        return ACS_BLOCK;
    case U'░':
    case U'▒':
    case U'▓':
        return ACS_CKBOARD;
    case U'▲':
    case U'↑':
        return ACS_UARROW;
    case U'▼':
    case U'↓':
        return ACS_DARROW;
    case U'►':
    case U'→':
        return ACS_RARROW;
    case U'◄':
    case U'←':
        return ACS_LARROW;
    }
    return '?';
}

} // namespace

struct TerminalScreen::State final : Surface {
    ncurses_screen_tag* terminal = nullptr;
    int columns = 0;
    int rows = 0;
    bool closed = false;
    bool suspended = false;
    bool busy = false;
    bool utf8 = true;
    bool mouse = false;
    bool pointerShapes = false;
    bool colours = false;
    bool sixteenColours = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::array<struct sigaction, std::size(HandledSignals)> savedHandlers{};
    // The colour pair of each foreground and background, made when first used; 0 for not yet.
    std::array<short, 256> pairs{};
    int nextPair = 1;
    // The last picture presented, to draw again after a resize or a suspension.
    CellGrid picture;
    Presenter presenter;
    TerminalInput input;

    int width() const override { return columns; }
    int height() const override { return rows; }
    void put(int x, int y, const Cell& cell) override;

    short pairOf(Color foreground, Color background);
    attr_t attributesOf(const CellStyle& style, short* pair);
    void readSize();
    void draw();
    void terminalExtras(bool on);
    // Hands the terminal over as it was found (to another program, the shell, the exit) and takes
    // it again, drawn afresh.
    void giveBack();
    void takeBack();
    // What gives the terminal back without ncurses, for the guard: mouse reports and the pointer
    // shape off, plain attributes, the cursor shown, the normal screen.
    std::string leaveSequence() const;
    // The handlers of HandledSignals and the pipe that wakes the wait, and their end.
    void takeSignals();
    void releaseSignals();
    termios shellModes{};
};

namespace {

// The one open terminal screen, for the exit handler.
TerminalScreen::State* OpenState = nullptr;

} // namespace

short TerminalScreen::State::pairOf(Color foreground, Color background) {
    int fore = int(foreground);
    int back = int(background);
    if (!sixteenColours) {
        fore &= 7;
        back &= 7;
    }
    short& pair = pairs[size_t(fore * 16 + back)];
    if (pair == 0 && nextPair < COLOR_PAIRS && nextPair <= SHRT_MAX) {
        auto colour = [this](int index) {
            return short(AnsiColour[index & 7] + (sixteenColours && index >= 8 ? 8 : 0));
        };
        if (init_pair(short(nextPair), colour(fore), colour(back)) == OK)
            pair = short(nextPair++);
    }
    return pair;
}

attr_t TerminalScreen::State::attributesOf(const CellStyle& style, short* pair) {
    attr_t attributes = A_NORMAL;
    bool reverse = style.reverse;
    *pair = 0;
    if (colours) {
        *pair = pairOf(style.foreground, style.background);
        // With eight colours a bright foreground is the bold form of its colour.
        if (!sixteenColours && int(style.foreground) >= 8)
            attributes |= A_BOLD;
    } else {
        // Without colour, the light faces are shown in reverse so that what is selected (dark)
        // stands apart from them.
        Color back = style.background;
        bool light = back == Color::LightGray || back == Color::White || back == Color::Cyan ||
                     back == Color::LightCyan || back == Color::Yellow;
        reverse = reverse != light;
    }
    if (style.bold)
        attributes |= A_BOLD;
    if (style.underline)
        attributes |= A_UNDERLINE;
    if (reverse)
        attributes |= A_REVERSE;
    return attributes;
}

void TerminalScreen::State::put(int x, int y, const Cell& cell) {
    short pair = 0;
    attr_t attributes = attributesOf(cell.style, &pair);
    char32_t glyph = cell.glyph;
    if (glyph < 0x20 || glyph == 0x7F)
        glyph = U' ';
    if (!utf8 && glyph >= 0x80) {
        chtype alternate = AlternateGlyph(glyph);
        mvwaddch(stdscr, y, x, alternate | attributes | COLOR_PAIR(pair));
        return;
    }
    // A glyph that does not take exactly one column would shift the rest of the row.
    if (glyph >= 0x80 && ::wcwidth(wchar_t(glyph)) != 1)
        glyph = U'?';
    wchar_t text[2] = {wchar_t(glyph), 0};
    cchar_t character;
    setcchar(&character, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &character);
}

void TerminalScreen::State::readSize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        if (size.ws_col != columns || size.ws_row != rows)
            resize_term(size.ws_row, size.ws_col);
    }
    getmaxyx(stdscr, rows, columns);
    rows = rows < 0 ? 0 : rows;
    columns = columns < 0 ? 0 : columns;
}

// Sends the last picture, with the busy mark over its top right corner.
void TerminalScreen::State::draw() {
    if (suspended)
        return;
    if (busy && columns > 0) {
        CellGrid marked = picture;
        marked.resize(std::max(marked.width(), columns), std::max(marked.height(), 1),
                      Presenter::Margin());
        marked.put(columns - 1, 0, Cell{U'*', CellStyle{Color::White, Color::Red, false, true}});
        presenter.present(marked, *this);
    } else {
        presenter.present(picture, *this);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

// The mouse and the pointer shape, which ncurses does not handle for us. Written after ncurses
// has sent its own output, so that the order holds.
void TerminalScreen::State::terminalExtras(bool on) {
    if (mouse)
        WriteToTerminal(on ? MouseOn : MouseOff);
    if (pointerShapes && busy)
        WriteToTerminal(on ? PointerBusy : PointerNormal);
}

namespace {

void RestoreAtExit() {
    TerminalScreen::State* state = OpenState;
    if (!state || state->suspended)
        return;
    state->terminalExtras(false);
    endwin();
    ReleaseTerminalGuard();
}

// A capability string of the terminal, empty when it has none.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (!value || value == reinterpret_cast<const char*>(-1))
        return {};
    return value;
}

// Why this terminal cannot show the screen; empty when it can. Defined at the end of the file.
std::string Unsuitable(const char* term);

} // namespace

std::string TerminalScreen::State::leaveSequence() const {
    std::string sequence;
    if (mouse)
        sequence += MouseOff;
    if (pointerShapes)
        sequence += PointerNormal;
    sequence += Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
    return sequence;
}

void TerminalScreen::State::giveBack() {
    terminalExtras(false);
    endwin();
    ReleaseTerminalGuard();
    suspended = true;
    Away = 1;
}

void TerminalScreen::State::takeBack() {
    suspended = false;
    Away = 0;
    Continued = 0;
    reset_prog_mode();
    // The size may have changed meanwhile; nextEvent reports it.
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        (size.ws_col != columns || size.ws_row != rows))
        Resized = 1;
    clearok(curscr, TRUE);
    presenter.forget();
    draw();
    terminalExtras(true);
    GuardTerminal(leaveSequence(), shellModes);
}

void TerminalScreen::State::takeSignals() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = wake[0];
        wakeWrite = wake[1];
        WakeFd = wake[1];
    }
    Resized = 0;
    SessionEnding = 0;
    StopWanted = 0;
    Continued = 0;
    Away = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(HandledSignals); ++i)
        sigaction(HandledSignals[i], &action, &savedHandlers[i]);
}

void TerminalScreen::State::releaseSignals() {
    for (size_t i = 0; i < std::size(HandledSignals); ++i)
        sigaction(HandledSignals[i], &savedHandlers[i], nullptr);
    WakeFd = -1;
    Away = 0;
    if (wakeRead >= 0)
        ::close(wakeRead);
    if (wakeWrite >= 0)
        ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

std::unique_ptr<TerminalScreen> TerminalScreen::open(std::string* whyNot) {
    auto refuse = [whyNot](std::string why) -> std::unique_ptr<TerminalScreen> {
        if (whyNot)
            *whyNot = std::move(why);
        return nullptr;
    };
    if (OpenState)
        return refuse("the terminal is taken already");
    if (!::isatty(STDIN_FILENO))
        return refuse("standard input is not a terminal");
    if (!::isatty(STDOUT_FILENO))
        return refuse("standard output is not a terminal");
    const char* term = std::getenv("TERM");
    if (!term || !*term)
        return refuse("TERM is not set, so the type of the terminal is unknown");
    auto state = std::make_unique<State>();
    // Only the character type: numbers and dates are the program's own affair.
    std::setlocale(LC_CTYPE, "");
    if (!LocaleIsUtf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");
    state->utf8 = LocaleIsUtf8();

    if (std::string why = Unsuitable(term); !why.empty())
        return refuse(why);

    tcgetattr(STDOUT_FILENO, &state->shellModes);
    // Ours before ncurses starts: it then leaves these signals alone. (It would otherwise put
    // its own handlers in, and ignore SIGTSTP while it draws, losing a stop sent meanwhile.)
    state->takeSignals();
    state->terminal = newterm(nullptr, stdout, stdin);
    if (!state->terminal) {
        state->releaseSignals();
        return refuse("the terminal cannot be set up");
    }
    set_term(state->terminal);
    raw();
    noecho();
    nonl();
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    set_escdelay(25);
    curs_set(0);
    if (has_colors() && start_color() == OK) {
        state->colours = true;
        state->sixteenColours = COLORS >= 16;
    }
    // Terminals that report mouse events say so with the key they send for them.
    const char* mouseKey = tigetstr("kmous");
    state->mouse = mouseKey && mouseKey != reinterpret_cast<const char*>(-1) && *mouseKey;
    state->pointerShapes = std::strcmp(term, "linux") != 0;
    state->readSize();
    GuardTerminal(state->leaveSequence(), state->shellModes);

    static bool exitHandler = false;
    if (!exitHandler) {
        std::atexit(RestoreAtExit);
        exitHandler = true;
    }
    OpenState = state.get();
    state->picture.resize(state->columns, state->rows, Presenter::Margin());
    state->draw();
    state->terminalExtras(true);
    return std::unique_ptr<TerminalScreen>(new TerminalScreen(std::move(state)));
}

TerminalScreen::TerminalScreen(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalScreen::~TerminalScreen() {
    State& state = *state_;
    if (!state.suspended)
        state.giveBack();
    state.releaseSignals();
    delscreen(state.terminal);
    OpenState = nullptr;
}

int TerminalScreen::width() const {
    return state_->columns;
}

int TerminalScreen::height() const {
    return state_->rows;
}

void TerminalScreen::present(const CellGrid& picture) {
    state_->picture = picture;
    state_->draw();
}

std::optional<InputEvent> TerminalScreen::nextEvent(int timeoutMs) {
    State& state = *state_;
    const int64_t deadline = timeoutMs >= 0 ? MonotonicMs() + timeoutMs : -1;
    bool looked = false;
    for (;;) {
        if (StopWanted) {
            // Job control (SIGTSTP): the shell gets its terminal back whole while we are stopped.
            StopWanted = 0;
            if (!state.suspended) {
                state.giveBack();
                StopProcess();
                state.takeBack();
            }
        }
        if (Continued) {
            // Continued without our stopping first (SIGSTOP): whatever the shell did to the
            // terminal meanwhile is undone by drawing it afresh.
            Continued = 0;
            if (!state.suspended) {
                state.giveBack();
                state.takeBack();
            }
        }
        if (SessionEnding) {
            SessionEnding = 0;
            return EndSessionEvent{};
        }
        if (Resized && !state.suspended) {
            Resized = 0;
            state.readSize();
            clearok(curscr, TRUE);
            state.presenter.forget();
            state.draw();
            return ResizeEvent{state.columns, state.rows};
        }
        int64_t now = MonotonicMs();
        if (auto event = state.input.next(now))
            return event;
        if (state.closed || (looked && deadline >= 0 && now >= deadline))
            return std::nullopt;

        // Wait for input, a signal, the time limit, or the moment held-back bytes are due.
        int wait = deadline < 0 ? -1 : int(std::max<int64_t>(0, deadline - now));
        int due = state.input.msUntilDue(now);
        if (due >= 0)
            wait = wait < 0 ? due : std::min(wait, due);
        pollfd watched[2] = {{state.wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // While another program has the terminal, its input is not ours to read.
        nfds_t count = state.suspended ? 1 : 2;
        int ready = ::poll(watched, count, wait);
        looked = true;
        if (ready < 0) {
            if (errno != EINTR)
                state.closed = true;
            continue;
        }
        if (watched[0].revents & POLLIN) {
            char drain[64];
            while (::read(state.wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (count == 2 && watched[1].revents) {
            char bytes[4096];
            ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (got > 0) {
                state.input.feed(std::string_view(bytes, size_t(got)), MonotonicMs());
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal has gone: what is held back is all there will be.
                state.input.feed({}, MonotonicMs() + TerminalInput::DefaultEscapeDelayMs);
                state.closed = true;
            }
        }
    }
}

bool TerminalScreen::closed() const {
    return state_->closed;
}

void TerminalScreen::bell() {
    if (!state_->suspended)
        beep();
}

void TerminalScreen::setBusy(bool busy) {
    State& state = *state_;
    if (state.busy == busy)
        return;
    state.busy = busy;
    if (state.suspended)
        return;
    state.draw();
    if (state.pointerShapes)
        WriteToTerminal(busy ? PointerBusy : PointerNormal);
}

void TerminalScreen::suspend() {
    State& state = *state_;
    if (!state.suspended)
        state.giveBack();
}

void TerminalScreen::resume() {
    State& state = *state_;
    if (state.suspended)
        state.takeBack();
}

} // namespace screen

// term.h names every capability as a macro (columns, lines, bell...): it comes last, for the one
// function that reads the terminal database by itself.
#include <term.h>

namespace screen {
namespace {

// Asked of the database before ncurses takes the terminal, so that a refusal leaves it as it
// was (and ncurses keeps no memory of a terminal it could not set up).
std::string Unsuitable(const char* term) {
    std::string type = std::string("the terminal type \"") + term + "\" (TERM)";
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        // 1: a printing terminal, which curses cannot draw on.
        if (error == 1)
            return type + " cannot position the cursor";
        return error == -1 ? "no terminal database (terminfo) was found"
                           : type + " is unknown: no terminfo entry describes it";
    }
    std::string why;
    if (tigetflag("hc") > 0 || Capability("cup").empty())
        why = type + " cannot position the cursor";
    del_curterm(cur_term);
    return why;
}

} // namespace
} // namespace screen
