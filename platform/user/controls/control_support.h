// What the control classes share: the state each control keeps per window, notifications to the
// parent, the keys held down, and the drawing of texts with "&" mnemonics.
#pragma once

#include "screen/cell_grid.h"
#include "user.h"
#include "user/core/mnemonic.h"
#include "user/wm/canvas.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace user::controls {

// What the state of every control holds besides its own: whether its window is gone. A window
// procedure holds its control's state for the whole of one message, so a handler whose window
// was destroyed while it sent a message still has its state, marked gone, and stops there.
struct ControlState {
    bool gone = false;
};

// The state of every window of one control class, made at WM_CREATE and dropped at
// WM_NCDESTROY.
template <class State> class ControlStates {
    static_assert(std::is_base_of_v<ControlState, State>);

  public:
    std::shared_ptr<State> find(HWND hwnd) {
        if (last_ && hwnd.value == lastHandle_)
            return last_;
        auto it = states_.find(hwnd.value);
        if (it == states_.end())
            return nullptr;
        lastHandle_ = hwnd.value;
        last_ = it->second;
        return last_;
    }
    std::shared_ptr<State> create(HWND hwnd) {
        auto& slot = states_[hwnd.value];
        if (slot)
            slot->gone = true;
        slot = std::make_shared<State>();
        last_ = nullptr;
        return slot;
    }
    void remove(HWND hwnd) {
        auto it = states_.find(hwnd.value);
        if (it == states_.end())
            return;
        it->second->gone = true;
        states_.erase(it);
        last_ = nullptr;
    }
    void clear() {
        for (auto& entry : states_)
            entry.second->gone = true;
        states_.clear();
        last_ = nullptr;
    }

  private:
    std::unordered_map<uint16_t, std::shared_ptr<State>> states_;
    // The state found last: a run of messages to one control finds it again without a look-up.
    uint16_t lastHandle_ = 0;
    std::shared_ptr<State> last_;
};

// A control class's window procedure: the state is made at WM_CREATE, found once for every other
// message and handed to `handle` with it, and dropped after WM_NCDESTROY. A window without state
// (before WM_CREATE) gets DefWindowProc.
template <class State>
LRESULT DispatchWithState(ControlStates<State>& states, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT (*handle)(HWND, State&, UINT, WPARAM, LPARAM)) {
    std::shared_ptr<State> state = message == WM_CREATE ? states.create(hwnd) : states.find(hwnd);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = handle(hwnd, *state, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        states.remove(hwnd);
    return result;
}

// Forget the state of every control (a fresh start of the platform).
void ClearButtonStates();
void ClearEditStates();
void ClearListBoxStates();
void ClearComboBoxStates();

DWORD StyleOf(HWND hwnd);
int16_t IdOf(HWND hwnd);
// WM_COMMAND to `target` (the parent when 0): the control's identifier in wParam,
// MAKELONG(control, code) in lParam.
void Notify(HWND control, WORD code, HWND target = HWND());
void Repaint(HWND hwnd);
// The size of the client area in cells.
int ClientWidth(HWND hwnd);
int ClientHeight(HWND hwnd);
bool ShiftDown();
bool ControlDown();

// Mouse positions of WM_xBUTTONx and WM_MOUSEMOVE: signed cells of the client area.
inline int MouseX(LPARAM lParam) {
    return int16_t(LOWORD(lParam));
}
inline int MouseY(LPARAM lParam) {
    return int16_t(HIWORD(lParam));
}

// Draws a line of shown text, the mnemonic underlined; answers the cells written.
int DrawShownText(Canvas& canvas, int x, int y, const ShownText& line, int mnemonicOffset,
                  screen::CellStyle style, int maxWidth);

// The window's text as DefWindowProc keeps it.
std::string WindowTextOf(HWND hwnd);

} // namespace user::controls
