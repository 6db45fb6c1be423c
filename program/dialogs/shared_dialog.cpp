// The one dialog procedure of the program. It never knows which dialog it serves: each step is
// tied to a control identifier and runs when the dialog holds that control.
#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "user.h"

#include <cstring>

namespace {

// GetDlgItem gives null for an identifier the dialog lacks. A control added to a dialog template
// under one of these identifiers therefore switches on the steps tied to it.
bool Has(HWND dialog, int16_t id) {
    return bool(GetDlgItem(dialog, id));
}

// OK is there only while the name field holds something.
void EnableOkForText(HWND dialog, HWND edit) {
    // The length counts spaces too, so a field of blanks enables OK.
    EnableWindow(GetDlgItem(dialog, IDOK), SendMessage(edit, WM_GETTEXTLENGTH, 0, 0) != 0);
}

// The order of the steps matters: 2 and 3 read the names that 5 puts in the edit field, and 6
// needs the file name control already filled. dirName and fileName stay empty when their step does
// not run.
void OpenDialog(HWND dialog) {
    // The directory and file lists belong to the main window, so the selections are read through
    // the parent.
    HWND mainWindow = GetParent(dialog);
    char dirName[128] = "";
    char fileName[128] = "";

    // 1.
    if (Has(dialog, IDC_INFO_PATH))
        FillFileInfoPath(dialog);
    // 2.
    if (Has(dialog, IDC_OLD_DIRNAME)) {
        DlgDirSelect(mainWindow, dirName, IDC_DIRLIST);
        STRIPDIR(dirName);
        SetDlgItemText(dialog, IDC_OLD_DIRNAME, dirName);
    }
    // 3.
    if (Has(dialog, IDC_FILENAME)) {
        if (Has(dialog, IDC_NAME_EDIT)) {
            // At most one index is asked for, into a 16-bit variable as in ReadFileSelection. Any
            // answer but 1 leaves fileName empty, and step 5 then disables OK.
            int16_t selected = -1;
            if (SendDlgItemMessage(mainWindow, IDC_FILELIST, LB_GETSELITEMS, 1,
                                   LPARAM(&selected)) == 1)
                GetListedName(mainWindow, selected, fileName);
        } else {
            DlgDirSelect(mainWindow, fileName, IDC_FILELIST);
        }
        SetDlgItemText(dialog, IDC_FILENAME, fileName);
    }
    // 4.
    if (Has(dialog, IDC_OLD_MASK))
        SetDlgItemText(dialog, IDC_OLD_MASK, FileMask);
    // 5.
    if (Has(dialog, IDC_NAME_EDIT)) {
        // Twelve characters are a full eight-plus-three name with its dot. The limit binds typing
        // only, not text set by SetDlgItemText.
        SendDlgItemMessage(dialog, IDC_NAME_EDIT, EM_LIMITTEXT, 12, 0);
        // The first match decides the starting text, so the old mask wins over a directory name,
        // and that over a file name. A dialog with none of these controls keeps the field as it
        // was created.
        if (Has(dialog, IDC_OLD_MASK)) {
            SetDlgItemText(dialog, IDC_NAME_EDIT, FileMask);
        } else if (Has(dialog, IDC_OLD_DIRNAME)) {
            SetDlgItemText(dialog, IDC_NAME_EDIT, dirName);
        } else if (Has(dialog, IDC_FILENAME)) {
            SetDlgItemText(dialog, IDC_NAME_EDIT, fileName);
        } else if (Has(dialog, IDC_EDITOR_LABEL)) {
            // The editor's command may be longer than a file name, so the limit of 12 is raised
            // here.
            SendDlgItemMessage(dialog, IDC_NAME_EDIT, EM_LIMITTEXT, 79, 0);
            SetDlgItemText(dialog, IDC_NAME_EDIT, Editor);
        }
        // Called directly because a dialog whose field was not filled above gets no EN_CHANGE to
        // set the state of OK.
        EnableOkForText(dialog, GetDlgItem(dialog, IDC_NAME_EDIT));
    }
    // 6. They read the name back from 202, which step 3 filled.
    if (Has(dialog, IDC_INFO_SIZE) || Has(dialog, IDC_INFO_DATE) || Has(dialog, IDC_INFO_TIME) ||
        Has(dialog, IDC_ATTR_FIRST))
        FillFileInfo(dialog);
    // 7.
    if (Has(dialog, IDC_CONFIRM_FILE_REPLACE)) {
        // One control answers for all four boxes: a dialog that holds this one must hold the other
        // three.
        if (ConfirmFileReplace)
            CheckDlgButton(dialog, IDC_CONFIRM_FILE_REPLACE, 1);
        if (ConfirmFileDelete)
            CheckDlgButton(dialog, IDC_CONFIRM_FILE_DELETE, 1);
        if (ConfirmDirReplace)
            CheckDlgButton(dialog, IDC_CONFIRM_DIR_REPLACE, 1);
        if (ConfirmDirDelete)
            CheckDlgButton(dialog, IDC_CONFIRM_DIR_DELETE, 1);
    }
    // 8.
    if (Has(dialog, IDC_USE_SAVED_DIRS) && UseSavedDirs)
        CheckDlgButton(dialog, IDC_USE_SAVED_DIRS, 1);
    // 9.
    if (Has(dialog, IDC_RUN_MINIMIZED))
        RunMinimized = 0;
    // 10.
    if (Has(dialog, IDC_RUN_COMBO)) {
        SendDlgItemMessage(dialog, IDC_RUN_COMBO, CB_LIMITTEXT, 80, 0);
        // Entries go in by slot, not by age. Empty slots, whether unused or taken by an empty
        // line, are skipped.
        for (int i = 0; i < RUN_HISTORY_SIZE; i++)
            if (RunHistory[i][0] != '\0')
                SendDlgItemMessage(dialog, IDC_RUN_COMBO, CB_ADDSTRING, 0, LPARAM(RunHistory[i]));
    }
    // 11.
    if (Has(dialog, IDC_SYSINFO_TEXT))
        FillSystemInfo(dialog);
    // 12.
    if (Has(dialog, IDC_DRIVE_LIST))
        FillDriveInfo(dialog);
}

// Copies the controls into the program's shared state. Callers of RunModalDialog read DialogInput,
// FileMask and the flags from there once the dialog has gone.
void AcceptDialog(HWND dialog) {
    // 1.
    if (Has(dialog, IDC_NAME_EDIT))
        GetDlgItemText(dialog, IDC_NAME_EDIT, DialogInput, 255);
    // 2.
    if (Has(dialog, IDC_ATTR_FIRST))
        WriteFileAttributes(dialog);
    // 3. Every OK takes an entry of the ring, an empty line or a repeated one too.
    if (Has(dialog, IDC_RUN_COMBO)) {
        GetDlgItemText(dialog, IDC_RUN_COMBO, DialogInput, 255);
        size_t kept = std::strlen(DialogInput);
        // Only the history entry is cut: of a line of 80 characters it keeps 79 plus the null,
        // while DialogInput still holds the whole line for Run.
        if (kept > 79)
            kept = 79;
        std::memcpy(RunHistory[RunHistoryNext], DialogInput, kept);
        RunHistory[RunHistoryNext][kept] = '\0';
        RunHistoryNext++;
        // RunHistoryNext stays within 0 to RUN_HISTORY_SIZE - 1, and once the ring is full each OK
        // overwrites the oldest entry.
        if (RunHistoryNext == RUN_HISTORY_SIZE)
            RunHistoryNext = 0;
    }
    // 4.
    if (Has(dialog, IDC_OLD_MASK))
        GetDlgItemText(dialog, IDC_NAME_EDIT, FileMask, 12);
    // 5.
    if (Has(dialog, IDC_EDITOR_LABEL))
        GetDlgItemText(dialog, IDC_NAME_EDIT, Editor, 79);
    // 6.
    if (Has(dialog, IDC_CONFIRM_FILE_REPLACE)) {
        ConfirmFileReplace = IsDlgButtonChecked(dialog, IDC_CONFIRM_FILE_REPLACE) != 0;
        ConfirmFileDelete = IsDlgButtonChecked(dialog, IDC_CONFIRM_FILE_DELETE) != 0;
        ConfirmDirReplace = IsDlgButtonChecked(dialog, IDC_CONFIRM_DIR_REPLACE) != 0;
        ConfirmDirDelete = IsDlgButtonChecked(dialog, IDC_CONFIRM_DIR_DELETE) != 0;
        // Set on each OK, even when no box was changed.
        SettingsChanged = 1;
    }
    // 7.
    if (Has(dialog, IDC_USE_SAVED_DIRS))
        UseSavedDirs = IsDlgButtonChecked(dialog, IDC_USE_SAVED_DIRS) != 0;
    // 8.
    if (Has(dialog, IDC_RUN_MINIMIZED))
        RunMinimized = IsDlgButtonChecked(dialog, IDC_RUN_MINIMIZED) == 1;
}

BOOL DialogCommand(HWND dialog, WPARAM id, LPARAM lParam) {
    // 1.
    if (id == WPARAM(IDC_NAME_EDIT) && HIWORD(lParam) == EN_CHANGE) {
        // lParam carries the edit's handle in its low word and the notification code in its high
        // word.
        EnableOkForText(dialog, HWND(LOWORD(lParam)));
        return FALSE;
    }
    // 2.
    if (id == WPARAM(IDOK)) {
        // The controls are read before the dialog ends, so the values are in place when the caller
        // sees IDOK.
        AcceptDialog(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    // 3. The progress box stays open: its Cancel only asks the running loop to stop.
    if (id == WPARAM(IDCANCEL)) {
        if (Has(dialog, IDC_PROGRESS_TEXT)) {
            // The copy, delete and rename loops test this flag at the head of each pass, so the
            // file in hand is finished first.
            CancelRequested = 1;
            return FALSE;
        }
        // A name left from an earlier dialog must not pass for the answer to this one.
        DialogInput[0] = '\0';
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    // 4.
    return FALSE;
}

} // namespace

BOOL SharedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // 1. The drive list is display-only from the moment the dialog shows.
        if (Has(dialog, IDC_DRIVE_LIST)) {
            HWND driveList = GetDlgItem(dialog, IDC_DRIVE_LIST);
            // The old procedure is saved before it is replaced, because from the next line on the
            // list's messages, including the insertions made by OpenDialog, go to the new one.
            // There is one variable for it, so one drive list at a time.
            OldViewListProc = reinterpret_cast<WNDPROC>(GetWindowLong(driveList, GWL_WNDPROC));
            SetWindowLong(driveList, GWL_WNDPROC, reinterpret_cast<intptr_t>(ViewListProcInstance));
        }
        OpenDialog(dialog);
        // TRUE lets Windows give the focus to the first control.
        return TRUE;
    case WM_COMMAND:
        // 2.
        return DialogCommand(dialog, wParam, lParam);
    default:
        // 3.
        return FALSE;
    }
}
