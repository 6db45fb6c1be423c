// USER: dialogs from templates, the dialog manager's keys, message boxes and the directory
// listing helpers.
#pragma once

#include "wintypes.h"

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr int16_t IDOK = 1;
constexpr int16_t IDCANCEL = 2;
constexpr int16_t IDABORT = 3;
constexpr int16_t IDRETRY = 4;
constexpr int16_t IDIGNORE = 5;
constexpr int16_t IDYES = 6;
constexpr int16_t IDNO = 7;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr UINT DM_GETDEFID = 0x0400;   // WM_USER + 0
constexpr UINT DM_SETDEFID = 0x0401;
constexpr LRESULT DC_HASDEFID = 0x534B;

// The extra window bytes a dialog window needs. Window longs are pointer-sized here, so the
// dialog's three longs lie a pointer apart; all three still fit in the classic 30 bytes.
constexpr int16_t DLGWINDOWEXTRA = 30;
constexpr int16_t DWL_MSGRESULT = 0;
constexpr int16_t DWL_DLGPROC = int16_t(sizeof(intptr_t));
constexpr int16_t DWL_USER = int16_t(2 * sizeof(intptr_t));
static_assert(DWL_USER + int16_t(sizeof(intptr_t)) <= DLGWINDOWEXTRA, "the dialog longs fit");

// The dialog manager asks a control which keys it wants before it treats them as dialog keys.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;
// When the dialog manager moves the focus to a control that answers DLGC_HASSETSEL (Tab, a
// mnemonic, the first tab stop), it selects all its text: EM_SETSEL with MAKELPARAM(0, 0x7FFF).
// A click places the caret instead.

// Directory listing attributes.
constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_POSTMSGS = 0x2000;
constexpr UINT DDL_DRIVES = 0x4000;
constexpr UINT DDL_EXCLUSIVE = 0x8000;

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                       LPARAM initParam);
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                       LPARAM initParam);
void EndDialog(HWND dialog, int16_t result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int16_t id);
int16_t GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text);
int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t size);
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDlgButton(HWND dialog, int16_t id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int16_t id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

int16_t DlgDirList(HWND dialog, LPSTR pathSpec, int16_t listBoxId, int16_t staticPathId,
                   UINT fileType);
int16_t DlgDirListComboBox(HWND dialog, LPSTR pathSpec, int16_t comboBoxId, int16_t staticPathId,
                           UINT fileType);
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int16_t listBoxId);
BOOL DlgDirSelectComboBox(HWND dialog, LPSTR buffer, int16_t comboBoxId);
