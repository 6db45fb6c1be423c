// The procedures that the program's parts call across their files. Each group's comment names
// the file that defines it: a bare name is in program/shell, any other is named with its folder.
// What only one folder shares stays in that folder's own headers (commands/file_commands.h,
// commands/tree_commands.h).
#pragma once

#include <cstdint>

#include "user.h"

// main_window.cpp: the main window's procedure and its two selection tests.
LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
uint8_t AnyFileSelected(HWND mainWindow);
uint8_t DirSelected(HWND mainWindow);

// list_filters.cpp: the three list subclass procedures.
LRESULT DirListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FileListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ViewListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// settings.cpp: loading at WM_CREATE and writing at WM_DESTROY.
void LoadSettings(HWND mainWindow);
void SaveSettings();
// full_path.cpp: the full-path rule of the settings load, which navigation uses too: a full,
// upper-case path of at most 79 characters, in place; returns the path.
char* ExpandDirectory(char* path);

// navigation.cpp: the main window's initialisation, its internal commands, the four small
// buttons and the notifications of the drive box and the two lists.
void InitialiseMainWindow(HWND mainWindow);
void RefreshSource(HWND mainWindow);
void SetSource(HWND mainWindow, int16_t side);
void ShowSelection(HWND mainWindow);
void SwapDirectories(HWND mainWindow);
void CopySourceToDestination(HWND mainWindow);
void GoToRoot(HWND mainWindow);
void GoToParent(HWND mainWindow);
void DriveBoxNotify(HWND mainWindow, WORD code);
void DirListNotify(HWND mainWindow, WORD code);
void FileListNotify(HWND mainWindow, WORD code);

// status.cpp: the only ways any part writes the status line or the progress box.
void SetStatusText(HWND hwnd, uint8_t beep, const char* text);
void ClearStatusText(HWND hwnd);
void ShowProgressBox(uint8_t show);
// error_box.cpp: the box of a failing step: the text of ErrorCode, the item's name as its
// caption, MB_OK and MB_ICONINFORMATION.
void ShowErrorBox(HWND owner, const char* caption);
// lower_letters.cpp: the letters A to Z of a text in lower case, in place; returns the text.
char* LowerLetters(char* text);
// program/commands/file_selection.cpp: the count and byte total of the selected files, ending
// " bytes - Selected", on the status line; the file commands count the same way. The name that
// an item of the file list shows, as every part reads it: into 14 bytes, empty when the item is
// no short name.
void ShowSelectionTotals(HWND mainWindow);
char* GetListedName(HWND window, int16_t item, char* name);

// current_directory.cpp: the current drive and directory. GetCurrentDir gives X:\PATH (X:\ for
// a root) into 80 bytes and returns it; null when the current directory has gone (removed,
// renamed, replaced), with the nearest directory on its way that is still there in the buffer.
// SetCurrentDir makes a path current, its drive first (a drive that does not become current is
// error 15), leaving the outcome in ErrorCode; the empty text changes nothing and succeeds.
char* GetCurrentDir(char* buffer);
void SetCurrentDir(const char* path);

// command_frame.cpp: the Close switch, and the command frame and table.
void SetCloseAllowed(uint8_t allowed);
void RunCommand(HWND mainWindow, WPARAM id);
// system_menu.cpp: the program's items of the system menu, and WM_SYSCOMMAND 97, 98 and 99;
// false for any other value (the caller passes it on).
void SetUpSystemMenu(HWND mainWindow);
bool RunSystemCommand(HWND mainWindow, WPARAM id);
// The three commands whose logic lives with the main window: edit_file.cpp, mask_command.cpp
// and run_command.cpp.
void EditFile(HWND mainWindow);
void ChangeMask(HWND mainWindow);
void RunProgram(HWND mainWindow);
// help.cpp: the help index, and WM_ENTERIDLE: the help index while F1 is held down in a modal
// dialog.
void ShowHelpIndex();
void HandleEnterIdle(WPARAM kind);

// program/commands: the file and directory commands of the command table, one file per family.
void RunFileCommand(HWND mainWindow, WPARAM id); // file_commands.cpp: copy, move, delete
void RunNameCommand(HWND mainWindow, WPARAM id); // name_commands.cpp: rename files, make and
                                                 // rename directories
void RunTreeCommand(HWND mainWindow, WPARAM id); // tree_commands.cpp: copy and delete trees

// program/dialogs/shared_dialog.cpp: the one dialog procedure.
BOOL SharedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// program/dialogs/launching.cpp: opening a document through [Extensions]; the command line (256
// bytes) of an association (at most 255 characters) for a document whose name piece is
// `baseName`, false when it would pass 255 characters; and the words of a command line.
uint8_t OpenByAssociation(const char* name, int16_t show);
uint8_t FillAssociation(char* commandLine, const char* association, const char* baseName);
int16_t CountWords(const char* text);

// program/dialogs/file_info.cpp: File Information. The path (control 200) is filled before the
// file's name, the size, date, time and attribute boxes after it; OK writes the four boxes as the
// whole attribute byte, leaving the outcome in ErrorCode.
void FillFileInfoPath(HWND dialog);
void FillFileInfo(HWND dialog);
void WriteFileAttributes(HWND dialog);
// program/dialogs/system_info.cpp: System Information, and the names it gives a GetWinFlags word.
void FillSystemInfo(HWND dialog);
const char* WindowsModeName(DWORD flags);
const char* ProcessorName(DWORD flags);
const char* CoprocessorName(DWORD flags);
// program/dialogs/drive_info.cpp: Drive Information. ClusterBytes is a size or free space from the
// figures of the free-space service; DriveInfoLine is one line of the list (a buffer of at least 96
// bytes), `other` the letter a substitute (media 7) stands for.
extern const char MediaTypeNames[13][21];
void FillDriveInfo(HWND dialog);
int64_t ClusterBytes(WORD sectorsPerCluster, WORD bytesPerSector, uint64_t clusters);
char* DriveInfoLine(char* line, char letter, int64_t size, int64_t freeBytes, uint8_t media,
                    char other);
