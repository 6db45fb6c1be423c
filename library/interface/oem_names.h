// Names cross into DOS in the OEM character set and come back in ANSI: every name handed to a
// DOS service goes through ToOem first, every name received through ToAnsi.
#pragma once

// Both write at most 79 characters and the null into an 80-byte destination; a longer name is
// cut at 79. The destination may be the source itself.
char* ToOem(char* destination, const char* ansi);
char* ToAnsi(char* destination, const char* oem);
