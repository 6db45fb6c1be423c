// Copy Dir: the selected directory and everything below it, made top-down in the destination.
#include "tree_commands.h"

#include "app_state.h"
#include "imports.h"
#include "quorvel_ids.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

namespace {

// The walk's data value: where the copy goes, and how much of each source path is the copied
// directory itself.
struct CopyTreeContext {
    int16_t BaseLength;
    char DestRoot[80];
};

// DOS's own answer for a path that cannot be reached: what a copy that would grow past the
// 79-character limit gets, rather than a name cut short.
constexpr int16_t PATH_TOO_LONG = 3;

// The directory `path` made as a copy of `source` (with its permission bits).
void MakeDirectory(const char* path, const char* source) {
    char oemPath[80];
    char oemSource[80];
    AnsiToOem(path, oemPath);
    AnsiToOem(source, oemSource);
    ErrorCode = DosMakeCopyDirectory(oemPath, oemSource);
}

// A path below `root` (both in one case) or the root itself.
bool WithinTree(const char* path, const char* root) {
    size_t length = std::strlen(root);
    return std::strncmp(path, root, length) == 0 && (path[length] == '\0' || path[length] == '\\');
}

// target = DestRoot, the part of the current directory below the copied one, and the name;
// false when that passes the path limit.
bool BuildTarget(char* target, const CopyTreeContext* context, const char* current,
                 const char* name) {
    const char* below = "";
    if (context->BaseLength < int16_t(std::strlen(current))) {
        below = current + context->BaseLength;
        while (*below == '\\')
            below++;
    }
    size_t length = std::strlen(context->DestRoot) + 1 + std::strlen(below) + 1 + std::strlen(name);
    if (length > 79)
        return false;
    std::strcpy(target, context->DestRoot);
    if (*below != '\0')
        TACKON(target, below);
    TACKON(target, name);
    return true;
}

uint8_t CopyTreeVisit(SearchRec* entry, intptr_t data) {
    CopyTreeContext* context = reinterpret_cast<CopyTreeContext*>(data);
    char current[80];
    char target[80];
    char text[256];
    // 1.
    FULLYIELD();
    // 2.
    if (CancelRequested)
        return 0;
    // 3.
    if (std::strcmp(entry->Name, ".") == 0 || std::strcmp(entry->Name, "..") == 0)
        return 1;
    // 4. The walk hands on no entry of a directory that has gone; one that goes just now stops
    // the copy all the same, rather than lead it to a wrong target.
    if (!GetCurrentDir(current)) {
        ErrorCode = DOSERR_PATH_NOT_FOUND;
        ShowErrorBox(StatusBox, entry->Name);
        return 0;
    }
    // 5.
    bool fits = BuildTarget(target, context, current, entry->Name);
    if (entry->Attr & 0x10) {
        // 6.1.
        if (!fits)
            ErrorCode = PATH_TOO_LONG;
        else if (EXISTS(target, &ErrorCode) != 1)
            MakeDirectory(target, entry->Name);
        // 6.2.
        if (ErrorCode != 0) {
            ShowErrorBox(StatusBox, entry->Name);
            return 0;
        }
        // 6.3.
        std::strcpy(text, "Copying directory ");
        std::strcat(text, current);
        TACKON(text + std::strlen("Copying directory "), entry->Name);
        LowerLetters(text + std::strlen("Copying directory "));
        SetStatusText(StatusBox, 0, text);
        // 6.4.
        return 1;
    }
    // 7.1.
    ErrorCode = fits ? COPYFILE(entry->Name, target) : PATH_TOO_LONG;
    // 7.2.
    if (ErrorCode != 0) {
        char caption[14];
        std::strcpy(caption, entry->Name);
        ShowErrorBox(StatusBox, LowerLetters(caption));
        return 0;
    }
    // 7.3.
    return 1;
}

} // namespace

void CopyDirectory(HWND window) {
    CopyTreeContext context;
    char name[14];
    char pattern[80];
    char source[80];
    char text[256];
    // 1.
    SelectedDirName(window, name);
    // 4. (the walk pattern and the source path are wanted by every way out, and by the check
    // below, so they come first)
    bool fits = FullPathOf(pattern, sizeof pattern - 4, name);
    if (fits) {
        TACKON(pattern, "*.*");
        LowerLetters(pattern);
        DIRONLY(source, pattern);
        STRIPDIR(source);
    } else {
        std::strcpy(source, name);
    }
    // 2.
    size_t destLength = std::strlen(Dirs[1 - SourceSide]);
    if (!fits || destLength + 1 + std::strlen(name) > 79) {
        ErrorCode = PATH_TOO_LONG;
        ShowErrorBox(window, source);
        return;
    }
    std::strcpy(context.DestRoot, Dirs[1 - SourceSide]);
    TACKON(context.DestRoot, name);
    LowerLetters(context.DestRoot);
    // A copy into the directory itself, or anywhere inside it, would walk into its own copies:
    // refused before anything is made.
    if (WithinTree(context.DestRoot, source)) {
        ErrorCode = 6000;
        ShowErrorBox(window, source);
        return;
    }
    // The selected directory must still be there: a walk of one that has gone walks nothing, and
    // would be reported as a whole copy.
    if (EXISTS(source, &ErrorCode) != 1) {
        ErrorCode = DOSERR_PATH_NOT_FOUND;
        ShowErrorBox(window, source);
        return;
    }
    // 3.
    int16_t e = EXISTS(context.DestRoot, &ErrorCode);
    if (e == -1) {
        MakeDirectory(context.DestRoot, name);
    } else if (ConfirmDirReplace) {
        if (ShowMessageBox(window, "Directory already exists.\nDo you want to replace it?",
                           context.DestRoot, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    // 4.
    context.BaseLength = int16_t(std::strlen(pattern) - 4);
    // 5.
    if (ErrorCode == 0) {
        // 5.1.
        ShowProgressBox(1);
        // 5.2.
        std::strcpy(text, "Copying directory ");
        std::strcat(text, context.DestRoot);
        SetStatusText(StatusBox, 0, text);
        // 5.3.
        EnumCallback visit = reinterpret_cast<EnumCallback>(
            MakeProcInstance(reinterpret_cast<FARPROC>(&CopyTreeVisit), ProgramInstance));
        ErrorCode = ENUMFILES(pattern, 0x37, 1, 1, visit, reinterpret_cast<intptr_t>(&context));
        FreeProcInstance(reinterpret_cast<FARPROC>(visit));
        // 5.4.
        ShowProgressBox(0);
    }
    // 6. (done above)
    if (ErrorCode == 0) {
        // 7.
        std::strcpy(text, "Copied directory \"");
        std::strcat(text, source);
        std::strcat(text, "\" to \"");
        std::strcat(text, context.DestRoot);
        std::strcat(text, "\"");
        SetStatusText(window, 0, text);
        SendMessage(window, WM_COMMAND, CMD_REFRESH, 0);
    } else if (ErrorCode != -1) {
        // 8.
        ShowErrorBox(window, source);
    }
    // 9. -1: stopped by Cancel or by a failure the visitor has shown.
}
