// The entry points of the dialog control library, one line each: ordinal, name, the role under
// which a program imports it, result type and parameters. Every other list of them is made from
// these lines: the prototypes (bwcc.h), the export table, a program's import slots and the
// tests' list. The ordinals never change.
//
// Include it with BWCC_EXPORT(ordinal, name, role, result, parameters) defined; it is undefined
// again at the end.

// A modal dialog; the EndDialog code, or -1 when the dialog cannot be made.
BWCC_EXPORT(2, BorDialogBox, RunModalDialog, int16_t,
            (HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc))
// A modeless dialog; 0 when it cannot be made. Without a dialog procedure the class named in the
// template gets every message, and no WM_INITDIALOG is sent.
BWCC_EXPORT(4, BorCreateDialog, CreateModelessDialog, HWND,
            (HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc))
// The default procedure of the library's dialogs.
BWCC_EXPORT(6, BorDefDialogProc, DefaultDialogProc, LRESULT,
            (HWND dialog, UINT message, WPARAM wParam, LPARAM lParam))
// A message box of the library's look; the button chosen (IDOK, IDCANCEL, IDYES, IDNO, ...).
BWCC_EXPORT(9, BorMessageBox, ShowMessageBox, int16_t,
            (HWND owner, LPCSTR text, LPCSTR caption, UINT type))

#undef BWCC_EXPORT
