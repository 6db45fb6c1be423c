// The shared application state: program-wide variables through which the main window, the
// commands, the dialogs and the progress box talk to each other. All are zero at load unless a
// start value is given; flags are one byte, 0 false and any other value true.
#pragma once

#include <cstdint>

#include "user.h"

extern HINSTANCE ProgramInstance;

extern HWND MainWindow; // the main window (APPBOX or APPBOX2)
extern HWND StatusBox;  // the progress box (STATUSBOX), hidden, owned by MainWindow

// The callable instances made at start-up with MakeProcInstance and released at exit. The
// procedures themselves are SharedDialogProc, DirListProc, FileListProc and ViewListProc.
extern DLGPROC SharedDialogProcInstance;
extern WNDPROC DirListProcInstance;
extern WNDPROC FileListProcInstance;
extern WNDPROC ViewListProcInstance;
// The procedures the subclassed lists had before.
extern WNDPROC OldDirListProc;
extern WNDPROC OldFileListProc;
extern WNDPROC OldViewListProc;

extern uint8_t ConfirmFileReplace;
extern uint8_t ConfirmFileDelete;
extern uint8_t ConfirmDirReplace;
extern uint8_t ConfirmDirDelete;
extern uint8_t UseSavedDirs;
extern uint8_t SettingsChanged;
extern uint8_t RunMinimized;
extern uint8_t CommandBusy;
extern uint8_t CloseAllowed;
extern uint8_t CancelRequested;

extern HBRUSH ListBrush;

// Dirs[SourceSide] is the source, Dirs[1 - SourceSide] the destination: full upper-case paths of
// at most 79 characters (X:\ for a root).
extern int16_t SourceSide;
extern char Dirs[2][256];

extern char FileMask[12];
extern char Editor[80];

constexpr int RUN_HISTORY_SIZE = 10;
extern char RunHistory[RUN_HISTORY_SIZE][80];
extern int16_t RunHistoryNext;

// The text the last dialog returned with OK; empty after Cancel.
extern char DialogInput[256];

// The outcome of the last current-directory, directory or file service of the program: 0, or a
// DOS error number (15 for a drive that cannot be made current); -1 in the tree commands when the
// visitor stopped the walk.
extern int16_t ErrorCode;

// QORVSHWR.HLP in the program's directory; empty when that directory was not found.
extern char HelpPath[256];
