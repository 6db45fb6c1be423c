// Delete Files: each selected file, asked about first when Confirm File Delete is on.
#include <cstring>

#include "app_state.h"
#include "file_commands.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

void DeleteFiles(HWND window) {
    // 1.
    int16_t* items;
    int16_t n = ReadFileSelection(window, &items);
    uint16_t count = 0;
    int64_t bytes = 0;
    ErrorCode = 0;
    int16_t answer = IDYES;
    // 2.
    ShowProgressBox(1);
    // 3.
    for (int16_t i = 0;; i++) {
        if (CancelRequested || i >= n || ErrorCode != 0 || answer == IDCANCEL)
            break;
        // 3.1
        char name[14];
        GetListedName(window, items[i], name);
        // 3.2
        if (ConfirmFileDelete)
            answer = ShowMessageBox(StatusBox, "Are you sure you want to delete this file?", name,
                                    MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        // 3.3 The box names the file before it is measured, so a missing one is named there.
        if (answer == IDYES) {
            char text[256];
            std::strcpy(text, "Deleting ");
            std::strcat(text, name);
            SetStatusText(StatusBox, 0, text);
            int64_t size = GETFILESIZE(name, &ErrorCode);
            if (ErrorCode == 0) {
                FULLYIELD();
                ErrorCode = DELETEFILE(name);
                if (ErrorCode == 0) {
                    count++;
                    bytes += size;
                }
            }
            if (ErrorCode != 0)
                ShowErrorBox(StatusBox, name);
        }
    }
    // 4.
    ShowProgressBox(0);
    FreeFileSelection(items);
    // 5.
    ShowFileTotals(window, count, bytes, "Deleted");
    // 6. On every way out, also when nothing was deleted.
    SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
}
