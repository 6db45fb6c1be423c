// MessageBox and the message box core.
#include "user/dialogs/message_box.h"

#include "screen/screen.h"
#include "user/dialogs/dialog.h"
#include "user/dialogs/dialog_units.h"

#include <algorithm>

namespace user {

namespace {

constexpr UINT ButtonsMask = 0x000F;
constexpr UINT IconMask = 0x00F0;
constexpr UINT DefaultMask = 0x0F00;

constexpr int ButtonWidth = 10; // "< Cancel >"
constexpr int ButtonGap = 2;
constexpr int IconWidth = 3; // the mark, then two columns before the text
constexpr int IconGap = 2;
constexpr int Margin = 2;
constexpr int16_t IconId = 20;
constexpr int16_t TextId = -1;

struct ButtonFace {
    int16_t id;
    const char* text;
};

constexpr ButtonFace Ok{IDOK, "OK"};
constexpr ButtonFace Cancel{IDCANCEL, "Cancel"};
constexpr ButtonFace Yes{IDYES, "&Yes"};
constexpr ButtonFace No{IDNO, "&No"};
constexpr ButtonFace Abort{IDABORT, "&Abort"};
constexpr ButtonFace Retry{IDRETRY, "&Retry"};
constexpr ButtonFace Ignore{IDIGNORE, "&Ignore"};

std::vector<ButtonFace> ButtonsOf(UINT type) {
    switch (type & ButtonsMask) {
    case MB_OKCANCEL:
        return {Ok, Cancel};
    case MB_ABORTRETRYIGNORE:
        return {Abort, Retry, Ignore};
    case MB_YESNOCANCEL:
        return {Yes, No, Cancel};
    case MB_YESNO:
        return {Yes, No};
    case MB_RETRYCANCEL:
        return {Retry, Cancel};
    default:
        return {Ok};
    }
}

// The small mark that stands for each icon.
const char* MarkOf(UINT type) {
    switch (type & IconMask) {
    case MB_ICONHAND:
        return "(X)";
    case MB_ICONQUESTION:
        return "(?)";
    case MB_ICONEXCLAMATION:
        return "(!)";
    case MB_ICONINFORMATION:
        return "(i)";
    default:
        return nullptr;
    }
}

// What the box's procedure needs to know, reached through DWL_USER.
struct BoxInfo {
    std::vector<ButtonFace> buttons;
    UINT type = 0;
    int defaultIndex = 0;
    CellRect place; // where the box goes on the screen
};

bool HasButton(const BoxInfo& info, int16_t id) {
    return std::any_of(info.buttons.begin(), info.buttons.end(),
                       [id](const ButtonFace& face) { return face.id == id; });
}

// The answer that does least: for a box ended from outside, when no input can come any more or
// the session ends. A question is never answered Yes, Retry or Ignore for the user.
int16_t CautiousAnswer(const BoxInfo& info) {
    for (int16_t id : {IDCANCEL, IDNO, IDABORT})
        if (HasButton(info, id))
            return id;
    return IDOK;
}

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* info = reinterpret_cast<BoxInfo*>(lParam);
        SetWindowLong(dialog, DWL_USER, lParam);
        MoveWindow(dialog, int16_t(info->place.x), int16_t(info->place.y),
                   int16_t(info->place.width), int16_t(info->place.height), FALSE);
        SetDialogFocus(GetDlgItem(dialog, info->buttons[size_t(info->defaultIndex)].id));
        return FALSE;
    }
    case WM_COMMAND: {
        auto* info = reinterpret_cast<BoxInfo*>(GetWindowLong(dialog, DWL_USER));
        if (!info)
            return FALSE;
        auto id = int16_t(wParam);
        if (HasButton(*info, id)) {
            EndDialog(dialog, id);
            return TRUE;
        }
        // Esc and Close: a box of OK alone answers OK; other boxes without Cancel stay.
        if (id == IDCANCEL && (info->type & ButtonsMask) == MB_OK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

struct ScreenArea {
    int width = 80;
    int height = 24;
};

ScreenArea Area() {
    ScreenArea area;
    if (screen::Screen* active = screen::ActiveScreen()) {
        area.width = active->width();
        area.height = active->height();
    }
    return area;
}

// Centred over the owner (or the screen), then kept on the screen.
CellRect CentreBox(HWND owner, int width, int height, const ScreenArea& area) {
    CellRect over{0, 0, area.width, area.height};
    if (owner && IsWindow(owner)) {
        RECT rect;
        GetWindowRect(owner, &rect);
        over = CellRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    CellRect box{over.x + (over.width - width) / 2, over.y + (over.height - height) / 2, width,
                 height};
    box.x = std::max(0, std::min(box.x, area.width - width));
    box.y = std::max(0, std::min(box.y, area.height - height));
    return box;
}

DialogItemTemplate Item(const char* text, int16_t id, const char* className, DWORD style, int x,
                        int y, int width, int height) {
    return DialogItemTemplate{text,
                              id,
                              className,
                              style | WS_CHILD | WS_VISIBLE,
                              int16_t(x * DialogUnitsPerColumn),
                              int16_t(y * DialogUnitsPerRow),
                              int16_t(width * DialogUnitsPerColumn),
                              int16_t(height * DialogUnitsPerRow)};
}

} // namespace

std::vector<std::string> MessageLines(const std::string& text, int width) {
    std::vector<std::string> lines;
    width = std::max(width, 1);
    size_t at = 0;
    for (;;) {
        size_t end = text.find_first_of("\r\n", at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Word wrap: break at the last space that fits, else cut the word.
        while (int(line.size()) > width) {
            size_t space = line.rfind(' ', size_t(width));
            size_t cut = space == std::string::npos || space == 0 ? size_t(width) : space;
            size_t end = cut;
            while (end > 0 && line[end - 1] == ' ')
                --end;
            lines.push_back(line.substr(0, end));
            size_t next = cut;
            while (next < line.size() && line[next] == ' ')
                ++next;
            line = line.substr(next);
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

int16_t RunMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type,
                      const MessageBoxLook& look) {
    BoxInfo info;
    info.type = type;
    info.buttons = ButtonsOf(type);
    info.defaultIndex = std::min(int((type & DefaultMask) >> 8), int(info.buttons.size()) - 1);
    const char* mark = MarkOf(type);
    std::string title = caption ? caption : "Error";

    ScreenArea area = Area();
    int maxWidth = std::max(20, std::min(area.width - 2, 72));
    int iconColumns = mark ? IconWidth + IconGap : 0;
    int textWidthLimit = maxWidth - 2 * Margin - iconColumns;
    std::vector<std::string> lines = MessageLines(text ? text : "", textWidthLimit);
    // Room for the frame rows, the margins and the buttons; lines beyond it are left out.
    int maxLines = std::max(1, area.height - 2 - 4);
    if (int(lines.size()) > maxLines)
        lines.resize(size_t(maxLines));
    int textWidth = 1;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, int(line.size()));

    int buttonCount = int(info.buttons.size());
    int buttonsWidth = buttonCount * ButtonWidth + (buttonCount - 1) * ButtonGap;
    int width = std::max({textWidth + iconColumns + 2 * Margin, buttonsWidth + 2 * Margin,
                          int(title.size()) + 8, 24});
    width = std::min(width, std::max(maxWidth, buttonsWidth + 2 * Margin));
    int textRows = int(lines.size());
    int height = textRows + 4;

    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];

    std::vector<DialogItemTemplate> items;
    if (mark)
        items.push_back(
            Item(mark, IconId, "STATIC", SS_LEFT | SS_NOPREFIX, Margin, 1, IconWidth, 1));
    items.push_back(Item(joined.c_str(), TextId, "STATIC", SS_LEFT | SS_NOPREFIX,
                         Margin + iconColumns, 1, textWidth, textRows));
    int x = (width - buttonsWidth) / 2;
    for (int i = 0; i < buttonCount; ++i) {
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == info.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        items.push_back(Item(info.buttons[size_t(i)].text, info.buttons[size_t(i)].id,
                             look.buttonClass, style, x, textRows + 2, ButtonWidth, 1));
        x += ButtonWidth + ButtonGap;
    }

    DialogTemplate box{};
    box.name = "MESSAGEBOX";
    box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    box.width = int16_t(width * DialogUnitsPerColumn);
    box.height = int16_t(height * DialogUnitsPerRow);
    box.caption = title.c_str();
    box.className = look.dialogClass;
    box.items = items.data();
    box.itemCount = int16_t(items.size());
    // The window has a row above and below its client area.
    info.place = CentreBox(owner, width, height + 2, area);

    int16_t result =
        RunModalDialog(box, HINSTANCE(), owner, &MessageBoxProc, reinterpret_cast<LPARAM>(&info));
    if (result < 0)
        return 0;
    return HasButton(info, result) ? result : CautiousAnswer(info);
}

} // namespace user

// A message box of the system's own look: the text, the caption ("Error" when none), the icon's
// mark and the buttons of `type`. Returns the button chosen, 0 when the box cannot be made.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return user::RunMessageBox(owner, text, caption, type, user::PlainLook);
}
