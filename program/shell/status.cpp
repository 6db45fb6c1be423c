// The status line and the progress box: the only ways any part of the program writes either.
#include <cstring>

#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "user.h"

void SetStatusText(HWND hwnd, uint8_t beep, const char* text) {
    SetDlgItemText(hwnd, IDC_STATUS, text);
    if (beep)
        MessageBeep(0);
}

void ClearStatusText(HWND hwnd) {
    SetDlgItemText(hwnd, IDC_STATUS, "");
}

void ShowProgressBox(uint8_t show) {
    if (show) {
        // 1.
        EnableWindow(MainWindow, FALSE);
        // 2. and 3. Centred over the main window, even where that is partly off the screen.
        RECT mainRect;
        RECT boxRect;
        GetWindowRect(MainWindow, &mainRect);
        GetWindowRect(StatusBox, &boxRect);
        int16_t width = int16_t(boxRect.right - boxRect.left);
        int16_t height = int16_t(boxRect.bottom - boxRect.top);
        int16_t x = int16_t(mainRect.left + int16_t((mainRect.right - mainRect.left) - width) / 2);
        int16_t y = int16_t(mainRect.top + int16_t((mainRect.bottom - mainRect.top) - height) / 2);
        // 4. The box keeps its size.
        MoveWindow(StatusBox, x, y, width, height, FALSE);
        // 5.
        ClearStatusText(StatusBox);
        // 6. On the screen before the command's first item.
        ShowWindow(StatusBox, SW_SHOW);
        UpdateWindow(StatusBox);
        // 7. A Cancel left over from an earlier command counts for nothing.
        CancelRequested = 0;
    } else {
        EnableWindow(MainWindow, TRUE);
        ShowWindow(StatusBox, SW_HIDE);
        UpdateWindow(MainWindow);
    }
}
