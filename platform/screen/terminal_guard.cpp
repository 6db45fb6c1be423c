#include "screen/terminal_guard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace screen {

namespace {

// What gives the terminal back, kept where a handler can reach it without allocating.
char Leave[512];
volatile sig_atomic_t LeaveLength = 0;
termios ShellModes{};
volatile sig_atomic_t Held = 0;

// Signals that end the process by their default action. The screen handles the end of a
// session (SIGTERM, SIGHUP, SIGINT) and job control itself.
constexpr int Crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int Endings[] = {SIGQUIT, SIGPIPE, SIGALRM,   SIGUSR1,   SIGUSR2, SIGXCPU,
                           SIGXFSZ, SIGPROF, SIGVTALRM, SIGSTKFLT, SIGPOLL, SIGPWR};

struct sigaction Previous[NSIG];
std::terminate_handler PreviousTerminate = nullptr;

bool IsCrash(int signal) {
    return std::find(std::begin(Crashes), std::end(Crashes), signal) != std::end(Crashes);
}

// Gives the terminal back, then lets the signal have the effect it had before us: the handler
// found before (a sanitizer's report, say), or the default. A fault of the program comes again
// by itself when the instruction runs again; a signal sent from outside is sent again.
void OnEndingSignal(int signal, siginfo_t* info, void*) {
    int saved = errno;
    RestoreGuardedTerminal();
    sigaction(signal, &Previous[signal], nullptr);
    bool fault = IsCrash(signal) && info && info->si_code > 0;
    if (!fault)
        raise(signal);
    errno = saved;
}

[[noreturn]] void OnTerminate() {
    RestoreGuardedTerminal();
    if (PreviousTerminate)
        PreviousTerminate();
    std::abort();
}

// A stack of its own for the handlers, so that a crash by stack overflow still reaches them;
// one that is there already (a sanitizer's) is kept.
void EnsureSignalStack() {
    static char stack[64 * 1024];
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    stack_t own{};
    own.ss_sp = stack;
    own.ss_size = sizeof stack;
    sigaltstack(&own, nullptr);
}

void InstallHandlers() {
    EnsureSignalStack();
    struct sigaction action {};
    action.sa_sigaction = OnEndingSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A crash is caught whatever was there before, and handed on to it; any other signal only
    // where it would end the process, so that a handler or an ignore of someone else's stays.
    for (int signal : Crashes) {
        sigaction(signal, &action, &Previous[signal]);
        // An ignored crash would only come again and again.
        if (!(Previous[signal].sa_flags & SA_SIGINFO) && Previous[signal].sa_handler == SIG_IGN)
            Previous[signal].sa_handler = SIG_DFL;
    }
    for (int signal : Endings) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_DFL)
            sigaction(signal, &action, &Previous[signal]);
    }
    PreviousTerminate = std::set_terminate(OnTerminate);
}

} // namespace

void GuardTerminal(std::string_view leave, const termios& shellModes) {
    static bool installed = false;
    Held = 0;
    size_t length = std::min(leave.size(), sizeof Leave);
    std::memcpy(Leave, leave.data(), length);
    LeaveLength = sig_atomic_t(length);
    ShellModes = shellModes;
    Held = 1;
    if (!installed) {
        InstallHandlers();
        installed = true;
    }
}

void ReleaseTerminalGuard() {
    Held = 0;
}

void RestoreGuardedTerminal() {
    if (!Held)
        return;
    Held = 0;
    WriteToTerminal(std::string_view(Leave, size_t(LeaveLength)));
    tcsetattr(STDOUT_FILENO, TCSANOW, &ShellModes);
}

void WriteToTerminal(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(size_t(written));
    }
}

} // namespace screen
