// The library's dialog class "BorDlg" and its default dialog procedure.
#include "bwcc.h"
#include "bwcc/bwcc_classes.h"

// The library's dialogs share the system's dialog manager: the face, the default button and the
// keys are DefDlgProc's. Classes derived from "BorDlg" hand every message they leave here.
LRESULT BorDefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, message, wParam, lParam);
}

namespace bwcc {

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return BorDefDialogProc(hwnd, message, wParam, lParam);
}

} // namespace bwcc
