// The selected files as the commands read them: their items in list order, the name each item
// lists, and the line of counts with which the file commands and the selection totals end.
#include <cstring>
#include <new>

#include "app_state.h"
#include "file_commands.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

int16_t ReadFileSelection(HWND window, int16_t** items) {
    *items = nullptr;
    // 1.
    LRESULT selected = SendDlgItemMessage(window, IDC_FILELIST, LB_GETSELCOUNT, 0, 0);
    if (selected <= 0)
        return 0;
    // 2. The list never holds more than a 16-bit count of items.
    int16_t n = int16_t(selected);
    *items = new (std::nothrow) int16_t[size_t(n)];
    if (*items == nullptr)
        return 0;
    LRESULT filled = SendDlgItemMessage(window, IDC_FILELIST, LB_GETSELITEMS, WPARAM(n),
                                        reinterpret_cast<LPARAM>(*items));
    if (filled < 0)
        filled = 0;
    return int16_t(filled < n ? filled : n);
}

void FreeFileSelection(int16_t* items) {
    delete[] items;
}

char* GetListedName(HWND window, int16_t item, char* name) {
    name[0] = '\0';
    // The list holds eight-plus-three names; anything longer would not fit the 14 bytes.
    LRESULT length = SendDlgItemMessage(window, IDC_FILELIST, LB_GETTEXTLEN, WPARAM(item), 0);
    if (length < 0 || length > 12)
        return name;
    SendDlgItemMessage(window, IDC_FILELIST, LB_GETTEXT, WPARAM(item),
                       reinterpret_cast<LPARAM>(name));
    return name;
}

void ShowFileTotals(HWND window, uint16_t count, int64_t bytes, const char* closing) {
    char text[256];
    char number[32];
    std::strcpy(text, INTTOBUF(number, count));
    std::strcat(text, " file(s), ");
    std::strcat(text, INTTOBUF(number, bytes));
    std::strcat(text, " bytes - ");
    std::strcat(text, closing);
    SetStatusText(window, 0, text);
}

void ShowSelectionTotals(HWND window) {
    // 1.
    int16_t* items;
    int16_t n = ReadFileSelection(window, &items);
    // Above 2 GiB a 32-bit total would wrap: the total is 64-bit.
    int64_t total = 0;
    // 2. A file that cannot be found adds nothing and still counts.
    for (int16_t i = 0; i < n; i++) {
        char name[14];
        GetListedName(window, items[i], name);
        total += GETFILESIZE(name, &ErrorCode);
    }
    // 3.
    FreeFileSelection(items);
    // 4. and 5.
    ShowFileTotals(window, uint16_t(n), total, "Selected");
}
