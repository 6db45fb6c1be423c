// The two panes: the one initialisation of the main window, the refresh that re-establishes the
// source, the internal commands, the small buttons, the drive box and the two lists.
#include <cstring>

#include "app_state.h"
#include "imports.h"
#include "kernel.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "user.h"

namespace {

constexpr int ROOT_LENGTH = 3; // "X:\"

char* Source() {
    return Dirs[SourceSide];
}

void SendMainCommand(HWND mainWindow, WPARAM id, LPARAM lParam) {
    SendMessage(mainWindow, WM_COMMAND, id, lParam);
}

// The text of the source line goes to the destination line, so both show the same form.
void CopySourceLine(HWND mainWindow) {
    char text[256] = "";
    GetDlgItemText(mainWindow, IDC_SOURCEDIR, text, 255);
    SetDlgItemText(mainWindow, IDC_DESTDIR, text);
}

} // namespace

void InitialiseMainWindow(HWND mainWindow) {
    // The initialisation runs once: a second run would subclass the lists on top of their own
    // subclass.
    if (OldDirListProc != nullptr)
        return;
    // 1. and 2.
    HWND dirList = GetDlgItem(mainWindow, IDC_DIRLIST);
    OldDirListProc = reinterpret_cast<WNDPROC>(GetWindowLong(dirList, GWL_WNDPROC));
    SetWindowLong(dirList, GWL_WNDPROC, reinterpret_cast<intptr_t>(DirListProcInstance));
    HWND fileList = GetDlgItem(mainWindow, IDC_FILELIST);
    OldFileListProc = reinterpret_cast<WNDPROC>(GetWindowLong(fileList, GWL_WNDPROC));
    SetWindowLong(fileList, GWL_WNDPROC, reinterpret_cast<intptr_t>(FileListProcInstance));
    // 3. The side that will be the destination is validated first and its line filled ...
    SendMainCommand(mainWindow, CMD_SETSOURCE, SourceSide == 0 ? 1 : 0);
    // 4. ... then Swap hands its line to the destination and makes the other side the source.
    SendMainCommand(mainWindow, IDC_SWAP, 0);
}

void RefreshSource(HWND mainWindow) {
    char* source = Source();
    // 1. A drive that is not valid gives way to the current directory.
    if (!DRIVEVALID(source[0]))
        GetCurrentDir(source);
    // 2. The source becomes current, or gives way to the current directory of whatever drive is
    // current after the attempt. A current directory that has gone gives way in turn to the
    // nearest directory on its way that is still there (else the root), made current: the lists
    // are read from the current directory, and nothing is read from one that has gone.
    SetCurrentDir(source);
    if (ErrorCode != 0) {
        int16_t outcome = ErrorCode;
        if (!GetCurrentDir(source)) {
            SetCurrentDir(source);
            if (ErrorCode != 0) {
                source[ROOT_LENGTH] = '\0';
                SetCurrentDir(source);
            }
        }
        ErrorCode = outcome;
    }
    // 3. Root and Parent only below a root; the focus never stays on a disabled button.
    HWND rootButton = GetDlgItem(mainWindow, IDC_ROOT);
    HWND parentButton = GetDlgItem(mainWindow, IDC_PARENT);
    if (std::strlen(source) <= ROOT_LENGTH) {
        HWND focus = GetFocus();
        if (focus == rootButton || focus == parentButton)
            SetFocus(GetDlgItem(mainWindow, IDC_DIRLIST));
        EnableWindow(rootButton, FALSE);
        EnableWindow(parentButton, FALSE);
    } else {
        HWND focus = GetFocus();
        EnableWindow(rootButton, TRUE);
        EnableWindow(parentButton, TRUE);
        if (focus)
            SetFocus(focus);
    }
    // 4. The drives.
    char noSpec[1] = "";
    DlgDirListComboBox(mainWindow, noSpec, IDC_DRIVES, 0, DDL_DRIVES | DDL_EXCLUSIVE);
    // 5. The source drive selected in it.
    char driveItem[6] = "[-?-]";
    driveItem[2] = source[0];
    LowerLetters(driveItem);
    SendDlgItemMessage(mainWindow, IDC_DRIVES, CB_SELECTSTRING, WPARAM(-1),
                       reinterpret_cast<LPARAM>(driveItem));
    // 6. The subdirectories, and the source line.
    char allNames[4] = "*.*";
    DlgDirList(mainWindow, allNames, IDC_DIRLIST, IDC_SOURCEDIR, DDL_DIRECTORY | DDL_EXCLUSIVE);
    // 7. Below a root the parent entry, which sorts first, goes; the focus leaves the list it
    // has just used to open a directory.
    if (std::strlen(source) > ROOT_LENGTH) {
        if (GetFocus() == GetDlgItem(mainWindow, IDC_DIRLIST))
            SetFocus(GetDlgItem(mainWindow, IDC_FILELIST));
        SendDlgItemMessage(mainWindow, IDC_DIRLIST, LB_DELETESTRING, 0, 0);
    }
    // 8. The files through the mask: read-only and archive ones, never hidden or system ones.
    DlgDirList(mainWindow, FileMask, IDC_FILELIST, 0, DDL_READWRITE | DDL_READONLY | DDL_ARCHIVE);
    // 9. The first file is selected, current, the anchor and the only one selected.
    SendDlgItemMessage(mainWindow, IDC_FILELIST, LB_SETSEL, TRUE, 0);
    SendDlgItemMessage(mainWindow, IDC_FILELIST, WM_KEYDOWN, VK_UP, 0);
}

void SetSource(HWND mainWindow, int16_t side) {
    SourceSide = side;
    SendMainCommand(mainWindow, CMD_REFRESH, 0);
    SendMainCommand(mainWindow, CMD_SHOWSELECTION, 0);
}

void ShowSelection(HWND mainWindow) {
    if (AnyFileSelected(mainWindow))
        ShowSelectionTotals(mainWindow);
    else
        ClearStatusText(mainWindow);
}

void SwapDirectories(HWND mainWindow) {
    CopySourceLine(mainWindow);
    SendMainCommand(mainWindow, CMD_SETSOURCE, 1 - SourceSide);
}

void CopySourceToDestination(HWND mainWindow) {
    CopySourceLine(mainWindow);
    std::memmove(Dirs[1 - SourceSide], Dirs[SourceSide], sizeof Dirs[0]);
}

void GoToRoot(HWND mainWindow) {
    char* source = Source();
    if (std::strlen(source) <= ROOT_LENGTH)
        return;
    // The current directory is the source; its first three characters are its root.
    GetCurrentDir(source);
    source[ROOT_LENGTH] = '\0';
    SendMainCommand(mainWindow, CMD_REFRESH, 0);
    // The refresh changed the selection: the line must not keep the totals of the old one.
    SendMainCommand(mainWindow, CMD_SHOWSELECTION, 0);
}

void GoToParent(HWND mainWindow) {
    char* source = Source();
    if (std::strlen(source) <= ROOT_LENGTH)
        return;
    char parent[256];
    DIRONLY(parent, source);
    STRIPDIR(parent);
    std::strcpy(source, parent);
    SendMainCommand(mainWindow, CMD_REFRESH, 0);
    SendMainCommand(mainWindow, CMD_SHOWSELECTION, 0);
}

void DriveBoxNotify(HWND mainWindow, WORD code) {
    if (code != CBN_SELCHANGE)
        return;
    char* source = Source();
    // 1. A drive that is not ready fails quietly.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    // 2. "[-a-]" becomes "a:".
    LRESULT index = SendDlgItemMessage(mainWindow, IDC_DRIVES, CB_GETCURSEL, 0, 0);
    SendDlgItemMessage(mainWindow, IDC_DRIVES, CB_GETLBTEXT, WPARAM(index),
                       reinterpret_cast<LPARAM>(source));
    source[0] = source[2];
    source[1] = ':';
    source[2] = '\0';
    // 3. The drive's current directory.
    STRIPDIR(source);
    ExpandDirectory(source);
    // 4.
    SetErrorMode(0);
    // 5.
    SendMainCommand(mainWindow, CMD_SETSOURCE, SourceSide);
}

void DirListNotify(HWND mainWindow, WORD code) {
    if (code != LBN_DBLCLK)
        return;
    char* source = Source();
    SetErrorMode(SEM_FAILCRITICALERRORS);
    // "SUB\" in C:\A, which is current, becomes C:\A\SUB.
    DlgDirSelect(mainWindow, source, IDC_DIRLIST);
    STRIPDIR(source);
    ExpandDirectory(source);
    SetErrorMode(0);
    SendMainCommand(mainWindow, CMD_SETSOURCE, SourceSide);
}

void FileListNotify(HWND mainWindow, WORD code) {
    if (code == LBN_SELCHANGE) {
        SendMainCommand(mainWindow, CMD_SHOWSELECTION, 0);
        return;
    }
    if (code != LBN_DBLCLK)
        return;
    ClearStatusText(mainWindow);
    // The name is relative: the source is the current directory.
    char name[256] = "";
    DlgDirSelect(mainWindow, name, IDC_FILELIST);
    if (ISEXECUTABLE(name)) {
        HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        if (WinExec(name, SW_SHOWNORMAL) < 33)
            SetStatusText(mainWindow, 1, "Unable to execute selected file.");
        SetCursor(previous);
    } else if (!OpenByAssociation(name, SW_SHOWNORMAL)) {
        SetStatusText(mainWindow, 1, "Unable to execute selected file.");
    }
}
