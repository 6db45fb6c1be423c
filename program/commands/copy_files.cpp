// Copy Files and Move Files: one loop over the selected files, which a flag makes a move.
#include <cstring>

#include "app_state.h"
#include "file_commands.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

void CopyFiles(HWND window, uint8_t move) {
    // 1.
    int16_t* items;
    int16_t n = ReadFileSelection(window, &items);
    uint16_t count = 0;
    int64_t bytes = 0;
    int16_t answer = IDYES;
    ErrorCode = 0;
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
        answer = IDYES;
        // 3.3 The directory is at most 79 characters and the name 12: no overrun here, and a
        // path too long for the disk is refused there.
        char destination[256];
        std::strcpy(destination, Dirs[1 - SourceSide]);
        TACKON(destination, name);
        LowerLetters(destination);
        // 3.4 Only an existing file is asked about, never a directory.
        if (ConfirmFileReplace && EXISTS(destination, &ErrorCode) == 0)
            answer = ShowMessageBox(StatusBox, "File already exists.  Do you want to replace it?",
                                    name, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        // 3.5
        int64_t size = GETFILESIZE(name, &ErrorCode);
        // 3.6
        if (ErrorCode == 0 && answer == IDYES) {
            char text[256];
            std::strcpy(text, move ? "Moving " : "Copying ");
            std::strcat(text, name);
            std::strcat(text, " to ");
            std::strcat(text, destination);
            SetStatusText(StatusBox, 0, text);
            FULLYIELD();
            ErrorCode = move ? MOVEFILE(name, destination) : COPYFILE(name, destination);
            if (ErrorCode == 0) {
                count++;
                bytes += size;
            }
        }
        // 3.7
        if (ErrorCode != 0 && answer != IDCANCEL)
            ShowErrorBox(StatusBox, name);
    }
    // 4.
    ShowProgressBox(0);
    FreeFileSelection(items);
    // 5. A move closes with the same word.
    ShowFileTotals(window, count, bytes, "Copied");
    // 6. The moved files leave the file list.
    if (move)
        SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
}
