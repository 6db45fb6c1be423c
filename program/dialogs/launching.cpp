// Launching: documents opened through the associations of [Extensions], and the word count by
// which Run tells a program from its arguments.
#include "app_state.h"
#include "imports.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "user.h"

#include <cstring>

// Only the first "^" stands for the document. The association may already be near the limit,
// so a line that would not fit is refused rather than cut into another command.
uint8_t FillAssociation(char* commandLine, const char* association, const char* baseName) {
    const char* caret = std::strchr(association, '^');
    if (!caret) {
        std::strcpy(commandLine, association);
        return 1;
    }
    size_t before = size_t(caret - association);
    size_t nameLength = std::strlen(baseName);
    size_t after = std::strlen(caret + 1);
    if (before + nameLength + after > 255)
        return 0;
    std::memcpy(commandLine, association, before);
    std::memcpy(commandLine + before, baseName, nameLength);
    std::memcpy(commandLine + before + nameLength, caret + 1, after + 1);
    return 1;
}

uint8_t OpenByAssociation(const char* name, int16_t show) {
    char directory[68];
    char baseName[9];
    char extension[5];
    char association[256];
    char commandLine[256];
    DosSavedDirectory savedDir;

    // 1.
    uint8_t result = 0;
    DIRONLY(directory, name);
    BASENAMEONLY(baseName, name);
    EXTONLY(extension, name);
    // 2.
    if (extension[0] == '\0')
        return result;
    // 3.
    if (GetProfileString("Extensions", extension + 1, "", association, 256) == 0)
        return result;
    // 4.
    if (EXISTS(name, &ErrorCode) != 0 || ErrorCode != 0)
        return result;
    // 5.
    if (!FillAssociation(commandLine, association, baseName))
        return result;
    // 6. Remembered as that very directory: the program may run a long while, and a directory
    // that comes to stand under its name meanwhile must not become current in its place.
    DosRememberDirectory(0, &savedDir);
    // 7.
    STRIPDIR(directory);
    SetCurrentDir(directory);
    // 8.
    if (ErrorCode == 0) {
        HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
        UINT r = WinExec(commandLine, UINT(show));
        SetCursor(previous);
        // A program that is not there has started nothing, whatever the association says.
        if (r > 32)
            result = 1;
    }
    // 9.
    DosReturnToDirectory(&savedDir);
    // 10.
    return result;
}

int16_t CountWords(const char* text) {
    int16_t n = int16_t(std::strlen(text) + 1);
    // 1.
    int16_t count = 0;
    int16_t i = 0;
    // 2. The terminating null is a position of its own, so the end of the text counts once.
    while (i < n) {
        if (text[i] == ' ' || text[i] == '\0') {
            count++;
            while (text[i] == ' ')
                i++;
            if (text[i] == '\0')
                i++;
        } else {
            i++;
        }
    }
    // 3.
    return count;
}
