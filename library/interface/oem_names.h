// Names cross into DOS in the OEM character set and come back in ANSI: every name handed to a
// DOS service goes through ToOem first, every name received through ToAnsi.
#pragma once

// Both write at most 79 characters and the null into an 80-byte destination.
char* ToOem(char* destination, const char* ansi);
char* ToAnsi(char* destination, const char* oem);
