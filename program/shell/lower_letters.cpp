// The lower case of the names and paths the program makes.
#include "shell.h"

char* LowerLetters(char* text) {
    // Only A to Z: the names of the disk have no other letters that change.
    for (char* c = text; *c != '\0'; c++)
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c - 'A' + 'a');
    return text;
}
