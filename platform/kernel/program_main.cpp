// The process entry of a program: everything is the platform's, up to the program's WinMain.
#include "kernel/program_start.h"

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t showCommand);

int main(int argc, char** argv) {
    return kernel::StartProcess(argc, argv, &WinMain);
}
