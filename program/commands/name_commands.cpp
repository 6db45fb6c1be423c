// Rename Files, Make Dir and Rename Dir: each asks for one name and makes its change through the
// disk's own rename and make-directory services.
#include "app_state.h"
#include "file_commands.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

namespace {

// Equal when compared without regard to case, by the ANSI set's own upper case.
bool SameName(const char* first, const char* second) {
    // AnsiUpper works in place, so both names are copied and the caller's strings keep their
    // spelling. Past 255 characters nothing is compared.
    char upperFirst[256];
    char upperSecond[256];
    std::strncpy(upperFirst, first, sizeof upperFirst - 1);
    upperFirst[sizeof upperFirst - 1] = '\0';
    std::strncpy(upperSecond, second, sizeof upperSecond - 1);
    upperSecond[sizeof upperSecond - 1] = '\0';
    AnsiUpper(upperFirst);
    AnsiUpper(upperSecond);
    return std::strcmp(upperFirst, upperSecond) == 0;
}

// "Renamed file "old" to "new"", and the same for a directory with its own noun.
void RenamedText(char* text, const char* noun, const char* oldName, const char* newName) {
    // At worst this is 8 + 9 + 2 + 80 + 6 + 80 + 1 = 186 characters with the noun "directory", so
    // the 256 bytes of the callers hold it. The cap of 80 on each name keeps that true whatever
    // length is passed in.
    std::strcpy(text, "Renamed ");
    std::strcat(text, noun);
    std::strcat(text, " \"");
    std::strncat(text, oldName, 80);
    std::strcat(text, "\" to \"");
    std::strncat(text, newName, 80);
    std::strcat(text, "\"");
}

// The new name comes back in DialogInput, which the dialog procedure fills on OK. Typing the old
// name again, even in other case, ends quietly with no rename and no message.
void RenameOneFile(HWND window, int16_t index) {
    char oldName[14];
    char text[256];
    // 2.1.
    GetListedName(window, index, oldName);
    // 2.2.
    if (RunModalDialog(ProgramInstance, "RNFILEBOX", MainWindow, SharedDialogProcInstance) != IDOK)
        return;
    // 2.3.
    if (SameName(oldName, DialogInput))
        return;
    // 2.4.
    ErrorCode = RENAMEFILE(oldName, DialogInput);
    // 2.5.
    if (ErrorCode == 0) {
        RenamedText(text, "file", oldName, DialogInput);
        // No progress box is open for a single file, so the result goes to the window's own status
        // line.
        SetStatusText(window, 0, text);
    } else {
        ShowErrorBox(MainWindow, oldName);
    }
}

// One pattern is applied to each selected file in list order. The first failure ends the loop, and
// files renamed before it keep their new names.
void RenameByPattern(HWND window, const int16_t* items, int16_t count) {
    char oldName[14];
    // A pattern with a directory part gives a longer name: room for a whole path.
    char newName[80];
    char text[256];
    // 3.1.
    if (RunModalDialog(ProgramInstance, "RNFILESBOX", MainWindow, SharedDialogProcInstance) != IDOK)
        return;
    // 3.2.
    if (!ISWILD(DialogInput)) {
        // Two or more files are selected here, and one fixed name cannot serve them all.
        ShowMessageBox(MainWindow, "New name MUST contain wildcards.", "Rename Files",
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // 3.3.
    ShowProgressBox(1);
    // 3.4.
    int16_t i = 0;
    // The test of ErrorCode relies on RenameFiles having cleared it before the call.
    while (!CancelRequested && i < count && ErrorCode == 0) {
        // 3.4.1.
        GetListedName(window, items[i], oldName);
        // 3.4.2.
        MAKEWILDDEST(newName, oldName, DialogInput);
        // 3.4.3. and 3.4.4.
        if (!SameName(oldName, newName)) {
            // A Cancel that arrives during this yield does not stop the rename below it: the flag
            // is read again only at the head of the loop.
            FULLYIELD();
            ErrorCode = RENAMEFILE(oldName, newName);
            if (ErrorCode == 0) {
                RenamedText(text, "file", oldName, newName);
                SetStatusText(StatusBox, 0, text);
            } else {
                ShowErrorBox(StatusBox, oldName);
            }
        }
        // 3.4.5.
        i++;
    }
    // 3.5.
    ShowProgressBox(0);
}

void RenameFiles(HWND window) {
    // 1.
    int16_t* items;
    int16_t count = ReadFileSelection(window, &items);
    // Cleared for both branches: a failure left by an earlier command would otherwise end the
    // pattern loop before its first file.
    ErrorCode = 0;
    // A count of 0, as when the array could not be allocated, takes neither branch and still
    // refreshes.
    if (count == 1)
        // 2.
        RenameOneFile(window, items[0]);
    else if (count >= 2)
        // 3.
        RenameByPattern(window, items, count);
    // 4.
    SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
    // The indices are a private copy, so the refresh may rebuild the list before they are freed.
    // With an empty selection the pointer is null, which delete[] accepts.
    FreeFileSelection(items);
}

void MakeDirectory(HWND window) {
    char oemName[80];
    char text[256];
    // 1.
    if (RunModalDialog(ProgramInstance, "MKDIRBOX", MainWindow, SharedDialogProcInstance) != IDOK)
        return;
    // 2. The service takes a path of at most 79 characters in the OEM set.
    char name[80];
    // The length is at most 79, so the null written at name[length] stays inside the 80 bytes: 100
    // characters would be cut to 79.
    size_t length = strnlen(DialogInput, sizeof name - 1);
    std::memcpy(name, DialogInput, length);
    name[length] = '\0';
    // Only the copy for DOS is converted; name stays in the ANSI set for the status line.
    AnsiToOem(name, oemName);
    ErrorCode = DosMakeDirectory(oemName);
    if (ErrorCode == 0) {
        // 3.
        std::strcpy(text, "Created directory \"");
        // This shows the name as it was passed on, after the cut, while the error box below shows
        // the input as typed.
        std::strcat(text, name);
        std::strcat(text, "\"");
        SetStatusText(window, 0, text);
        SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
    } else {
        // 4.
        ShowErrorBox(MainWindow, DialogInput);
    }
}

void RenameDirectory(HWND window) {
    char oldName[128] = "";
    char text[256];
    // 1.
    DlgDirSelect(window, oldName, IDC_DIRLIST);
    STRIPDIR(oldName);
    // An eight-plus-three name has at most 8 + 1 + 3 = 12 characters and is not touched by this
    // cut.
    oldName[13] = '\0';
    // 2.
    if (RunModalDialog(ProgramInstance, "RNDIRBOX", MainWindow, SharedDialogProcInstance) != IDOK)
        return;
    // 3.
    if (SameName(oldName, DialogInput))
        return;
    // 4.
    ErrorCode = RENAMEFILE(oldName, DialogInput);
    if (ErrorCode == 0) {
        // 5.
        RenamedText(text, "directory", oldName, DialogInput);
        SetStatusText(window, 0, text);
        // Unlike RenameFiles, a cancelled dialog or a failed rename leaves the lists as they are.
        SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
    } else {
        // 6.
        ShowErrorBox(MainWindow, oldName);
    }
}

} // namespace

void RunNameCommand(HWND mainWindow, WPARAM id) {
    switch (id) {
    case CMD_RENAMEFILES:
        if (AnyFileSelected(mainWindow))
            RenameFiles(mainWindow);
        else
            MessageBeep(0);
        break;
    case CMD_MAKEDIR:
        // Make Dir needs no selection, so it has no check and no beep.
        MakeDirectory(mainWindow);
        break;
    case CMD_RENAMEDIR:
        if (DirSelected(mainWindow))
            RenameDirectory(mainWindow);
        else
            MessageBeep(0);
        break;
    default:
        break;
    }
}
