// Identifiers of the test dialogs, shared by the script and the test.
#pragma once

#define IDD_LAUNCH 120

#define IDC_SWAP 300
#define IDC_DRIVES 420
#define IDC_FILES 440
#define IDC_STATUS 350
#define IDC_EDITOR 209
#define IDC_NAME 400
#define IDC_COMMAND 410
#define IDC_MINIMIZED 208
#define IDC_VERSION 301

// The faces of a picture button: its identifier plus these.
#define FACE_NORMAL 1000
#define FACE_NORMAL_LOWRES 2000
#define FACE_PRESSED 3000
#define FACE_FOCUSED 5000

// The decorations of the dialog control library.
constexpr DWORD SHADE_FRAME = 1;
constexpr DWORD SHADE_HLINE = 2;
constexpr DWORD SHADE_VLINE = 3;
