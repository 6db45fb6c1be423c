// The program's start: binding, the help file, the window class, the callable procedures, the
// main window and the progress box, the message loop with F1, and the way out.
#include <cstring>

#include "app_state.h"
#include "imports.h"
#include "kernel.h"
#include "quorvel_ids.h"
#include "shell.h"
#include "user.h"

namespace {

const char MainClassName[] = "BorDlg_Quorvel";

// The message loop: F1 anywhere becomes the Help command; the main window's dialog keys come
// before translation. The progress box is not given dialog keys.
void RunMessageLoop() {
    MSG message;
    while (GetMessage(&message, HWND(), 0, 0)) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
            SendMessage(MainWindow, WM_COMMAND, CMD_HELP, 0);
            continue;
        }
        if (!IsDialogMessage(MainWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
}

void ReleaseProcInstances() {
    FreeProcInstance(reinterpret_cast<FARPROC>(ViewListProcInstance));
    FreeProcInstance(reinterpret_cast<FARPROC>(FileListProcInstance));
    FreeProcInstance(reinterpret_cast<FARPROC>(DirListProcInstance));
    FreeProcInstance(reinterpret_cast<FARPROC>(SharedDialogProcInstance));
}

} // namespace

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int16_t showCommand) {
    // Nothing of QorvUtls or BWCC may be called before both are bound.
    char bindError[256] = "";
    if (!BindProgramImports(bindError, sizeof bindError)) {
        MessageBox(HWND(), bindError, "Quorvel", MB_ICONHAND);
        return 1;
    }
    ProgramInstance = instance;

    // 1. The help file beside the program.
    if (GetModuleFileName(instance, HelpPath, 255) != 0) {
        char directory[256];
        DIRONLY(directory, HelpPath);
        std::strcpy(HelpPath, directory);
        TACKON(HelpPath, "QORVSHWR.HLP");
    }

    // 2. The main window class, registered by the first instance only.
    if (!previous) {
        WNDCLASS mainClass;
        mainClass.style = CS_HREDRAW | CS_VREDRAW;
        mainClass.lpfnWndProc = &MainWndProc;
        mainClass.cbClsExtra = 0;
        mainClass.cbWndExtra = DLGWINDOWEXTRA;
        mainClass.hInstance = instance;
        mainClass.hIcon = LoadIcon(instance, "APPICON");
        mainClass.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        mainClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        mainClass.lpszMenuName = nullptr;
        mainClass.lpszClassName = MainClassName;
        if (!RegisterClass(&mainClass)) {
            ShowMessageBox(HWND(), "Unable to register window class.", "Error", MB_ICONHAND);
            return 0;
        }
    }

    // 3. The callable procedures.
    SharedDialogProcInstance = reinterpret_cast<DLGPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&SharedDialogProc), instance));
    DirListProcInstance = reinterpret_cast<WNDPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&DirListProc), instance));
    FileListProcInstance = reinterpret_cast<WNDPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&FileListProc), instance));
    ViewListProcInstance = reinterpret_cast<WNDPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&ViewListProc), instance));

    // 4. The layout.
    const char* mainTemplate =
        GetProfileInt("WC Quorvel", "Keyboard Interface", 0) != 0 ? "APPBOX2" : "APPBOX";

    // 5. The main window; its WM_CREATE sets up the system menu and loads the settings.
    MainWindow = CreateModelessDialog(instance, mainTemplate, HWND(), nullptr);
    if (MainWindow) {
        // 6. The progress box.
        StatusBox =
            CreateModelessDialog(instance, "STATUSBOX", MainWindow, SharedDialogProcInstance);
        if (!StatusBox) {
            DestroyWindow(MainWindow);
        } else {
            // 7. Its initialisation, and hidden.
            SendMessage(StatusBox, WM_INITDIALOG, 0, 0);
            ShowWindow(StatusBox, SW_HIDE);
            // 8. The main window's one initialisation.
            SendMessage(MainWindow, WM_INITDIALOG, 0, 0);
            // 9. Shown.
            ShowWindow(MainWindow, showCommand);
            UpdateWindow(MainWindow);
            // 10. The loop, until the main window's shutdown posts WM_QUIT.
            RunMessageLoop();
            DestroyWindow(StatusBox);
        }
    }

    // 11. The callable procedures are released.
    ReleaseProcInstances();
    return 0;
}
