// WinHelp: the platform's help viewer, a window that shows a help file (our own text format,
// docs/help-format.md) with its topics and links.
#pragma once

#include "wintypes.h"

// WinHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001; // data: the topic's context number
constexpr UINT HELP_QUIT = 0x0002;    // the window that opened the viewer is done with it
constexpr UINT HELP_INDEX = 0x0003;   // the contents topic
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004; // how to use the viewer
constexpr UINT HELP_KEY = 0x0101;        // data: an LPCSTR key, found among the topics' keys

// Shows the help file (an ANSI DOS path) in the viewer, making the viewer when there is none
// and bringing it to the top. A help file that is missing, unreadable or not in the format is
// named in a message in the viewer instead. HELP_QUIT closes the viewer once every window that
// opened it has said so. FALSE for an unknown command, or when the viewer cannot be made.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, uintptr_t data);
