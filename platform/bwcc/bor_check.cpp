// "BorCheck": the library's check box is the system's check box under the library's name.
#include "bwcc/bwcc_classes.h"

#include "user/controls/control_classes.h"

namespace bwcc {

LRESULT CheckBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return user::controls::ButtonWndProc(hwnd, message, wParam, lParam);
}

} // namespace bwcc
