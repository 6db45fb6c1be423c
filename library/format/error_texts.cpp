// ERRORMESSAGE: the text of every error code the system produces. DOS error numbers pass
// through the library unchanged; the codes from 1000 up are the callers' own.
#include "qorvutls.h"

namespace {

struct ErrorText {
    int16_t code;
    const char* text;
};

// Code 29 is the read error and 30 the write error; the copy's own size check reports 30. A
// replace that finds no room for the new file beside the old one reports 39.
const ErrorText ErrorTexts[] = {
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File or directory access denied"},
    {6, "Invalid file handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Not enough memory"},
    {9, "Invalid memory"},
    {10, "Invalid environment block"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {19, "Disk is write-protected"},
    {20, "Unknown disk unit ID"},
    {21, "Drive is not ready"},
    {26, "Non-DOS disk"},
    {28, "Printer out of paper"},
    {29, "Read error"},
    {30, "Write error"},
    {32, "File sharing violation"},
    {39, "Disk is full"},
    {65, "Access denied"},
    {1000, "Incorrect number of parameter(s)"},
    {1010, "Incorrect parameter(s)"},
    {1020, "Incorrect use of parameter(s)"},
    {2000, "Error while accessing library"},
    {2010, "Unable to access procedure in library"},
    {2020, "Incorrect definition in [Extended Commands]"},
    {6000, "Source and destination cannot be the same"},
    {6100, "Clipboard is too large"},
    {9999, "User pressed break"},
};

} // namespace

// Copies at most `most` characters of the code's text and the null; an unknown code gives the
// empty text.
char* ERRORMESSAGE(char* dest, uint16_t most, int16_t code) {
    const char* text = "";
    for (const ErrorText& entry : ErrorTexts) {
        if (entry.code == code) {
            text = entry.text;
            break;
        }
    }
    uint16_t length = 0;
    while (length < most && text[length] != '\0') {
        dest[length] = text[length];
        length++;
    }
    dest[length] = '\0';
    return dest;
}
