#include "user/controls/text_room.h"

#include "user/controls/control_support.h"
#include "user/core/mnemonic.h"
#include "user/core/window_table.h"
#include "user/wm/window_manager.h"
#include "user/wm/wm_state.h"

#include <algorithm>
#include <vector>

namespace user::controls {

namespace {

constexpr int CheckMarkCells = 4; // "[X] "

CellRect RectOf(const Window& window) {
    return CellRect{window.x, window.y, window.width, window.height};
}

bool Encloses(const CellRect& outer, const CellRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y &&
           outer.x + outer.width >= inner.x + inner.width &&
           outer.y + outer.height >= inner.y + inner.height;
}

bool SharesRows(const CellRect& a, const CellRect& b) {
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool IsTextKind(DWORD style) {
    DWORD kind = style & 0x0F;
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
           kind == SS_LEFTNOWORDWRAP;
}

bool IsMarkedKind(DWORD style) {
    DWORD kind = style & 0x0F;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
           kind == BS_3STATE || kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

// The parent's last column that a child may use: a framed top-level window draws its side edges
// over its client's outermost columns.
int ParentLimit(const Window& window) {
    Window* parent = Find(window.parent);
    if (!parent)
        return window.x + window.width;
    CellRect client = ClientRectOnScreen(window.parent);
    return client.width - (!parent->isChild() && HasFrame(*parent) ? 1 : 0);
}

// Whether any child of the parent but `except` takes a cell of `area`.
bool AnyChildIn(const Window& parent, CellRect area, HWND except, HWND alsoExcept) {
    for (HWND sibling : parent.children) {
        Window* other = Find(sibling);
        if (sibling == except || sibling == alsoExcept || !other || !(other->style & WS_VISIBLE))
            continue;
        CellRect rect = RectOf(*other);
        if (!rect.empty() && !rect.intersect(area).empty())
            return true;
    }
    return false;
}

// The frame around the control, when its right line stands in the way of the text: it moves one
// column out where that column is free, as the proportional font's room around a text was.
void WidenFrameFor(HWND hwnd, const Window& window, int needRight) {
    Window* parent = Find(window.parent);
    if (!parent)
        return;
    CellRect own = RectOf(window);
    for (HWND sibling : parent->children) {
        Window* frame = Find(sibling);
        if (sibling == hwnd || !frame || !(frame->style & WS_VISIBLE))
            continue;
        CellRect rect = RectOf(*frame);
        int line = rect.x + rect.width - 1;
        if (!Encloses(rect, own) || line >= needRight || line + 1 >= ParentLimit(window))
            continue;
        if (!AnyChildIn(*parent, CellRect{line + 1, rect.y, 1, rect.height}, sibling, hwnd))
            MoveWindow(sibling, frame->x, frame->y, int16_t(frame->width + 1), frame->height,
                       FALSE);
        return;
    }
}

// The cells of the parent's other visible children that share rows with the control.
std::vector<CellRect> OthersOnItsRows(HWND hwnd, const Window& window) {
    std::vector<CellRect> others;
    Window* parent = Find(window.parent);
    if (!parent)
        return others;
    CellRect own = RectOf(window);
    for (HWND sibling : parent->children) {
        Window* other = Find(sibling);
        if (sibling == hwnd || !other || !(other->style & WS_VISIBLE))
            continue;
        CellRect rect = RectOf(*other);
        if (!rect.empty() && SharesRows(own, rect))
            others.push_back(rect);
    }
    return others;
}

// Free columns left of the control on its rows, keeping one blank column after whatever stands
// there.
int FreeLeft(HWND hwnd, const Window& window) {
    CellRect own = RectOf(window);
    int blocked = -1;
    for (const CellRect& rect : OthersOnItsRows(hwnd, window)) {
        if (Encloses(rect, own))
            blocked = std::max(blocked, rect.x);
        else if (rect.x < own.x)
            blocked = std::max(blocked, std::min(own.x, rect.x + rect.width) - 1);
    }
    return std::max(0, own.x - blocked - 2);
}

// The first column right of the control that another child of the parent, or the parent's
// edge, takes on the control's rows.
int RightLimit(HWND hwnd, const Window& window) {
    CellRect own = RectOf(window);
    int limit = ParentLimit(window);
    int right = own.x + own.width;
    for (const CellRect& rect : OthersOnItsRows(hwnd, window)) {
        if (Encloses(rect, own)) {
            // A frame around the control: its right line is in the way.
            limit = std::min(limit, rect.x + rect.width - 1);
        } else if (rect.x + rect.width > own.x && rect.x < limit) {
            limit = std::min(limit, std::max(rect.x, right));
        }
    }
    return std::max(limit, right);
}

// A static text or a check box or radio button, of any height.
bool IsTextControl(HWND hwnd, const Window& window) {
    if (!window.isChild() || window.text.empty())
        return false;
    LRESULT code = SendMessage(hwnd, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC)
        return IsTextKind(window.style);
    return (code & DLGC_BUTTON) && !(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
           IsMarkedKind(window.style);
}

// A control whose outer column falls on a line of the frame around it (both edges rounded to
// the same cell) steps inside the line.
void KeepInsideFrames(const std::vector<HWND>& children) {
    for (HWND child : children) {
        Window* control = Find(child);
        if (!control || !IsTextControl(child, *control))
            continue;
        for (HWND other : children) {
            Window* frame = Find(other);
            if (other == child || !frame || !(frame->style & WS_VISIBLE))
                continue;
            CellRect rect = RectOf(*frame);
            CellRect own = RectOf(*control);
            if (!Encloses(rect, own) || own.width < 3)
                continue;
            int left = own.x == rect.x ? own.x + 1 : own.x;
            int right = own.x + own.width == rect.x + rect.width ? own.x + own.width - 1
                                                                 : own.x + own.width;
            if (left != own.x || right != own.x + own.width)
                MoveWindow(child, int16_t(left), control->y, int16_t(right - left),
                           control->height, FALSE);
        }
    }
}

// A text that would cover part of a control made before it on its left (a caption beside an
// icon) starts after that control.
void StartAfterEarlierControls(const std::vector<HWND>& children) {
    for (size_t i = 0; i < children.size(); ++i) {
        Window* text = Find(children[i]);
        if (!text || CellsForText(children[i]) == 0)
            continue;
        CellRect own = RectOf(*text);
        int left = own.x;
        for (size_t j = 0; j < i; ++j) {
            Window* earlier = Find(children[j]);
            if (!earlier || !(earlier->style & WS_VISIBLE))
                continue;
            CellRect rect = RectOf(*earlier);
            if (rect.empty() || !SharesRows(own, rect) || Encloses(rect, own) ||
                Encloses(own, rect) || rect.x > left || rect.x + rect.width <= left)
                continue;
            left = rect.x + rect.width;
        }
        if (left > own.x && left < own.x + own.width)
            MoveWindow(children[i], int16_t(left), text->y, int16_t(own.x + own.width - left),
                       text->height, FALSE);
    }
}

} // namespace

int CellsForText(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window || window->height < 1 || !IsTextControl(hwnd, *window))
        return 0;
    if (IsMarkedKind(window->style) && !(SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
        return CheckMarkCells + int(ParseMnemonic(window->text).text.size());
    // A static of more rows wraps its text; only a one-row one is cut.
    if (window->height != 1 || window->text.find_first_of("\r\n") != std::string::npos)
        return 0;
    return int(ParseMnemonic(window->text, (window->style & SS_NOPREFIX) == 0).text.size());
}

int WidenToText(HWND hwnd, bool mayMove) {
    int needed = CellsForText(hwnd);
    Window* window = Find(hwnd);
    if (!window || needed <= window->width)
        return 0;
    if (mayMove && window->x + needed > RightLimit(hwnd, *window))
        WidenFrameFor(hwnd, *window, window->x + needed);
    int limit = RightLimit(hwnd, *window);
    // Still short: the text starts earlier where the cells before it are free.
    int shift =
        mayMove ? std::clamp(window->x + needed - limit, 0, FreeLeft(hwnd, *window)) : 0;
    int x = window->x - shift;
    int width = std::min(needed, limit - x);
    if (width > window->width || shift > 0)
        MoveWindow(hwnd, int16_t(x), window->y, int16_t(std::max<int>(width, window->width)),
                   window->height, FALSE);
    return shift;
}

void FitControlsToCells(HWND dialog) {
    Window* window = Find(dialog);
    if (!window)
        return;
    std::vector<HWND> children = window->children;
    KeepInsideFrames(children);
    StartAfterEarlierControls(children);
    // A text moved left takes the texts standing in its column with it, so that they line up.
    for (size_t i = 0; i < children.size(); ++i) {
        Window* text = Find(children[i]);
        int column = text ? text->x : 0;
        int shift = WidenToText(children[i], true);
        for (size_t j = 0; shift > 0 && j < children.size(); ++j) {
            Window* mate = Find(children[j]);
            if (j == i || !mate || mate->x != column || CellsForText(children[j]) == 0 ||
                FreeLeft(children[j], *mate) < shift)
                continue;
            MoveWindow(children[j], int16_t(mate->x - shift), mate->y,
                       int16_t(mate->width + shift), mate->height, FALSE);
        }
    }
}

} // namespace user::controls
