// The input router: the screen's raw keys and clicks become the program's input messages.
//
// Keys go to the focus window, or to the active window when no window has the focus (then as
// system keys, as the classic system sends them to an icon). Alt and F10 make WM_SYSKEYDOWN.
// Terminals report no key releases: the key-up of a key is made when the program next waits for
// input, or before the next key, or once a program that only peeks has had the key down for
// KeyHoldMs, whichever comes first, so a key stays down while the program handles it (F1 held in
// a modal loop's idle time) and Space still presses a button while a command works.
//
// The mouse goes to the capture, else to the window under the pointer. A press on a window that
// takes no input (disabled, or below a modal dialog) only beeps. A press in another top-level
// window activates it first. Two presses of a button in one cell within DoubleClickMs on the
// screen's clock make a double click for classes with CS_DBLCLKS, and always in the non-client
// area; otherwise a second press.
#include "screen/screen.h"
#include "user/core/keyboard.h"
#include "user/core/queue.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <cstdlib>

namespace user {

namespace {

constexpr DWORD DoubleClickMs = 500;
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr LPARAM AltBit = LPARAM(1) << 29;
constexpr LPARAM ReleaseBits = LPARAM(0xC0000000u);

// Where the mouse was last seen on the screen: every input message carries it in its pt.
POINT& Pointer() {
    static POINT pointer;
    return pointer;
}

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ScreenTime();
    msg.pt = Pointer();
    Queue().postInput(msg);
}

void SetModifiers(bool shift, bool control, bool alt) {
    KeyboardState& keyboard = Keyboard();
    keyboard.setDown(VK_SHIFT, shift);
    keyboard.setDown(VK_CONTROL, control);
    keyboard.setDown(VK_MENU, alt);
}

// The key-up of the last key, if it has not come yet.
void ReleaseKey() {
    WindowManagerState& wm = Wm();
    if (!wm.keyUp)
        return;
    PendingKeyUp up = *wm.keyUp;
    wm.keyUp.reset();
    Keyboard().setDown(UINT(up.virtualKey), false);
    if (up.hwnd && Find(up.hwnd))
        PostInput(up.hwnd, up.message, up.virtualKey, up.lParam);
    SetModifiers(false, false, false);
}

// Code page 1252 for a character that no key types; 0 when the set has none.
char AnsiOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        if (AnsiToUnicode((unsigned char)byte) == c && c != U'?')
            return char(byte);
    }
    return 0;
}

void DeliverKey(const screen::KeyEvent& key) {
    ReleaseKey();
    WindowManagerState& wm = Wm();
    HWND focus = GetFocus();
    HWND target = focus ? focus : GetActiveWindow();
    if (!target || !AcceptsInput(target))
        return;
    SetModifiers(key.shift, key.control, key.alt);
    if (key.virtualKey == 0) {
        // A character without a key of its own: it comes as the character alone.
        if (char ansi = AnsiOf(key.character))
            PostInput(target, key.alt ? WM_SYSCHAR : WM_CHAR, WPARAM(uint8_t(ansi)), 1);
        SetModifiers(false, false, false);
        return;
    }
    bool system = key.alt || key.virtualKey == VK_F10 || !focus;
    LPARAM lParam = 1 | (key.alt ? AltBit : 0);
    Keyboard().setDown(key.virtualKey, true);
    if (key.virtualKey == VK_CAPITAL)
        Keyboard().setToggled(VK_CAPITAL, !Keyboard().isToggled(VK_CAPITAL));
    PostInput(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key.virtualKey, lParam);
    wm.keyUp = PendingKeyUp{target,         system ? UINT(WM_SYSKEYUP) : UINT(WM_KEYUP),
                            key.virtualKey, lParam | ReleaseBits,
                            key.shift,      key.control,
                            key.alt,        ScreenTime()};
}

WPARAM MouseKeys(const screen::MouseEvent& mouse) {
    WPARAM keys = 0;
    if (Keyboard().isDown(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (Keyboard().isDown(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (mouse.shift)
        keys |= MK_SHIFT;
    if (mouse.control)
        keys |= MK_CONTROL;
    return keys;
}

LPARAM ClientPoint(HWND hwnd, int x, int y) {
    CellRect client = ClientRectOnScreen(hwnd);
    return MAKELPARAM(WORD(x - client.x), WORD(y - client.y));
}

// The client-area message for a button action, or its non-client twin.
UINT ButtonMessage(screen::MouseButton button, screen::MouseAction action, bool dblclk,
                   bool nonClient) {
    bool left = button == screen::MouseButton::Left;
    if (action == screen::MouseAction::Release) {
        if (nonClient)
            return left ? WM_NCLBUTTONUP : WM_NCRBUTTONUP;
        return left ? WM_LBUTTONUP : WM_RBUTTONUP;
    }
    if (nonClient)
        return left ? (dblclk ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN) : WM_NCRBUTTONDOWN;
    return left ? (dblclk ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                : (dblclk ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
}

bool WantsDoubleClicks(HWND hwnd) {
    Window* window = Find(hwnd);
    return window && window->windowClass && (window->windowClass->info.style & CS_DBLCLKS);
}

void DeliverMouse(const screen::MouseEvent& mouse) {
    using screen::MouseAction;
    using screen::MouseButton;
    if (mouse.button == MouseButton::Middle && mouse.action != MouseAction::WheelUp &&
        mouse.action != MouseAction::WheelDown)
        return;
    WindowManagerState& wm = Wm();
    Pointer() = POINT{int16_t(mouse.x), int16_t(mouse.y)};
    HWND capture = GetCapture();
    LRESULT hit = HTCLIENT;
    HWND target = capture;
    if (!target)
        target = WindowAt(mouse.x, mouse.y, &hit);
    if (mouse.action == MouseAction::WheelUp || mouse.action == MouseAction::WheelDown) {
        if (target && (capture || AcceptsInput(target)))
            PostInput(target, WM_MOUSEWHEEL,
                      WPARAM(int16_t(mouse.action == MouseAction::WheelUp ? 120 : -120)),
                      MAKELPARAM(WORD(mouse.x), WORD(mouse.y)));
        return;
    }
    bool nonClient = !capture && hit != HTCLIENT;
    UINT buttonKey = mouse.button == MouseButton::Right ? VK_RBUTTON : VK_LBUTTON;

    if (mouse.action == MouseAction::Move) {
        if (target && !nonClient && (capture || AcceptsInput(target)))
            PostInput(target, WM_MOUSEMOVE, MouseKeys(mouse),
                      ClientPoint(target, mouse.x, mouse.y));
        return;
    }
    if (mouse.action == MouseAction::Release) {
        Keyboard().setDown(buttonKey, false);
        if (!target || (!capture && !AcceptsInput(target)))
            return;
        LPARAM where = nonClient ? MAKELPARAM(WORD(mouse.x), WORD(mouse.y))
                                 : ClientPoint(target, mouse.x, mouse.y);
        PostInput(target, ButtonMessage(mouse.button, mouse.action, false, nonClient),
                  nonClient ? WPARAM(hit) : MouseKeys(mouse), where);
        return;
    }
    if (mouse.action != MouseAction::Press || mouse.button == MouseButton::None)
        return;
    ReleaseKey();
    if (!target) {
        wm.lastPress = LastPress{};
        return;
    }
    if (!capture && !AcceptsInput(target)) {
        MessageBeep(0);
        wm.lastPress = LastPress{};
        return;
    }
    HWND top = TopLevelOf(target);
    if (!capture && top != wm.active)
        Activate(top, WA_CLICKACTIVE);

    UINT press = mouse.button == MouseButton::Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    DWORD now = ScreenTime();
    const LastPress& last = wm.lastPress;
    bool dblclk = last.valid && last.hwnd == target && last.button == press &&
                  last.nonClient == nonClient && last.x == mouse.x && last.y == mouse.y &&
                  now - last.time <= DoubleClickMs && (nonClient || WantsDoubleClicks(target));
    if (dblclk)
        wm.lastPress = LastPress{};
    else
        wm.lastPress = LastPress{true, target, press, nonClient, mouse.x, mouse.y, now};

    Keyboard().setDown(buttonKey, true);
    LPARAM where = nonClient ? MAKELPARAM(WORD(mouse.x), WORD(mouse.y))
                             : ClientPoint(target, mouse.x, mouse.y);
    PostInput(target, ButtonMessage(mouse.button, mouse.action, dblclk, nonClient),
              nonClient ? WPARAM(hit) : MouseKeys(mouse), where);
}

void Deliver(const screen::InputEvent& event) {
    bool endOfSession = std::get_if<screen::EndSessionEvent>(&event) != nullptr;
    // While the session ends, nothing new may start.
    if (SessionEnding() && !endOfSession)
        return;
    // Whatever the input does shows in the next picture, even where a window forgets to say so.
    RequestRedraw();
    if (const auto* key = std::get_if<screen::KeyEvent>(&event)) {
        DeliverKey(*key);
    } else if (const auto* mouse = std::get_if<screen::MouseEvent>(&event)) {
        DeliverMouse(*mouse);
    } else if (std::get_if<screen::ResizeEvent>(&event)) {
        // Windows come back onto a screen that changed size, as far as they fit, as they are
        // placed when made: the main window stays whole on any screen it fits.
        for (HWND hwnd : std::vector<HWND>(Wm().zOrder))
            if (Window* window = Find(hwnd); window && !IsMinimized(*window))
                KeepOnScreen(*window);
        RequestRedraw();
    } else if (endOfSession) {
        EndSession();
    }
}

class Router : public InputSource {
  public:
    void poll(MessageQueue& queue) override {
        WindowManagerState& wm = Wm();
        screen::Screen* active = screen::ActiveScreen();
        if (!active || wm.polling || queue.hasInput())
            return;
        if (wm.keyUp && ScreenTime() - wm.keyUp->downAt >= KeyHoldMs) {
            ReleaseKey();
            return;
        }
        wm.polling = true;
        // The screen shows what the last input led to before the next is taken.
        ComposeWhenIdle();
        if (auto event = active->nextEvent(0))
            Deliver(*event);
        wm.polling = false;
    }

    bool wait(int timeoutMs) override {
        WindowManagerState& wm = Wm();
        screen::Screen* active = screen::ActiveScreen();
        if (!active)
            return false;
        // The program waits: whatever it was doing when the session's end came is over. Asked
        // again, it agrees and the process ends; a window still refusing waits for nothing.
        if (wm.sessionEnding) {
            EndSession();
            return false;
        }
        if (wm.keyUp) {
            ReleaseKey();
            return true;
        }
        if (Queue().hasInput())
            return true;
        if (wm.dirty)
            Compose();
        if (active->closed())
            return false;
        wm.polling = true;
        auto event = active->nextEvent(timeoutMs);
        wm.polling = false;
        if (event) {
            Deliver(*event);
            return true;
        }
        return !active->closed();
    }
};

Router& TheRouter() {
    static Router router;
    return router;
}

} // namespace

DWORD ScreenTime() {
    return DWORD(screen::Now());
}

void AttachToQueue() {
    MessageQueue& queue = Queue();
    if (queue.inputSource())
        return;
    queue.setInputSource(&TheRouter());
    queue.setIdleHook(&ComposeWhenIdle);
}

} // namespace user
