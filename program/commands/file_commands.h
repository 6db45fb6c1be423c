// Copy Files, Move Files and Delete Files, and what the file commands share with the selection
// totals (file_selection.cpp): the selected items of the file list and the closing line of
// counts.
#pragma once

#include <cstdint>

#include "user.h"

// Each selected file of the source is copied (move false) or moved (move true) into the
// destination directory; the count and bytes done go to the status line.
void CopyFiles(HWND window, uint8_t move);
// Each selected file of the source is deleted, asked about first when Confirm File Delete is on.
void DeleteFiles(HWND window);

// The selected items of the file list, as indices in list order, into an array that the caller
// gives back with FreeFileSelection; the number of them. An empty selection has no array.
int16_t ReadFileSelection(HWND window, int16_t** items);
void FreeFileSelection(int16_t* items);
// count " file(s), " bytes " bytes - " closing on the status line of the window.
void ShowFileTotals(HWND window, uint16_t count, int64_t bytes, const char* closing);
