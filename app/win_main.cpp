// The system's entry point; the run itself is SetupMain's.
#include <windows.h>

#include "driver/setup_main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  return SetupMain(cmdLine);
}
