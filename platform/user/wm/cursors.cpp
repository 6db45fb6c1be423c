// Cursors, icons and the bell. The only cursors are the arrow, the text beam and the hourglass;
// the hourglass is the screen's busy mark (and its pointer shape where the terminal has one).
#include "screen/screen.h"
#include "user/core/resources.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <vector>

namespace user {

namespace {

constexpr uint16_t ArrowCursor = 32512;
constexpr uint16_t BeamCursor = 32513;
constexpr uint16_t WaitCursor = 32514;
// System icons (IDI_APPLICATION and its four kin).
constexpr uint16_t FirstSystemIcon = 32512;
constexpr uint16_t LastSystemIcon = 32516;
constexpr uint16_t FirstIconHandle = 0x6000;

bool IsNumber(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

std::vector<const IconResource*>& LoadedIcons() {
    static std::vector<const IconResource*> icons;
    return icons;
}

} // namespace

} // namespace user

// A system cursor by number (instance 0); 0 for any other.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance || !name || !user::IsNumber(name))
        return HCURSOR();
    uint16_t id = uint16_t(reinterpret_cast<uintptr_t>(name));
    if (id == user::ArrowCursor || id == user::BeamCursor || id == user::WaitCursor)
        return HCURSOR(id);
    return HCURSOR();
}

// Makes a cursor the current one and returns the one before; the hourglass shows the screen
// busy until another cursor (or none) replaces it.
HCURSOR SetCursor(HCURSOR cursor) {
    user::WindowManagerState& wm = user::Wm();
    HCURSOR before = wm.cursor;
    wm.cursor = cursor;
    bool wasBusy = before.value == user::WaitCursor;
    bool busy = cursor.value == user::WaitCursor;
    if (busy != wasBusy) {
        if (screen::Screen* active = screen::ActiveScreen())
            active->setBusy(busy);
    }
    return before;
}

// A system icon by number (instance 0), or an icon of the module's resources by name or number;
// 0 when there is none.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return HICON();
    if (!instance) {
        if (!user::IsNumber(name))
            return HICON();
        uint16_t id = uint16_t(reinterpret_cast<uintptr_t>(name));
        return id >= user::FirstSystemIcon && id <= user::LastSystemIcon ? HICON(id) : HICON();
    }
    const user::IconResource* icon = user::FindIcon(instance, name);
    if (!icon)
        return HICON();
    auto& loaded = user::LoadedIcons();
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i] == icon)
            return HICON(uint16_t(user::FirstIconHandle + i));
    }
    loaded.push_back(icon);
    return HICON(uint16_t(user::FirstIconHandle + loaded.size() - 1));
}

// Rings the screen's bell; the kind of beep makes no difference on a terminal.
void MessageBeep(UINT /*type*/) {
    if (screen::Screen* active = screen::ActiveScreen())
        active->bell();
}
