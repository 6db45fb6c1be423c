// Copy Dir and Delete Dir, as the command table reaches them, and what the two share.
#include "tree_commands.h"

#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include <cstring>

char* SelectedDirName(HWND window, char* name) {
    // The list item may be longer than a name: the selection is read into room for a path.
    char item[128] = "";
    DlgDirSelect(window, item, IDC_DIRLIST);
    STRIPDIR(item);
    item[13] = '\0';
    std::strcpy(name, item);
    return name;
}

bool FullPathOf(char* path, size_t size, const char* name) {
    char current[80];
    if (!GetCurrentDir(current))
        return false;
    size_t length = std::strlen(current);
    bool needsSeparator = length > 0 && current[length - 1] != '\\';
    if (length + (needsSeparator ? 1 : 0) + std::strlen(name) >= size)
        return false;
    std::strcpy(path, current);
    if (needsSeparator)
        std::strcat(path, "\\");
    std::strcat(path, name);
    return true;
}

void RunTreeCommand(HWND mainWindow, WPARAM id) {
    if (!DirSelected(mainWindow)) {
        MessageBeep(0);
        return;
    }
    if (id == CMD_COPYDIR)
        CopyDirectory(mainWindow);
    else if (id == CMD_DELETEDIR)
        DeleteDirectory(mainWindow);
}
