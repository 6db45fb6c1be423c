// The LISTBOX class: a list of texts, sorted on request without regard to case, with one
// selected item, or several (LBS_MULTIPLESEL toggles, LBS_EXTENDEDSEL selects with an anchor
// and a caret as Shift and Ctrl say), a scroll bar in its non-client column, type-ahead by the
// first letter, and the notifications LBN_SELCHANGE and LBN_DBLCLK for LBS_NOTIFY.
//
// Notifications report what the user changed: LBN_SELCHANGE comes only when a key or a click
// changed the selection (a key that leaves it as it was says nothing), never for a message.
#include "user/controls/combo_list.h"
#include "user/controls/control_classes.h"
#include "user/controls/control_support.h"
#include "user/controls/list_items.h"
#include "user/controls/scroll_bar.h"
#include "user/dialogs/dir_list.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace user::controls {

namespace {

// Without tab stops of its own a list stops every 14 columns: a column then holds an 11-digit
// number (16 TB in kilobytes) and two spaces before it, so numbers of any length line up.
constexpr int DefaultTabColumns = 14;

// A single-selection list keeps its choice in `selection`; the other kinds keep theirs as marks in
// `items` and leave `selection` at -1. The caret and the anchor are indexes that ShiftMarks moves
// along as items come and go; in an empty list they rest at 0.
struct ListState : ControlState {
    ListItems items;
    int selection = -1; // single selection: the selected item
    int caret = 0;      // the item with the focus mark
    int anchor = 0;     // where a Shift selection starts
    int top = 0;        // the first item in view
    bool focused = false;
    bool mouseDown = false;
    bool changedByMouse = false; // a click changed the selection; told on release
    int trackPos = -1;           // the thumb position being dragged (may pass 16 bits)
    HWND combo;                  // the combo box this list drops down for
    bool ownBar = false;         // the scroll bar is drawn in the client area's last column
    std::vector<int> tabStops;   // in columns; empty: every DefaultTabColumns
};

// Built on the first call, then shared by the window procedure, AttachListToCombo and
// ClearListBoxStates.
ControlStates<ListState>& States() {
    static ControlStates<ListState> states;
    return states;
}

enum class Selection { Single, Multiple, Extended };

// Read from the style on each call, so there is no copy to keep in step. LBS_EXTENDEDSEL is tested
// first and wins when both bits are set.
Selection KindOf(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    if (style & LBS_EXTENDEDSEL)
        return Selection::Extended;
    if (style & LBS_MULTIPLESEL)
        return Selection::Multiple;
    return Selection::Single;
}

int Count(const ListState& state) {
    return int(state.items.size());
}

// An item takes one row of cells. The least answer is 1, so that paging and EnsureVisible have a
// row to count with in a window of no height.
int VisibleRows(HWND hwnd) {
    return std::max(1, ClientHeight(hwnd));
}

// The cells left for texts. With a bar of its own the list gives up the last column, and this
// width is then also that bar's column, as OnPaint and OnButtonDown use it.
int ItemWidth(HWND hwnd, const ListState& state) {
    return std::max(0, ClientWidth(hwnd) - (state.ownBar ? 1 : 0));
}

// The highest first item that still fills the view: 20 items in 8 rows give 12. A list shorter
// than its view gives 0 and cannot scroll.
int MaxTop(HWND hwnd, const ListState& state) {
    return std::max(0, Count(state) - VisibleRows(hwnd));
}

// Takes a target beyond either end and clamps it, so callers need no checks of their own. It
// repaints when the view really moved.
void SetTop(HWND hwnd, ListState& state, int top) {
    top = std::clamp(top, 0, MaxTop(hwnd, state));
    if (top != state.top) {
        state.top = top;
        Repaint(hwnd);
    }
}

// Scrolls by the least that shows the item. With 8 rows and top 0, item 10 gives top 3, which puts
// it in the last row; an item above the view becomes the first row.
void EnsureVisible(HWND hwnd, ListState& state, int index) {
    if (index < 0)
        return;
    int rows = VisibleRows(hwnd);
    if (index < state.top)
        SetTop(hwnd, state, index);
    else if (index >= state.top + rows)
        SetTop(hwnd, state, index - rows + 1);
}

void NotifyUser(HWND hwnd, const ListState& state, WORD code) {
    // A drop-down list reports to its combo box whether or not it has LBS_NOTIFY; another list
    // reports to its parent if it has that style.
    if (state.combo)
        Notify(hwnd, code, state.combo);
    else if (StyleOf(hwnd) & LBS_NOTIFY)
        Notify(hwnd, code);
}

bool IsSelected(const ListState& state, Selection kind, int index) {
    if (kind == Selection::Single)
        return index == state.selection;
    // Unlike the comparison above, this needs a valid index, because ListItems does not check it.
    return state.items.at(size_t(index)).selected;
}

// --- selection changes; each answers whether anything changed ------------------------------

bool SelectSingle(ListState& state, int index) {
    // Caret, anchor and repainting are left to the caller, as in the three functions below.
    if (state.selection == index)
        return false;
    state.selection = index;
    return true;
}

bool SelectOnly(ListState& state, int index) {
    // Collected first and unmarked after the walk, because setSelected changes the block counts
    // that forEachSelected steers by.
    std::vector<size_t> others;
    state.items.forEachSelected([&](size_t i) {
        if (int(i) != index)
            others.push_back(i);
        return true;
    });
    bool changed = !others.empty();
    for (size_t i : others)
        state.items.setSelected(i, false);
    // A negative index just clears. Selecting the one item that was already selected alone answers
    // false, so a click on it sends no LBN_SELCHANGE.
    if (index >= 0)
        changed |= state.items.setSelected(size_t(index), true);
    return changed;
}

bool SelectRange(ListState& state, int from, int to, bool clearOthers) {
    // The range may run either way: anchor 5 and target 2 mark items 2 to 5. Both ends must be
    // valid indexes.
    int low = std::min(from, to);
    int high = std::max(from, to);
    bool changed = false;
    // Without this step (Ctrl held) marks outside the range stay. With it, a range that becomes
    // shorter loses the items it no longer covers.
    if (clearOthers) {
        std::vector<size_t> outside;
        state.items.forEachSelected([&](size_t i) {
            if (int(i) < low || int(i) > high)
                outside.push_back(i);
            return true;
        });
        for (size_t i : outside)
            changed |= state.items.setSelected(i, false);
    }
    for (int i = low; i <= high; i++)
        changed |= state.items.setSelected(size_t(i), true);
    return changed;
}

bool Toggle(ListState& state, int index) {
    bool now = state.items.at(size_t(index)).selected;
    return state.items.setSelected(size_t(index), !now);
}

// The caret goes to `target` as a key with these modifiers moves it.
bool MoveCaret(HWND hwnd, ListState& state, int target, bool shift, bool control) {
    // The list must have an item, since std::clamp needs its upper bound to be no less than the
    // lower one; OnKeyDown and OnChar return earlier for an empty list.
    target = std::clamp(target, 0, Count(state) - 1);
    bool changed = false;
    switch (KindOf(hwnd)) {
    case Selection::Single:
        changed = SelectSingle(state, target);
        break;
    // Moving the caret selects nothing here; Space toggles the item under it.
    case Selection::Multiple:
        break;
    case Selection::Extended:
        // Shift leaves the anchor alone, so that further Shift steps stretch or shrink the same
        // range. Ctrl alone moves just the caret, which lets the user go to a distant item and
        // toggle it with Space.
        if (shift)
            changed = SelectRange(state, state.anchor, target, !control);
        else if (!control) {
            changed = SelectOnly(state, target);
            state.anchor = target;
        }
        break;
    }
    // The caret mark can move without a change of selection, so it has a repaint of its own.
    if (state.caret != target) {
        state.caret = target;
        Repaint(hwnd);
    }
    EnsureVisible(hwnd, state, target);
    if (changed)
        Repaint(hwnd);
    return changed;
}

// Keeps the marks in place when an item comes in at `index` or goes away from it.
void ShiftMarks(ListState& state, int index, int step) {
    // Called after the items changed, with a step of +1 or -1, so this is the count before.
    // Inserting at 1 moves a mark from 3 to 4; deleting item 1 moves it from 3 to 2.
    int before = Count(state) - step;
    auto shift = [&](int& mark, bool clampToLast) {
        // A mark on no item (the caret of an empty list) stays where it is.
        if (step > 0 && mark >= index && mark < before)
            mark++;
        else if (step < 0 && mark > index)
            mark--;
        else if (step < 0 && mark == index && clampToLast)
            mark = std::min(mark, std::max(0, Count(state) - 1));
    };
    // A deleted selection is not passed on to a neighbour: the list then has nothing selected.
    if (step < 0 && state.selection == index)
        state.selection = -1;
    else if (state.selection >= 0)
        shift(state.selection, false);
    shift(state.caret, true);
    shift(state.anchor, true);
}

// The bar's place: the rightmost column inside the border, over the client area's height.
struct BarPlace {
    int x = 0;
    int y = 0;
    int length = 0;
};

BarPlace BarOf(HWND hwnd) {
    // The place is relative to the window's corner, not the client area. A window of 20 by 10 with
    // a border gives x 18, y 1 and length 8; without one, x 19, y 0 and length 10.
    RECT rect;
    GetWindowRect(hwnd, &rect);
    int border = (StyleOf(hwnd) & WS_BORDER) ? 1 : 0;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    return BarPlace{width - 1 - border, border, height - 2 * border};
}

// Worked out anew at each call, so a bar being dragged follows items added or removed meanwhile.
ScrollGeometry GeometryOf(HWND hwnd, const ListState& state) {
    ScrollGeometry geometry;
    geometry.length = state.ownBar ? VisibleRows(hwnd) : BarOf(hwnd).length;
    geometry.maxPos = MaxTop(hwnd, state);
    geometry.page = VisibleRows(hwnd);
    geometry.pos = state.top;
    return geometry;
}

// --- drawing -----------------------------------------------------------------------------

std::string ShownItem(const ListState& state, bool useTabs, const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\t') {
            out += c;
            continue;
        }
        if (!useTabs) {
            out += ' ';
            continue;
        }
        // Counted in the cells already written, so blanks from an earlier tab are included.
        int column = int(out.size());
        // Past the last stop a tab is still one blank, which keeps the texts on both sides apart.
        int next = column + 1;
        if (state.tabStops.empty()) {
            // From column 5 the next stop is (0 + 1) * 14 = 14; from column 14 itself it is 28.
            next = (column / DefaultTabColumns + 1) * DefaultTabColumns;
        } else {
            // The first stop strictly beyond the column, so a tab that stands on a stop moves to
            // the next. The search needs the stops in ascending order, which OnSetTabStops sees
            // to.
            auto stop = std::upper_bound(state.tabStops.begin(), state.tabStops.end(), column);
            if (stop != state.tabStops.end())
                next = *stop;
        }
        out.append(size_t(next - column), ' ');
    }
    return out;
}

screen::CellStyle ListColours(HWND hwnd, const ListState& state, HDC dc) {
    // A drop-down list asks the window that holds the combo box, so that its colours are chosen by
    // the same parent as for a list placed there directly.
    HWND parent = state.combo ? GetParent(state.combo) : GetParent(hwnd);
    LRESULT brush = 0;
    if (parent)
        brush = SendMessage(parent, WM_CTLCOLOR, WPARAM(dc.value),
                            LPARAM(MAKELONG(hwnd, CTLCOLOR_LISTBOX)));
    // No brush means that nobody chose colours. Otherwise the style comes from the DC, where the
    // handler may have set its colours, together with the brush.
    if (!brush)
        return FieldStyle();
    return StyleOfDc(dc, HBRUSH(uint16_t(brush)));
}

LRESULT OnPaint(HWND hwnd, const ListState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (Canvas* canvas = CanvasOf(dc)) {
        screen::CellStyle base = ListColours(hwnd, state, dc);
        if (!IsWindowEnabled(hwnd))
            base.foreground = screen::Color::DarkGray;
        int width = ItemWidth(hwnd, state);
        int rows = VisibleRows(hwnd);
        // The whole client area, including a bar column of its own, so rows below the last item
        // are cleared too.
        canvas->fill(CellRect{0, 0, ClientWidth(hwnd), rows}, U' ', base);
        Selection kind = KindOf(hwnd);
        bool useTabs = (StyleOf(hwnd) & LBS_USETABSTOPS) != 0;
        int count = Count(state);
        // Only the items in view are looked at: drawing costs the rows, not the list.
        for (int row = 0; row < rows && state.top + row < count; row++) {
            int index = state.top + row;
            screen::CellStyle style = IsSelected(state, kind, index) ? HighlightStyle() : base;
            // In a single-selection list the highlight already shows where the caret is; the
            // underline is needed there just while nothing is selected.
            bool caretMark = state.focused && index == state.caret &&
                             (kind != Selection::Single || state.selection < 0);
            if (caretMark)
                style.underline = true;
            // Carries the highlight or the underline over the full width, past the end of the
            // text.
            if (style.underline || style.background != base.background)
                canvas->fill(CellRect{0, row, width, 1}, U' ', style);
            canvas->text(0, row, ShownItem(state, useTabs, state.items.at(size_t(index)).text),
                         style, width);
        }
        if (state.ownBar)
            DrawScrollBar(*canvas, width, 0, GeometryOf(hwnd, state), IsWindowEnabled(hwnd));
    }
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT OnNcPaint(HWND hwnd, const ListState& state, WPARAM wParam, LPARAM lParam) {
    // The default drawing comes first, as the bar is drawn over the column it leaves.
    LRESULT result = DefWindowProc(hwnd, WM_NCPAINT, wParam, lParam);
    Canvas* canvas = CanvasOf(HDC(wParam));
    if (canvas && (StyleOf(hwnd) & WS_VSCROLL)) {
        BarPlace bar = BarOf(hwnd);
        DrawScrollBar(*canvas, bar.x, bar.y, GeometryOf(hwnd, state), IsWindowEnabled(hwnd));
    }
    return result;
}

// --- scrolling ---------------------------------------------------------------------------

LRESULT OnVScroll(HWND hwnd, ListState& state, WPARAM code, LPARAM lParam) {
    int rows = VisibleRows(hwnd);
    // The message has 16 bits for the position. During a drag in a long list Track leaves the full
    // number in trackPos: 70000 arrives as 4464, and because the low 16 bits agree, 70000 is used.
    int pos = LOWORD(lParam);
    if (state.trackPos >= 0 && WORD(state.trackPos) == WORD(pos))
        pos = state.trackPos;
    switch (code) {
    case SB_LINEUP:
        SetTop(hwnd, state, state.top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(hwnd, state, state.top + 1);
        break;
    case SB_PAGEUP:
        // A page keeps one row of the old view: 8 rows move by 7. The minimum of 1 lets a one-row
        // list page at all.
        SetTop(hwnd, state, state.top - std::max(1, rows - 1));
        break;
    case SB_PAGEDOWN:
        SetTop(hwnd, state, state.top + std::max(1, rows - 1));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetTop(hwnd, state, pos);
        break;
    case SB_TOP:
        SetTop(hwnd, state, 0);
        break;
    case SB_BOTTOM:
        SetTop(hwnd, state, MaxTop(hwnd, state));
        break;
    }
    return 0;
}

// Follows a press on the bar, `offset` cells below its top row `barTop` on the screen. The
// state outlives the tracking, which runs inside the message that started it.
void Track(HWND hwnd, ListState& state, int barTop, int offset) {
    TrackScrollBar(
        hwnd, barTop, offset,
        [hwnd, &state]() { return state.gone ? ScrollGeometry{} : GeometryOf(hwnd, state); },
        [hwnd, &state](WORD code, int pos) {
            // Set just around the message: a later WM_VSCROLL from elsewhere must be read by its
            // own 16 bits.
            state.trackPos = pos;
            SendMessage(hwnd, WM_VSCROLL, code, LPARAM(MAKELONG(WORD(pos), 0)));
            state.trackPos = -1;
        });
}

LRESULT OnNcButtonDown(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam != WPARAM(HTVSCROLL) || !(StyleOf(hwnd) & WS_VSCROLL))
        return DefWindowProc(hwnd, message, wParam, lParam);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // Non-client mouse messages carry screen positions, so the bar's top is put on the screen as
    // well. A bordered window at row 5 has its bar at 6, and a press on row 9 gives offset 3.
    int barTop = rect.top + BarOf(hwnd).y;
    Track(hwnd, state, barTop, int16_t(HIWORD(lParam)) - barTop);
    return 0;
}

// A popup list's own bar, in its last client column; the list keeps the mouse afterwards, as
// it did before, so that a click elsewhere still closes it.
void TrackOwnBar(HWND hwnd, ListState& state, int row) {
    Track(hwnd, state, ClientRectOnScreen(hwnd).y, row);
    // Tracking runs messages of its own, in which the list may have been closed or destroyed; a
    // hidden window must not take the mouse.
    if (IsWindow(hwnd) && IsWindowVisible(hwnd))
        SetCapture(hwnd);
}

// The wheel scrolls the list under the pointer; the selection stays where it is.
LRESULT OnMouseWheel(HWND hwnd, ListState& state, WPARAM wParam) {
    int notches = int16_t(wParam) / WheelNotch;
    // Positive notches turn away from the user and show earlier items, hence the minus sign. The
    // division drops a movement smaller than one notch.
    SetTop(hwnd, state, state.top - notches * WheelLines);
    return 0;
}

// --- keys --------------------------------------------------------------------------------

LRESULT OnKeyDown(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    int count = Count(state);
    int rows = VisibleRows(hwnd);
    bool shift = ShiftDown();
    bool control = ControlDown();
    Selection kind = KindOf(hwnd);
    // In a drop-down list Enter takes the choice, and Esc or F4 (VK_F1 + 3) gives it up. In an
    // ordinary list these keys reach DefWindowProc below.
    if (state.combo && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_F1 + 3)) {
        NotifyUser(hwnd, state, wParam == VK_RETURN ? LBN_CHOSEN : LBN_SELCANCEL);
        return 0;
    }
    // The clamps further down need at least one item.
    if (count == 0)
        return DefWindowProc(hwnd, WM_KEYDOWN, wParam, lParam);
    // With nothing selected in a single-selection list, the keys start before the first item.
    int from = kind == Selection::Single && state.selection < 0 ? -1 : state.caret;
    int target;
    switch (wParam) {
    case VK_UP:
    case VK_LEFT:
        target = from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = from + 1;
        break;
    case VK_PRIOR:
        target = from - std::max(1, rows - 1);
        break;
    case VK_NEXT:
        target = from + std::max(1, rows - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    // Space acts on the item under the caret and returns here, since the caret does not move.
    case VK_SPACE: {
        bool changed = false;
        int caret = std::clamp(state.caret, 0, count - 1);
        if (kind == Selection::Multiple) {
            changed = Toggle(state, caret);
        } else if (kind == Selection::Extended) {
            // Ctrl+Space toggles one item among others and starts the next Shift range there;
            // Shift takes the range from the anchor and leaves the anchor in place.
            if (control && !shift) {
                changed = Toggle(state, caret);
                state.anchor = caret;
            } else if (shift) {
                changed = SelectRange(state, state.anchor, caret, !control);
            } else {
                changed = SelectOnly(state, caret);
                state.anchor = caret;
            }
        } else {
            changed = SelectSingle(state, caret);
        }
        if (changed) {
            Repaint(hwnd);
            NotifyUser(hwnd, state, LBN_SELCHANGE);
        }
        return 0;
    }
    default:
        return DefWindowProc(hwnd, WM_KEYDOWN, wParam, lParam);
    }
    // Targets beyond the ends are clamped in MoveCaret, so Down on the last item changes nothing
    // and sends nothing. The notification comes last, when the list is consistent for whatever the
    // handler asks.
    if (MoveCaret(hwnd, state, target, shift, control))
        NotifyUser(hwnd, state, LBN_SELCHANGE);
    return 0;
}

// Type-ahead: the next item after the caret whose text starts with the letter typed.
LRESULT OnChar(HWND hwnd, ListState& state, WPARAM wParam) {
    auto typed = static_cast<unsigned char>(wParam);
    // A space is left out because OnKeyDown has already acted on it; control characters are no
    // first letters either.
    if (typed <= ' ' || Count(state) == 0)
        return 0;
    int count = Count(state);
    unsigned char wanted = AnsiLowerChar(typed);
    // With 5 items and the caret on 3 the order is 4, 0, 1, 2, 3. The caret's own item comes last,
    // so typing a letter repeatedly goes round the items that start with it.
    for (int step = 1; step <= count; step++) {
        int index = (state.caret + step) % count;
        const std::string& text = state.items.at(size_t(index)).text;
        if (!text.empty() && AnsiLowerChar(static_cast<unsigned char>(text[0])) == wanted) {
            if (MoveCaret(hwnd, state, index, false, false))
                NotifyUser(hwnd, state, LBN_SELCHANGE);
            return 0;
        }
    }
    return 0;
}

// --- mouse -------------------------------------------------------------------------------

// The item under a point of the client area, or -1 below the last item or outside.
int ItemAt(HWND hwnd, const ListState& state, LPARAM lParam) {
    int x = MouseX(lParam);
    int y = MouseY(lParam);
    // A list's own bar column lies at ItemWidth and so counts as outside.
    if (x < 0 || y < 0 || x >= ItemWidth(hwnd, state) || y >= VisibleRows(hwnd))
        return -1;
    int index = state.top + y;
    return index < Count(state) ? index : -1;
}

bool ClickItem(HWND hwnd, ListState& state, int index, WPARAM keys) {
    // The modifiers come from the mouse message itself, as they were at the click, where the key
    // handlers ask ShiftDown and ControlDown.
    bool shift = (keys & MK_SHIFT) != 0;
    bool control = (keys & MK_CONTROL) != 0;
    bool changed = false;
    switch (KindOf(hwnd)) {
    case Selection::Single:
        changed = SelectSingle(state, index);
        break;
    case Selection::Multiple:
        changed = Toggle(state, index);
        break;
    case Selection::Extended:
        // A Shift click measures from the anchor and leaves it; the other two branches make the
        // clicked item the new anchor.
        if (shift) {
            changed = SelectRange(state, state.anchor, index, !control);
        } else if (control) {
            changed = Toggle(state, index);
            state.anchor = index;
        } else {
            changed = SelectOnly(state, index);
            state.anchor = index;
        }
        break;
    }
    // No scrolling is needed, because ItemAt answers just items in view.
    state.caret = index;
    Repaint(hwnd);
    return changed;
}

LRESULT OnButtonDown(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // A drop-down list does not take the focus on a click. For the others SetFocus sends messages,
    // and a handler may destroy the list.
    if (!state.combo && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (state.gone)
            return 0;
    }
    // Tested before the items: ItemAt answers -1 for this column, which would close a drop-down
    // list when its bar is pressed.
    if (state.ownBar && MouseX(lParam) == ItemWidth(hwnd, state) && MouseY(lParam) >= 0 &&
        MouseY(lParam) < VisibleRows(hwnd)) {
        TrackOwnBar(hwnd, state, MouseY(lParam));
        return 0;
    }
    int index = ItemAt(hwnd, state, lParam);
    if (state.combo && index < 0) {
        NotifyUser(hwnd, state, LBN_SELCANCEL);
        return 0;
    }
    // Remembered and told by OnButtonUp, so that a drag across several items is reported once.
    if (index >= 0 && ClickItem(hwnd, state, index, wParam))
        state.changedByMouse = true;
    // Set even for a press below the last item, so a drag can start there and move up into the
    // list.
    state.mouseDown = true;
    SetCapture(hwnd);
    // Sent last, after mouseDown and the capture are set: when the handler moves the focus
    // elsewhere, OnFocus finds both and undoes them.
    if (message == WM_LBUTTONDBLCLK && index >= 0)
        NotifyUser(hwnd, state, LBN_DBLCLK);
    return 0;
}

// Dragging with the button held moves the selection (or the range from the anchor) with it,
// and scrolls when the mouse leaves the list above or below.
LRESULT OnMouseMove(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    if (!state.mouseDown || Count(state) == 0)
        return 0;
    int y = MouseY(lParam);
    int rows = VisibleRows(hwnd);
    int index;
    // Outside the view the target is the item just beyond its edge, so each move message scrolls
    // one row further.
    if (y < 0)
        index = state.top - 1;
    else if (y >= rows)
        index = state.top + rows;
    else
        index = state.top + y;
    index = std::clamp(index, 0, Count(state) - 1);
    // Moves within the same row end here and cause no repaint.
    if (index == state.caret)
        return 0;
    bool changed = false;
    Selection kind = KindOf(hwnd);
    // A list of kind Multiple, or a drag with Ctrl, moves just the caret.
    if (kind == Selection::Single)
        changed = SelectSingle(state, index);
    else if (kind == Selection::Extended && !(wParam & MK_CONTROL))
        changed = SelectRange(state, state.anchor, index, true);
    state.caret = index;
    EnsureVisible(hwnd, state, index);
    Repaint(hwnd);
    if (changed)
        state.changedByMouse = true;
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, ListState& state, LPARAM lParam) {
    if (!state.mouseDown)
        return 0;
    state.mouseDown = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Taken and cleared before the notifications, whose handlers can send the list further
    // messages. `inside` is settled beforehand too, as a handler may change the items.
    bool changed = state.changedByMouse;
    state.changedByMouse = false;
    bool inside = ItemAt(hwnd, state, lParam) >= 0;
    if (changed)
        NotifyUser(hwnd, state, LBN_SELCHANGE);
    // The combo box hears of the changed selection first and then whether to keep it: a release on
    // an item chooses, one elsewhere cancels.
    if (state.combo)
        NotifyUser(hwnd, state, inside ? LBN_CHOSEN : LBN_SELCANCEL);
    return 0;
}

LRESULT OnFocus(HWND hwnd, ListState& state, bool focused) {
    state.focused = focused;
    // A press that the focus left (a double click that opened something elsewhere) gives the
    // mouse back too, so that the next click reaches the window under it.
    if (!focused && state.mouseDown) {
        state.mouseDown = false;
        state.changedByMouse = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    Repaint(hwnd);
    NotifyUser(hwnd, state, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

// --- list messages -----------------------------------------------------------------------

int IndexArg(WPARAM wParam) {
    // Signed 16 bits, so 0xFFFF reads as -1: OnInsertString takes it as the end, Find as a start
    // from the top.
    return int16_t(wParam);
}

// Has to come before items.at(), which does not check its index.
bool Valid(const ListState& state, int index) {
    return index >= 0 && index < Count(state);
}

void Changed(HWND hwnd) {
    // Repaints and sends nothing: it follows changes made by messages, which are not reported as
    // the user's.
    Repaint(hwnd);
}

// `repaint` false: the caller repaints once after many.
LRESULT InsertAt(HWND hwnd, ListState& state, int index, const char* text, bool repaint = true) {
    try {
        // The insertion comes first. If memory runs out the marks have not moved yet, and the
        // program learns of it through the notification as well as the answer.
        state.items.insert(size_t(index), ListItem{text ? text : "", false});
    } catch (const std::bad_alloc&) {
        NotifyUser(hwnd, state, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    // ShiftMarks works out the old count from the new one, so the item must already be in.
    ShiftMarks(state, index, +1);
    if (repaint)
        Changed(hwnd);
    return index;
}

LRESULT OnAddString(HWND hwnd, ListState& state, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    // A sorted list puts a text equal to one it has after that one.
    int index = (StyleOf(hwnd) & LBS_SORT) ? int(state.items.sortedPosition(text ? text : ""))
                                           : Count(state);
    return InsertAt(hwnd, state, index, text);
}

LRESULT OnInsertString(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    // The index is obeyed even with LBS_SORT, so this message can leave a sorted list out of
    // order. An index equal to the count appends.
    int index = IndexArg(wParam);
    if (index < 0)
        index = Count(state);
    if (index > Count(state))
        return LB_ERR;
    return InsertAt(hwnd, state, index, reinterpret_cast<const char*>(lParam));
}

LRESULT OnDeleteString(HWND hwnd, ListState& state, WPARAM wParam) {
    int index = IndexArg(wParam);
    if (!Valid(state, index))
        return LB_ERR;
    state.items.erase(size_t(index));
    ShiftMarks(state, index, -1);
    // A shorter list has a lower last view: 20 items in 8 rows scrolled to 12 must go to 11 when
    // one is deleted, or the bottom row would stay empty.
    state.top = std::clamp(state.top, 0, MaxTop(hwnd, state));
    Changed(hwnd);
    return Count(state);
}

LRESULT OnResetContent(HWND hwnd, ListState& state) {
    state.items.clear();
    state.selection = -1;
    // All three indexes return to 0 as the items they pointed at are gone. Tab stops and the tie
    // to a combo box stay.
    state.caret = state.anchor = state.top = 0;
    Changed(hwnd);
    return 0;
}

LRESULT OnSetSel(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    if (KindOf(hwnd) == Selection::Single)
        return LB_ERR;
    int index = int16_t(LOWORD(lParam));
    bool select = wParam != 0;
    // -1 means every item; the caret and anchor then keep their places.
    if (index == -1) {
        for (int i = 0; i < Count(state); i++)
            state.items.setSelected(size_t(i), select);
    } else if (Valid(state, index)) {
        state.items.setSelected(size_t(index), select);
        // Selecting an item moves the caret to it and starts a Shift range there.
        if (select)
            state.caret = state.anchor = index;
    } else {
        return LB_ERR;
    }
    Changed(hwnd);
    return 0;
}

LRESULT OnSetCurSel(HWND hwnd, ListState& state, WPARAM wParam) {
    if (KindOf(hwnd) != Selection::Single)
        return LB_ERR;
    int index = IndexArg(wParam);
    // An index of -1 is the way to select nothing. It answers LB_ERR although the selection was
    // removed, and the caret stays.
    if (!Valid(state, index)) {
        state.selection = -1;
        Changed(hwnd);
        return LB_ERR;
    }
    state.selection = state.caret = state.anchor = index;
    EnsureVisible(hwnd, state, index);
    Changed(hwnd);
    return index;
}

LRESULT OnGetSel(HWND hwnd, ListState& state, WPARAM wParam) {
    int index = IndexArg(wParam);
    if (!Valid(state, index))
        return LB_ERR;
    return IsSelected(state, KindOf(hwnd), index) ? 1 : 0;
}

LRESULT OnGetCurSel(HWND hwnd, ListState& state) {
    if (KindOf(hwnd) == Selection::Single)
        return state.selection >= 0 ? state.selection : LB_ERR;
    // A list with several selected items answers the item under the caret, selected or not.
    return Count(state) > 0 ? state.caret : LB_ERR;
}

LRESULT OnGetText(const ListState& state, WPARAM wParam, LPARAM lParam) {
    int index = IndexArg(wParam);
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!Valid(state, index) || !buffer)
        return LB_ERR;
    const std::string& text = state.items.at(size_t(index)).text;
    // The message carries no buffer size: the caller must have room for the length LB_GETTEXTLEN
    // answers and one more for the zero.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return LRESULT(text.size());
}

LRESULT OnGetTextLen(const ListState& state, WPARAM wParam) {
    int index = IndexArg(wParam);
    if (!Valid(state, index))
        return LB_ERR;
    return LRESULT(state.items.at(size_t(index)).text.size());
}

// The first item after `start` (-1: from the top) whose text begins with `prefix` (or is it,
// when `exact`), without regard to case, going round to the top; -1 for none.
int Find(const ListState& state, int start, const char* prefix, bool exact) {
    int count = Count(state);
    std::string_view wanted = prefix ? prefix : "";
    // A start outside the list is treated as -1, so the first step looks at item 0. With 5 items
    // and start 2 the order is 3, 4, 0, 1, 2: the start itself is tried last. An empty list never
    // enters the loop, so there is no division by a count of 0.
    if (start < -1 || start >= count)
        start = -1;
    for (int step = 1; step <= count; step++) {
        int index = (start + step) % count;
        std::string_view text = state.items.at(size_t(index)).text;
        if (exact ? CompareListTexts(text, wanted) == 0
                  : text.size() >= wanted.size() &&
                        CompareListTexts(text.substr(0, wanted.size()), wanted) == 0)
            return index;
    }
    return -1;
}

LRESULT OnFindString(const ListState& state, WPARAM wParam, LPARAM lParam, bool exact) {
    int found = Find(state, IndexArg(wParam), reinterpret_cast<const char*>(lParam), exact);
    return found >= 0 ? found : LB_ERR;
}

LRESULT OnSelectString(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    int found = Find(state, IndexArg(wParam), reinterpret_cast<const char*>(lParam), false);
    if (found < 0)
        return LB_ERR;
    // Either store of the selection ends with just the found item; the caret and anchor go to it
    // as well. No notification is sent.
    if (KindOf(hwnd) == Selection::Single)
        state.selection = found;
    else
        SelectOnly(state, found);
    state.caret = state.anchor = found;
    EnsureVisible(hwnd, state, found);
    Changed(hwnd);
    return found;
}

LRESULT OnGetSelCount(HWND hwnd, ListState& state) {
    if (KindOf(hwnd) == Selection::Single)
        return LB_ERR;
    return LRESULT(state.items.selectedCount());
}

LRESULT OnGetSelItems(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<int16_t*>(lParam);
    if (KindOf(hwnd) == Selection::Single || !out)
        return LB_ERR;
    // wParam is the room in the caller's array, counted in items. The walk goes in list order, so
    // when room runs out the lowest indexes are the ones written.
    size_t room = wParam;
    size_t written = 0;
    state.items.forEachSelected([&](size_t index) {
        if (written >= room)
            return false;
        out[written++] = int16_t(index);
        return true;
    });
    return LRESULT(written);
}

LRESULT OnSetTopIndex(HWND hwnd, ListState& state, WPARAM wParam) {
    int index = IndexArg(wParam);
    if (!Valid(state, index))
        return LB_ERR;
    // The item does not become the first row when too few follow it: with 20 items and 8 rows,
    // index 15 gives top 12.
    SetTop(hwnd, state, index);
    return 0;
}

LRESULT OnSetCaretIndex(HWND hwnd, ListState& state, WPARAM wParam) {
    int index = IndexArg(wParam);
    if (!Valid(state, index))
        return LB_ERR;
    // Just the caret moves; the selection and the anchor of a Shift range stay.
    state.caret = index;
    EnsureVisible(hwnd, state, index);
    Changed(hwnd);
    return 0;
}

LRESULT OnSelItemRange(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    if (KindOf(hwnd) == Selection::Single || Count(state) == 0)
        return LB_ERR;
    // The ends may come in either order, and one past the list is taken as the last item. wParam
    // selects or clears the range; marks outside it stay.
    int first = std::clamp(int(LOWORD(lParam)), 0, Count(state) - 1);
    int last = std::clamp(int(HIWORD(lParam)), 0, Count(state) - 1);
    for (int i = std::min(first, last); i <= std::max(first, last); i++)
        state.items.setSelected(size_t(i), wParam != 0);
    Changed(hwnd);
    return 0;
}

// wParam stops in dialog units at lParam; none: the default every 8 columns; one: every n.
LRESULT OnSetTabStops(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    const auto* stops = reinterpret_cast<const int16_t*>(lParam);
    // Cleared first, so a call that brings no usable stops goes back to DefaultTabColumns.
    state.tabStops.clear();
    if (wParam == 1 && stops && stops[0] > 0) {
        // Four dialog units make a column, rounded to the nearest: 32 and 30 give 8, 29 gives 7.
        // The minimum of 1 keeps the loop below moving.
        int every = std::max(1, (stops[0] + 2) / 4);
        // Stops go up to column 255; beyond the last one ShownItem writes one blank for a tab.
        for (int column = every; column < 256; column += every)
            state.tabStops.push_back(column);
    } else if (wParam > 1 && stops) {
        for (WPARAM i = 0; i < wParam; i++)
            state.tabStops.push_back(std::max(1, (stops[i] + 2) / 4));
        // ShownItem searches the stops by halves and needs them in order, whatever order the
        // caller gave.
        std::sort(state.tabStops.begin(), state.tabStops.end());
    }
    Changed(hwnd);
    return TRUE;
}

// A directory of many names: the style is read and the list repainted once for all of them.
LRESULT OnDir(HWND hwnd, ListState& state, WPARAM wParam, LPARAM lParam) {
    LRESULT last = LB_ERR;
    bool full = false, added = false;
    bool sorted = StyleOf(hwnd) & LBS_SORT;
    ListDirectory(reinterpret_cast<LPCSTR>(lParam), wParam, [&](const char* entry) {
        // The callback answers nothing and so cannot end the listing; after a failed insertion it
        // lets the remaining names pass.
        if (full)
            return;
        int place = sorted ? int(state.items.sortedPosition(entry)) : Count(state);
        LRESULT index = InsertAt(hwnd, state, place, entry, false);
        if (index == LB_ERRSPACE)
            full = true;
        else
            added = true;
        // The answer is the place of the last name at the moment it went in, LB_ERRSPACE when
        // memory ran out, or LB_ERR when no name came.
        last = index;
    });
    // Names added before memory ran out stay in the list, so they are shown in that case too.
    if (added)
        Changed(hwnd);
    return last;
}

LRESULT Handle(HWND hwnd, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // DispatchWithState has already made the state, and its default values suit an empty list.
    case WM_CREATE:
        return 0;
    case WM_PAINT:
        return OnPaint(hwnd, state);
    case WM_NCPAINT:
        return OnNcPaint(hwnd, state, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return OnNcButtonDown(hwnd, state, message, wParam, lParam);
    case WM_VSCROLL:
        return OnVScroll(hwnd, state, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, state, wParam, lParam);
    case WM_CHAR:
        return OnChar(hwnd, state, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnButtonDown(hwnd, state, message, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, state, wParam, lParam);
    case WM_LBUTTONUP:
        return OnButtonUp(hwnd, state, lParam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(hwnd, state, wParam);
    case WM_SETFOCUS:
        return OnFocus(hwnd, state, true);
    case WM_KILLFOCUS:
        return OnFocus(hwnd, state, false);
    case WM_ENABLE:
        Repaint(hwnd);
        return 0;
    case LB_ADDSTRING:
        return OnAddString(hwnd, state, lParam);
    case LB_INSERTSTRING:
        return OnInsertString(hwnd, state, wParam, lParam);
    case LB_DELETESTRING:
        return OnDeleteString(hwnd, state, wParam);
    case LB_RESETCONTENT:
        return OnResetContent(hwnd, state);
    case LB_SETSEL:
        return OnSetSel(hwnd, state, wParam, lParam);
    case LB_SETCURSEL:
        return OnSetCurSel(hwnd, state, wParam);
    case LB_GETSEL:
        return OnGetSel(hwnd, state, wParam);
    case LB_GETCURSEL:
        return OnGetCurSel(hwnd, state);
    case LB_GETTEXT:
        return OnGetText(state, wParam, lParam);
    case LB_GETTEXTLEN:
        return OnGetTextLen(state, wParam);
    case LB_GETCOUNT:
        return Count(state);
    case LB_SELECTSTRING:
        return OnSelectString(hwnd, state, wParam, lParam);
    case LB_FINDSTRING:
        return OnFindString(state, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
        return OnFindString(state, wParam, lParam, true);
    case LB_DIR:
        return OnDir(hwnd, state, wParam, lParam);
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX:
        return OnSetTopIndex(hwnd, state, wParam);
    case LB_GETSELCOUNT:
        return OnGetSelCount(hwnd, state);
    case LB_GETSELITEMS:
        return OnGetSelItems(hwnd, state, wParam, lParam);
    case LB_GETCARETINDEX:
        return Count(state) > 0 ? state.caret : LB_ERR;
    case LB_SETCARETINDEX:
        return OnSetCaretIndex(hwnd, state, wParam);
    case LB_SELITEMRANGE:
        return OnSelItemRange(hwnd, state, wParam, lParam);
    case LB_SETTABSTOPS:
        return OnSetTabStops(hwnd, state, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void AttachListToCombo(HWND list, HWND combo, bool withBar) {
    // Needs the list's state, which exists from WM_CREATE on; for a window without one nothing
    // happens. From then on `combo` also decides how keys, clicks and colours are handled.
    if (std::shared_ptr<ListState> state = States().find(list)) {
        state->combo = combo;
        state->ownBar = withBar;
    }
}

void ClearListBoxStates() {
    // Each state is marked gone before it is dropped, which a scroll-bar drag still running checks
    // in Track.
    States().clear();
}

LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is held for the whole message, including a bar drag that runs inside it.
    return DispatchWithState(States(), hwnd, message, wParam, lParam, &Handle);
}

} // namespace user::controls
