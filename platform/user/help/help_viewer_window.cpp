// WinHelp and the help viewer's window: a framed top-level window of its own class that draws
// the model of help_viewer.h and hands it the reader's keys and clicks.
//
// There is one viewer in the process, as there was one help program for all. It is nobody's
// owned window: the program's modal dialogs do not disable it, and it stays open over them
// until the windows that opened it say HELP_QUIT, or the reader closes it.
#include "charset/charset.h"
#include "dos/host_paths.h"
#include "host/own_files.h"
#include "kernel.h"
#include "screen/screen.h"
#include "user/help/help_file.h"
#include "user/help/help_viewer.h"
#include "user/wm/window_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

constexpr char ViewerClass[] = "HelpViewer";
constexpr int MaxWidth = 72;
constexpr int MaxHeight = 20;
constexpr char HintText[] = " Tab Next link  Enter Go to  Backspace Back  Esc Close";

// How to use the viewer, for HELP_HELPONHELP.
constexpr char UsingHelp[] = "@topic using_help Using Help\n"
                             "The help window shows one topic at a time. Words shown in green "
                             "are links to other topics.\n"
                             "\n"
                             "|Tab, Shift+Tab    select the next or previous link\n"
                             "|Enter             go to the selected link's topic\n"
                             "|Click on a link   go to its topic\n"
                             "|Backspace         go back to the topic before\n"
                             "|Up, Down          scroll by a line\n"
                             "|PgUp, PgDn        scroll by a page\n"
                             "|Home, End         go to the start or the end of the topic\n"
                             "|Esc               close the help window\n";

struct Viewer {
    HWND hwnd;
    std::string file;     // the help file as the program named it (ANSI)
    std::string hostPath; // where it was read from; empty for a message
    struct timespec modified = {};
    std::unique_ptr<help::HelpView> view;
    std::set<uint16_t> openers;
};

std::unique_ptr<Viewer> current;

// The viewer, if its window still stands (the platform may have been started afresh since).
Viewer* LiveViewer() {
    if (current &&
        (!IsWindow(current->hwnd) || GetWindowLong(current->hwnd, 0) != intptr_t(current.get())))
        current.reset();
    return current.get();
}

std::u32string Decode(const std::string& utf8) {
    std::u32string text;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c;
        if (!charset::DecodeUtf8(utf8, at, c)) {
            c = U'?';
            ++at;
        }
        text += c;
    }
    return text;
}

// A help file of one topic that says something instead of the file.
std::shared_ptr<const help::HelpFile> MessageFile(const std::string& ansiText) {
    auto file = std::make_shared<help::HelpFile>();
    help::Topic topic;
    topic.id = "message";
    topic.title = U"Help";
    help::Block block;
    block.runs.push_back(help::Run{Decode(charset::AnsiToUtf8(ansiText)), -1});
    topic.blocks.push_back(std::move(block));
    file->topics.push_back(std::move(topic));
    return file;
}

std::shared_ptr<const help::HelpFile> CannotBeShown(const std::string& fileName,
                                                    const help::ParseError& error) {
    std::string where = error.line > 0 ? "line " + std::to_string(error.line) + ": " : "";
    return MessageFile("The help file " + fileName + " cannot be shown: " + where + error.message +
                       ".");
}

std::shared_ptr<const help::HelpFile> ParsedOrMessage(const std::string& text,
                                                      const std::string& fileName) {
    auto file = std::make_shared<help::HelpFile>();
    help::ParseError error;
    if (help::ParseHelpFile(text, file.get(), &error))
        return file;
    return CannotBeShown(fileName, error);
}

// The last name of a DOS path.
std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

struct Loaded {
    std::shared_ptr<const help::HelpFile> file;
    std::string hostPath;
    struct timespec modified = {};
};

// The help file the program named, or a message about it.
Loaded Load(const std::string& ansiPath) {
    Loaded loaded;
    if (ansiPath.empty()) {
        loaded.file = MessageFile("No help file was named, so there is no help to show.");
        return loaded;
    }
    std::string oem(ansiPath);
    AnsiToOem(ansiPath.c_str(), oem.data());
    std::optional<std::string> host = DosPathToHost(oem.c_str());
    std::string named = "The help file " + ansiPath;
    struct stat st;
    if (!host || stat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        loaded.file = MessageFile(named + " was not found.");
        return loaded;
    }
    std::string text;
    int error = 0;
    switch (host::ReadOwnFile(*host, help::MaxHelpFileSize, &text, &error)) {
    case host::OwnFileState::Ready:
        loaded.file = ParsedOrMessage(text, FileNameOf(ansiPath));
        break;
    case host::OwnFileState::TooLarge:
        loaded.file = CannotBeShown(FileNameOf(ansiPath), {0, help::TooLargeReason()});
        break;
    case host::OwnFileState::Missing:
        loaded.file = MessageFile(named + " was not found.");
        return loaded;
    case host::OwnFileState::NotRegular:
        loaded.file = MessageFile(named + " cannot be read: it is not a regular file.");
        return loaded;
    case host::OwnFileState::Failed:
        loaded.file = MessageFile(named + " cannot be read: " + std::strerror(error) + ".");
        return loaded;
    }
    loaded.hostPath = *host;
    loaded.modified = st.st_mtim;
    return loaded;
}

bool Unchanged(const Viewer& viewer, const std::string& ansiPath) {
    if (viewer.hostPath.empty() || viewer.file != ansiPath)
        return false;
    struct stat st;
    return stat(viewer.hostPath.c_str(), &st) == 0 && st.st_mtim.tv_sec == viewer.modified.tv_sec &&
           st.st_mtim.tv_nsec == viewer.modified.tv_nsec;
}

// The viewer's client area: the text from column 2, the scroll bar in the column before the
// right edge, the key hints on the last row.
struct Layout {
    int width = 0, height = 0;
    int textX = 2;
    int textWidth = 1, textRows = 1;
    int scrollX = 0;
};

Layout LayoutOf(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    Layout layout;
    layout.width = client.right;
    layout.height = client.bottom;
    layout.textWidth = std::max(1, layout.width - 4);
    layout.textRows = std::max(1, layout.height - 1);
    layout.scrollX = layout.width - 2;
    return layout;
}

help::HelpView* SyncedView(HWND hwnd, Layout* layout = nullptr) {
    Viewer* viewer = LiveViewer();
    if (!viewer || viewer->hwnd != hwnd)
        return nullptr;
    Layout own = LayoutOf(hwnd);
    viewer->view->resize(own.textWidth, own.textRows);
    if (layout)
        *layout = own;
    return viewer->view.get();
}

screen::CellStyle TextStyle() {
    return user::FieldStyle();
}

screen::CellStyle TitleStyle() {
    screen::CellStyle style = user::FieldStyle();
    style.foreground = screen::Color::Blue;
    style.bold = true;
    return style;
}

screen::CellStyle LinkStyle() {
    screen::CellStyle style = user::FieldStyle();
    style.foreground = screen::Color::Green;
    style.underline = true;
    return style;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    user::Canvas* canvas = user::CanvasOf(dc);
    Layout layout;
    help::HelpView* view = SyncedView(hwnd, &layout);
    if (canvas && view) {
        canvas->fill(user::CellRect{0, 0, layout.width, layout.height}, U' ', TextStyle());
        const std::vector<help::ViewLine>& lines = view->lines();
        for (int row = 0; row < layout.textRows; ++row) {
            size_t index = size_t(view->top() + row);
            if (index >= lines.size())
                break;
            const help::ViewLine& line = lines[index];
            screen::CellStyle base =
                line.style == help::LineStyle::Title ? TitleStyle() : TextStyle();
            for (size_t i = 0; i < line.text.size(); ++i)
                canvas->put(layout.textX + int(i), row, line.text[i], base);
            for (const help::LinkSpan& span : line.links) {
                screen::CellStyle style =
                    span.link == view->selectedLink() ? user::HighlightStyle() : LinkStyle();
                for (int i = 0; i < span.length; ++i)
                    canvas->put(layout.textX + span.start + i, row,
                                line.text[size_t(span.start + i)], style);
            }
        }
        // The scroll bar, when there is more than the view shows.
        int count = int(lines.size());
        if (count > layout.textRows && layout.textRows >= 3) {
            screen::CellStyle bar = user::FaceStyle();
            int track = layout.textRows - 2;
            for (int row = 1; row <= track; ++row)
                canvas->put(layout.scrollX, row, U'\u2591', bar);
            int thumb = 1 + (track - 1) * view->top() / std::max(1, view->maxTop());
            canvas->put(layout.scrollX, thumb, U'\u2588', bar);
            canvas->put(layout.scrollX, 0, U'\u25B2', bar);
            canvas->put(layout.scrollX, layout.textRows - 1, U'\u25BC', bar);
        }
        if (layout.height >= 2) {
            int hintRow = layout.height - 1;
            canvas->fill(user::CellRect{0, hintRow, layout.width, 1}, U' ', user::FaceStyle());
            canvas->text(1, hintRow, HintText, user::FaceStyle(), std::max(0, layout.width - 2));
        }
    }
    EndPaint(hwnd, &paint);
}

// A click on the scroll bar: the arrows scroll by a line, the track beside the thumb by a page.
void ClickScrollBar(help::HelpView* view, const Layout& layout, int row) {
    int track = layout.textRows - 2;
    int thumb = 1 + (track - 1) * view->top() / std::max(1, view->maxTop());
    if (row == 0)
        view->scroll(-1);
    else if (row == layout.textRows - 1)
        view->scroll(1);
    else if (row < thumb)
        view->pageUp();
    else if (row > thumb)
        view->pageDown();
}

bool KeyDown(HWND hwnd, WPARAM key) {
    help::HelpView* view = SyncedView(hwnd);
    if (!view)
        return false;
    switch (key) {
    case VK_TAB:
        GetKeyState(int16_t(VK_SHIFT)) < 0 ? view->previousLink() : view->nextLink();
        break;
    case VK_RETURN:
        if (!view->follow())
            MessageBeep(0);
        break;
    case VK_BACK:
        if (!view->back())
            MessageBeep(0);
        break;
    case VK_ESCAPE:
        DestroyWindow(hwnd);
        return true;
    case VK_UP:
        view->scroll(-1);
        break;
    case VK_DOWN:
        view->scroll(1);
        break;
    case VK_PRIOR:
        view->pageUp();
        break;
    case VK_NEXT:
        view->pageDown();
        break;
    case VK_HOME:
        view->home();
        break;
    case VK_END:
        view->end();
        break;
    default:
        return false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

void LeftButtonDown(HWND hwnd, LPARAM lParam) {
    Layout layout;
    help::HelpView* view = SyncedView(hwnd, &layout);
    if (!view)
        return;
    int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
    if (y < 0 || y >= layout.textRows)
        return;
    if (x == layout.scrollX && int(view->lines().size()) > layout.textRows)
        ClickScrollBar(view, layout, y);
    else
        view->followAt(x - layout.textX, y);
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(hwnd, wParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        LeftButtonDown(hwnd, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (help::HelpView* view = SyncedView(hwnd)) {
            view->scroll(-int16_t(wParam) / user::WheelNotch * user::WheelLines);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_VSCROLL:
        if (help::HelpView* view = SyncedView(hwnd)) {
            switch (wParam) {
            case SB_LINEUP:
                view->scroll(-1);
                break;
            case SB_LINEDOWN:
                view->scroll(1);
                break;
            case SB_PAGEUP:
                view->pageUp();
                break;
            case SB_PAGEDOWN:
                view->pageDown();
                break;
            case SB_TOP:
                view->home();
                break;
            case SB_BOTTOM:
                view->end();
                break;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_DESTROY:
        if (current && current->hwnd == hwnd)
            current.reset();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterViewerClass() {
    WNDCLASS known;
    if (GetClassInfo(HINSTANCE(), ViewerClass, &known))
        return true;
    WNDCLASS viewerClass;
    viewerClass.lpfnWndProc = ViewerProc;
    viewerClass.cbWndExtra = int16_t(sizeof(intptr_t));
    viewerClass.lpszClassName = ViewerClass;
    return RegisterClass(&viewerClass) != FALSE;
}

// The viewer's window, centred on the screen.
HWND MakeWindow(const std::string& caption) {
    if (!RegisterViewerClass())
        return HWND();
    screen::Screen* active = screen::ActiveScreen();
    int screenWidth = active ? active->width() : 80;
    int screenHeight = active ? active->height() : 24;
    int width = std::max(1, std::min(screenWidth, MaxWidth));
    int height = std::max(3, std::min(screenHeight, MaxHeight));
    return CreateWindow(ViewerClass, caption.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                        int16_t(std::max(0, (screenWidth - width) / 2)),
                        int16_t(std::max(0, (screenHeight - height) / 2)), int16_t(width),
                        int16_t(height), HWND(), HMENU(), HINSTANCE(), nullptr);
}

BOOL Quit(HWND hwnd) {
    Viewer* viewer = LiveViewer();
    if (!viewer)
        return TRUE;
    viewer->openers.erase(uint16_t(hwnd));
    if (viewer->openers.empty())
        DestroyWindow(viewer->hwnd);
    return TRUE;
}

} // namespace

// Stands in for the system's WinHelp. HELP_INDEX (HELP_CONTENTS) shows the file's first topic,
// HELP_KEY the topic with the key that `data` points to, HELP_CONTEXT the topic with the
// context number `data` (both the contents when there is no such topic), HELP_HELPONHELP how to
// use the viewer; the viewer opens when it is not open, reads the file again when it has
// changed, and comes to the top. HELP_QUIT from a window that opened the viewer releases it; the
// viewer closes when no such window is left. Returns TRUE, or FALSE for an unknown command or a
// viewer that could not be made.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, uintptr_t data) {
    if (command == HELP_QUIT)
        return Quit(hwnd);
    if (command != HELP_INDEX && command != HELP_KEY && command != HELP_CONTEXT &&
        command != HELP_HELPONHELP)
        return FALSE;
    std::string path = helpFile ? helpFile : "";
    std::string caption = path.empty() ? "Help" : "Help - " + FileNameOf(path);

    Viewer* viewer = LiveViewer();
    std::shared_ptr<const help::HelpFile> file;
    Loaded loaded;
    if (command == HELP_HELPONHELP) {
        loaded.file = ParsedOrMessage(UsingHelp, "of the viewer");
        caption = "Help - Using Help";
        path.clear();
    } else if (!viewer || !Unchanged(*viewer, path)) {
        loaded = Load(path);
    }
    if (!viewer) {
        auto made = std::make_unique<Viewer>();
        made->hwnd = MakeWindow(caption);
        if (!made->hwnd)
            return FALSE;
        SetWindowLong(made->hwnd, 0, intptr_t(made.get()));
        current = std::move(made);
        viewer = current.get();
    } else {
        SetWindowText(viewer->hwnd, caption.c_str());
    }
    if (loaded.file) {
        viewer->file = path;
        viewer->hostPath = loaded.hostPath;
        viewer->modified = loaded.modified;
        viewer->view = std::make_unique<help::HelpView>(loaded.file);
    }
    viewer->openers.insert(uint16_t(hwnd));

    help::HelpView& view = *viewer->view;
    int topic = 0;
    if (command == HELP_KEY && data)
        topic = view.file().findKey(charset::AnsiToUtf8(reinterpret_cast<LPCSTR>(data)));
    else if (command == HELP_CONTEXT)
        topic = view.file().findContext(uint32_t(data));
    view.show(std::max(topic, 0));

    HWND window = viewer->hwnd;
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOWNORMAL);
    SetActiveWindow(window);
    SetFocus(window);
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}
